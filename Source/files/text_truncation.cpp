/*
 * Shortens UTF-8 names by whole characters or to a byte limit. The two character-counting
 * functions index a table of character starts, while the byte-limited one steps back from its
 * limit.
 */
#include "files/text_truncation.h"

#include <vector>

namespace {

// The byte offset of every character's first byte, and the text's length at the end.
std::vector<size_t> character_starts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

void truncate_middle_with_ellipsis(std::string& text, size_t max) {
  if (max <= 3) return;
  const std::vector<size_t> starts = character_starts(text);
  const size_t count = starts.size() - 1;
  if (count <= max) return;
  // With max 10, twelve letters "abcdefghijkl" keep head 4 and tail 3: "abcd...jkl".
  const size_t tail = (max - 3) / 2, head = max - 3 - tail;
  text = text.substr(0, starts[head]) + "..." + text.substr(starts[count - tail]);
}

std::string first_characters(const std::string& text, size_t max) {
  const std::vector<size_t> starts = character_starts(text);
  return starts.size() - 1 <= max ? text : text.substr(0, starts[max]);
}

size_t cut_at_character(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // For "aé" and limit 2, byte 2 continues the é, so the cut moves back to 1.
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
