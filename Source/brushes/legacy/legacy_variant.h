// Brush variants of earlier program versions: one record resource ('KWVG', and 'BCVG' for a
// variant's changed settings) instead of a definition file. The record, as the program holds it
// after loading (native byte order), is turned into a current brush record field by field and
// then brought up to the current field set with fixed defaults.
//
// The record's layout: the fields below 0x1C4 are those the conversion table names; from 0x1C4
// on follow the variant name (64 bytes, length-prefixed) and two plug-in blocks, the brush
// plug-in's and then the floater plug-in's, each a 32-byte length-prefixed identifier, a
// four-character code and 32 bytes of the plug-in's own settings.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "tbx_basics.h"

constexpr int32_t kLegacyVariantVersionOffset = 0x72;
constexpr int32_t kLegacyVariantFlagsOffset = 0x1C2;  // bit 0: the category's current variant
constexpr int32_t kLegacyVariantNameOffset = 0x1C4;
constexpr int32_t kLegacyBrushPluginOffset = 0x204;
constexpr int32_t kLegacyFloaterPluginOffset = 0x248;
constexpr int32_t kLegacyPluginNameBytes = 32;
constexpr int32_t kLegacyPluginDataBytes = 32;
constexpr int32_t kLegacyPluginBlockBytes = kLegacyPluginNameBytes + 4 + kLegacyPluginDataBytes;
constexpr int32_t kLegacyVariantBytes = kLegacyFloaterPluginOffset + kLegacyPluginBlockBytes;
// Below this version the record's reals are 16.16 fixed point and several fields do not exist.
constexpr int16_t kLegacyFloatVersion = 6;

// Copies the fields the legacy record holds into the record; others keep their values.
void convert_legacy_variant_fields(const uint8_t* legacy, BrushVariantRecord& record);
// Brings a record of any older layout version up to the current fields, in place, and repairs
// settings out of their ranges (whatever the version).
void upgrade_variant_record(BrushVariantRecord& record);

// The whole conversion: the fields, the name given, the plug-in blocks (the plug-in's number
// bound again by its identifier, since numbers change from run to run) and the upgrade. False,
// with the record unchanged, when the bytes are shorter than a legacy record.
bool from_legacy_variant(BrushVariantRecord& record, const uint8_t* legacy, int32_t size,
                         const unsigned char* variant_name);
// The same from a loaded resource.
bool fill_from_legacy_brush(BrushVariantRecord& record, TbxHandle legacy, const unsigned char* variant_name);

// Turns a record between its stored (big-endian) form and native order; the swap is its own
// inverse. Bytes beyond size are not touched.
void swap_legacy_variant_bytes(uint8_t* legacy, int32_t size);
