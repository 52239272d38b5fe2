// Single fields of a brush record, reached through the brush engine's parameter table, which is
// the one place that knows where each field lies and how wide it is.
#pragma once

#include <cstdint>
#include <string_view>

#include "brush_parameters.h"

// The engine's entry for an attribute; a name the table lacks is a programmer's error (checked,
// and then the table's first entry stands in).
const BrushParameter& record_field(std::string_view attribute);

// Numeric fields as doubles, exact for every width the record uses; stores are cut to the
// field's width the way a cast would.
double field_number(const BrushVariantRecord& record, const BrushParameter& field);
void set_field_number(BrushVariantRecord& record, const BrushParameter& field, double value);
// The field's first byte (text and byte-block fields).
uint8_t* field_bytes(BrushVariantRecord& record, const BrushParameter& field);
const uint8_t* field_bytes(const BrushVariantRecord& record, const BrushParameter& field);
// The field's size in bytes.
uint16_t field_size(const BrushParameter& field);
