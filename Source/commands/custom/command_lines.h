// The lines of the custom palettes' text: each ends with a carriage return alone (a line feed is
// an ordinary character), and each field has a longest line it takes.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

// The characters up to the next carriage return, which is taken and not kept. The stream fails
// when `limit` characters have been kept and the next one is not the carriage return, or when it
// ends before any character; a last line that the stream ends without its return is whole.
bool read_command_line(std::istream& in, std::string& line, size_t limit);

// A length-prefixed copy of the text cut to `limit` characters (out holds limit + 1 bytes).
void copy_cut_pstring(unsigned char* out, const unsigned char* text, size_t limit);
void copy_cut_pstring(unsigned char* out, const std::string& text, size_t limit);
