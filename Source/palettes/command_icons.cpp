/*
 * Turns a picture block into lines of text and back. The writer puts out a mark line, the size,
 * the bounds and the pixel words; the reader takes them in the same order, allocates a cleared
 * block of the stated size and fills it. The mark and size are read as whole lines, the numbers
 * after them one by one past blanks and line ends, so the ten-word line breaks carry no meaning
 * for the reader.
 */
#include "palettes/command_icons.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ShortRect.h"
#include "Tiles/tile_manager.h"
#include "commands/custom/command_lines.h"
#include "document/tree/document_changes.h"
#include "tbx_memory.h"

namespace {

constexpr size_t kMarkLineLimit = 83;
constexpr size_t kSizeLineLimit = 79;
constexpr int kWordsPerLine = 10;
constexpr int32_t kBoundsBytes = static_cast<int32_t>(sizeof(ShortRect));

// A decimal number after blanks and line ends; false at the end of the stream.
bool read_number(std::istream& in, int32_t& value) {
  int c;
  while ((c = in.peek()) == ' ' || c == '\t' || c == '\r' || c == '\n') in.get();
  std::string digits;
  if (c == '-' || c == '+') digits.push_back(static_cast<char>(in.get()));
  while (std::isdigit(in.peek())) digits.push_back(static_cast<char>(in.get()));
  if (digits.empty() || digits == "-" || digits == "+") return false;
  value = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
  return true;
}

// The first character that is no hex digit stays in the stream. Without a digit the result is
// false and value keeps what it held.
bool read_hex_word(std::istream& in, uint32_t& value) {
  int c;
  while ((c = in.peek()) == ' ' || c == '\t' || c == '\r' || c == '\n') in.get();
  std::string digits;
  while (std::isxdigit(in.peek())) digits.push_back(static_cast<char>(in.get()));
  if (digits.empty()) return false;
  value = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
  return true;
}

}  // namespace

void write_small_pixmap_text(std::ostream& out, TbxHandle icon) {
  const int32_t size = icon ? tbx_get_handle_size(icon) : 0;
  if (!icon || size < kBoundsBytes) {
    out << "No Icon\r";
    return;
  }
  ShortRect bounds;
  std::memcpy(&bounds, *icon, sizeof bounds);
  out << "Has Icon\r" << size << '\r' << bounds.top << '\r' << bounds.bottom << '\r' << bounds.left << '\r'
      << bounds.right << '\r';
  // Whole words only: with an 8-byte ShortRect, a size of 28 gives (28 - 8) / 4 = 5 words.
  const int32_t words = (size - kBoundsBytes) / 4;
  char text[16];
  for (int32_t i = 0; i < words; ++i) {
    uint32_t word;
    std::memcpy(&word, *icon + kBoundsBytes + 4 * i, 4);
    std::snprintf(text, sizeof text, "%x", word);
    out << text;
    // Twelve words end a line after i = 9 and again after i = 11, the last one.
    out << ((i % kWordsPerLine == kWordsPerLine - 1 || i == words - 1) ? '\r' : ' ');
  }
}

TbxHandle read_small_pixmap_text(std::istream& in) {
  std::string line;
  if (!read_command_line(in, line, kMarkLineLimit) || line.compare(0, 8, "Has Icon") != 0) return nullptr;
  if (!read_command_line(in, line, kSizeLineLimit)) return nullptr;
  const int32_t size = static_cast<int32_t>(std::strtol(line.c_str(), nullptr, 10));
  if (size < kBoundsBytes || !ITileManager::instance().memory_prep(static_cast<uint64_t>(size))) return nullptr;
  TbxHandle icon = tbx_alloc_handle_clear(size);
  if (!icon) return nullptr;
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  // The text has bottom before left, while ShortRect is filled with left before bottom.
  bool whole = read_number(in, top) && read_number(in, bottom) && read_number(in, left) && read_number(in, right);
  const ShortRect bounds{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                         static_cast<int16_t>(right)};
  std::memcpy(*icon, &bounds, sizeof bounds);
  const int32_t words = (size - kBoundsBytes) / 4;
  for (int32_t i = 0; whole && i < words; ++i) {
    uint32_t word = 0;
    whole = read_hex_word(in, word);
    std::memcpy(*icon + kBoundsBytes + 4 * i, &word, 4);
  }
  if (!whole) {
    tbx_free_handle(icon);
    // Null is also the answer to "No Icon"; the fail bit marks a block that broke off.
    in.setstate(std::ios::failbit);
    return nullptr;
  }
  // The rest of the last line, up to its carriage return.
  std::string rest;
  read_command_line(in, rest, std::string::npos);
  // The picture is complete here, so a failed read of the line's tail must not count against it;
  // the end-of-file and bad bits stay.
  in.clear(in.rdstate() & ~std::ios::failbit);
  prep_desired_memory();
  return icon;
}
