// The text form of a captured dab's image inside a tracker list file: Base64 in lines of 76
// characters, each full line ended by CR LF, the last short line of whole groups without one,
// and the one or two bytes left over as a final group completed with "=".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The length of the text for an image of size bytes, line breaks included: what a reader takes
// at most for that size.
size_t captured_dab_text_length(int32_t size);
std::string captured_dab_text(const std::vector<uint8_t>& bytes);
// Decodes at most captured_dab_text_length(size) of the text's alphabet characters, skipping
// every other character (blanks, line breaks, "=") and stopping at a NUL; false when that gives
// more than size bytes. out holds the bytes decoded.
bool decode_captured_dab_text(const std::string& text, int32_t size, std::vector<uint8_t>& out);
