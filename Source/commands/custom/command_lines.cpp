#include "commands/custom/command_lines.h"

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
      in.clear(std::ios::eofbit);
      return true;
    }
    if (c == '\r') return true;
    if (line.size() == limit) {
      in.unget();
      in.setstate(std::ios::failbit);
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
}
