// What the program asks of a brush variant record besides reading and writing it: whether two
// variants differ, whether a record was ever filled, whether the brush responds to the paper
// grain, the clearing of plug-in blocks that a brush does not use, and the text forms of its
// colours, codes and plug-in bytes. The record itself is the brush engine's BrushVariantRecord;
// a record value-initialised (BrushVariantRecord r{}) is the unset record, its radius 0, and
// records are copied whole by plain assignment.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"

// Reals closer than this compare as equal (the single-precision value nearest 1e-5).
constexpr float kVariantRealTolerance = 0.00001f;

// 1 when the variant name (exact bytes) or any setting differs, reals within the tolerance;
// the layout version, both plug-in blocks and the parser slot are not compared.
int32_t differs_from(const BrushVariantRecord& record, const BrushVariantRecord& other);

// True when the radius is exactly 0 (a NaN radius is not unset).
bool is_unset(const BrushVariantRecord& record);

// Whether the brush's dabs are shaped by the paper grain.
bool uses_grain(const BrushVariantRecord& record);

// Each block (name, code and private bytes) is zeroed unless the dab type is below 5 and the
// pen-control flags say the variant carries the plug-in's data.
void clear_floater_plugin_data(BrushVariantRecord& record);
void clear_brush_plugin_data(BrushVariantRecord& record);

// "(r,g,b)" of a 0x00RRGGBB colour; buffer holds 16 bytes.
char* format_color(uint32_t color, char* buffer);
// The four characters of a code, highest byte first; bytes outside blank to '~' become blanks
// and a double quote, apostrophe or backslash is preceded by a backslash. buffer holds 9 bytes.
char* format_res_type(uint32_t code, char* buffer);
// Two capital hexadecimal digits per byte; a count of 0 or less gives empty text. buffer holds
// twice the count plus one.
char* format_hex_bytes(const uint8_t* bytes, int16_t count, char* buffer);

// Pen-control flags the brush files act on.
constexpr uint32_t kPenControlCurrentVariant = 0x1;
constexpr uint32_t kPenControlSaveColors = 0x2;
constexpr uint32_t kPenControlPluginBrush = 0x100;
constexpr uint32_t kPenControlPluginFloater = 0x200;
// The first dab type that cannot carry plug-in data.
constexpr int32_t kFirstDabTypeWithoutPlugins = 5;
