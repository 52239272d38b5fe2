/*
 * Splits the palettes' text into lines and makes length-prefixed strings, both with a limit.
 */
#include "commands/custom/command_lines.h"

#include <algorithm>
#include <cstring>

bool read_command_line(std::istream& in, std::string& line, size_t limit) {
  line.clear();
  for (;;) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) {
      // The end of the stream ends a line that has begun; before any character it is a failure.
      if (line.empty()) {
        in.setstate(std::ios::failbit);
        return false;
      }
      // Drops the fail bit that get() set with the end, so this last line counts; the next call
      // then fails.
      in.clear(std::ios::eofbit);
      return true;
    }
    if (c == '\r') return true;
    if (line.size() == limit) {
      // The character over the limit goes back into the stream.
      in.unget();
      in.setstate(std::ios::failbit);
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
}

void copy_cut_pstring(unsigned char* out, const unsigned char* text, size_t limit) {
  const size_t n = std::min<size_t>(text[0], limit);
  out[0] = static_cast<unsigned char>(n);
  // memmove allows shortening a string in place.
  std::memmove(out + 1, text + 1, n);
}

void copy_cut_pstring(unsigned char* out, const std::string& text, size_t limit) {
  const size_t n = std::min(text.size(), limit);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}
