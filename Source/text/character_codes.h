// Character codes of the text: one byte each, except on a Japanese system, where a lead byte and
// its trail byte form lead x 256 + trail. The text keeps its codes in the system character set;
// the clipboard's text and the fonts use the portable one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The code's bytes as stored: high byte first for a code above 255 on a Japanese system, else the
// low byte alone.
std::string character_code_bytes(uint32_t code);
// The next code of a system-set text (a lead byte and its trail byte on a Japanese system); p
// moves past it.
uint32_t next_character_code(const char*& p);
// Clipboard text (portable set, NUL-terminated) as codes: each single-byte code translated into
// the system set, a translation to 0 becoming a blank.
std::vector<uint32_t> decode_clipboard_text(const char* bytes);
// Codes as clipboard text: each single-byte code translated into the portable set (0 becoming a
// blank), then written as its bytes.
std::string encode_clipboard_text(const std::vector<uint32_t>& codes);
// A system-set text (NUL-terminated) in the clipboard's portable form, which a paste of it
// translates back into the same codes.
std::string portable_text(const char* system_text);
