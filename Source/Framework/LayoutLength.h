// Lengths and references in layout attributes.
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"

namespace Vantyr::Brisal::Framework {

// A length in whole pixels: a number and the first unit word found anywhere in the text ("px",
// "cm", "mm", "in", "u" label heights, "%w"/"%h" of the primary work area; none is pixels). The
// empty text gives -1; a text that does not begin with a number counts as -1 of its unit.
int32_t screen_length_from_text(const std::wstring& text);
inline int32_t parse_layout_length(const std::wstring& text) { return screen_length_from_text(text); }
// The same for narrow text in the system code page.
int32_t parse_layout_length(const std::string& text);
// The same length rounded to the nearest pixel instead of truncated, for texts this program
// wrote from whole pixels and reads back.
int32_t parse_layout_length_nearest(const std::wstring& text);

// Truncation toward zero into 32 bits; values out of range give the smallest one, as the
// processor's truncation does.
int32_t truncate_to_int(double value);

// The work area of the primary monitor, read afresh at every call; empty while the monitors are
// not yet measured.
ShortRect primary_work_area();

// Whether an attribute value names a data source ("data-source:" anywhere in it).
bool is_data_source_reference(const std::string& value);

}  // namespace Vantyr::Brisal::Framework
