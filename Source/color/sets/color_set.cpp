/*
 * Keeps the one current colour set in a function-local static that fills itself with the built-in
 * swatches the first time it is asked for. The accessors, the replacement and the search go
 * through that step, so they meet a made set, although its block is null if memory ran out. A
 * block is packed in one pass, fixed records first and the names after them, and the set owns it
 * until another block replaces it or the set is released. The lookup by name builds on the index
 * search and reads the winning record again.
 */
#include "color/sets/color_set.h"

#include <algorithm>
#include <cstring>

#include "tbx_memory.h"

namespace {

// The set the program starts with: the primaries, their mixtures and a grey scale.
const std::vector<NamedColor>& program_colors() {
  static const std::vector<NamedColor> colors = {
      {"Black", 0x000000},      {"White", 0xFFFFFF},      {"Red", 0xFF0000},       {"Green", 0x00FF00},
      {"Blue", 0x0000FF},       {"Cyan", 0x00FFFF},       {"Magenta", 0xFF00FF},   {"Yellow", 0xFFFF00},
      {"Orange", 0xFF8000},     {"Brown", 0x804000},      {"Purple", 0x800080},    {"Olive", 0x808000},
      {"Teal", 0x008080},       {"Navy", 0x000080},       {"Maroon", 0x800000},    {"Dark Green", 0x008000},
      {"Dark Grey", 0x404040},  {"Grey", 0x808080},       {"Light Grey", 0xC0C0C0}, {"Pink", 0xFFC0CB},
  };
  return colors;
}

CurrentColorSet& state() {
  static CurrentColorSet s;
  // The flag, not the block, tells whether the set was made: after a failed allocation, or once a
  // null block has been put in use, the set stays empty instead of being filled again.
  if (!s.made) {
    s.made = true;
    s.block = make_color_set_block(program_colors());
    s.count = s.block ? static_cast<int16_t>(program_colors().size()) : 0;
    s.rows = 4;
    s.columns = 5;
  }
  return s;
}

}  // namespace

CurrentColorSet& current_color_set_state() { return state(); }

TbxHandle& current_color_set() { return state().block; }
int16_t& color_set_color_count() { return state().count; }

TbxHandle make_color_set_block(const std::vector<NamedColor>& colors) {
  // The size is summed first so that one allocation holds everything. "Red" and "Blue" need 2 * 28
  // + 4 + 5 = 65 bytes, with the names at offsets 56 and 60.
  const int32_t entries = static_cast<int32_t>(colors.size()) * kColorSetEntryBytes;
  int32_t size = entries;
  for (const NamedColor& c : colors) size += static_cast<int32_t>(c.name.size()) + 1;
  TbxHandle block = tbx_alloc_handle(size);
  if (!block) return nullptr;
  std::memset(*block, 0, static_cast<size_t>(size));
  int32_t name_at = entries;
  for (size_t i = 0; i < colors.size(); ++i) {
    auto* words = reinterpret_cast<uint32_t*>(*block + i * kColorSetEntryBytes);
    words[kColorSetColorWord] = colors[i].color & 0x00FFFFFFu;
    words[kColorSetNameWord] = static_cast<uint32_t>(name_at);
    std::memcpy(*block + name_at, colors[i].name.c_str(), colors[i].name.size() + 1);
    name_at += static_cast<int32_t>(colors[i].name.size()) + 1;
  }
  return block;
}

void release_color_set() {
  CurrentColorSet& s = state();
  if (s.block) tbx_free_handle(s.block);
  // The next look is a new start's: the program's own set again.
  s = CurrentColorSet{};
}

void use_color_set(TbxHandle block, int16_t count) {
  CurrentColorSet& s = state();
  // Passing the block already in use keeps it and only renews the count; any other block is taken
  // over and the old one is freed, so pointers into that one end here.
  if (s.block && s.block != block) tbx_free_handle(s.block);
  s.block = block;
  s.count = block ? count : 0;
}

int32_t nearest_color_set_index(uint32_t color, bool* exact) {
  TbxHandle block = current_color_set();
  const int16_t count = color_set_color_count();
  if (exact) *exact = false;
  if (!block || !*block || count <= 0) return -1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  int16_t best = 0;
  int64_t best_distance = -1;
  for (int16_t i = 0; i < count; ++i) {
    uint32_t c = 0;
    std::memcpy(&c, bytes + i * kColorSetEntryBytes + kColorSetColorWord * 4, 4);
    int64_t d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int64_t delta = static_cast<int64_t>((c >> shift) & 0xFF) - static_cast<int64_t>((color >> shift) & 0xFF);
      d += delta * delta;
    }
    // -1 means nothing compared yet, so the first swatch is taken whatever its distance.
    if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
  }
  if (exact) *exact = best_distance == 0;
  return best;
}

bool find_nearest_swatch(uint32_t color, bool* exact, uint32_t* swatch_color, std::string* name) {
  name->clear();
  *swatch_color = 0;
  const int32_t best = nearest_color_set_index(color, exact);
  if (best < 0) return false;
  TbxHandle block = current_color_set();
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  const int32_t size = tbx_get_handle_size(block);
  uint32_t offset = 0;
  std::memcpy(swatch_color, bytes + best * kColorSetEntryBytes + kColorSetColorWord * 4, 4);
  *swatch_color &= 0x00FFFFFFu;
  std::memcpy(&offset, bytes + best * kColorSetEntryBytes + kColorSetNameWord * 4, 4);
  // An offset at or beyond the block's end leaves the name empty, and the scan for the NUL is
  // limited to the bytes left in the block.
  if (offset < static_cast<uint32_t>(size))
    name->assign(reinterpret_cast<const char*>(bytes + offset), strnlen(reinterpret_cast<const char*>(bytes + offset), size - offset));
  return true;
}
