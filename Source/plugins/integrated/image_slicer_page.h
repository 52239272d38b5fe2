// The sliced web page: the slices of the current slicer state reassembled in a table.
#pragma once

#include <cstdint>
#include <string>

namespace ImageSlicer {

constexpr int16_t kPageStrings = 15403;
constexpr int32_t kPageNameError = static_cast<int32_t>(0x4E414D3F);  // 'NAM?'

// Writes the page of the current state to the path (replacing a file there): 0, or
// kPageNameError when the file cannot be created or written whole (a page there before is kept).
int32_t write_sliced_page(const unsigned char* pagePath);
// Characters 0x80 and above of the portable set as numeric references, at most 255 in all.
void escape_alt_text(unsigned char* text);
// For script strings: quotes and apostrophes get a backslash, backslashes turn into slashes,
// and "<" and control characters become \xNN escapes, so nothing in the text ends the string or
// the script.
std::string escape_page_string(const std::string& text);
// Whether a slice's name needs the "i" in front to make a NAME the script and the browser take
// (an empty one or a number).
bool needs_name_prefix(const std::string& name);
// Inside a double-quoted attribute: the characters that would end it, open a tag or begin a
// reference.
std::string escape_page_attribute(const std::string& text);

}  // namespace ImageSlicer
