// The stored palette layout: its bytes at their places, read back whole, and records that are
// not one refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "palettes/palette_layout_record.h"

namespace {

PaletteLayoutRecord sample() {
  PaletteLayoutRecord record;
  record.main_window = ShortRect{100, 50, 60, 850};  // maximised: bottom above top
  record.palettes_hidden = 1;
  PaletteLayoutEntry tools;
  tools.id = 1;
  tools.visible = 1;
  tools.current_page = 2;
  tools.content = ShortRect{129, 8, 385, 68};
  tools.edge_flags = kLayoutLeftEdge;
  PaletteLayoutEntry custom;
  custom.id = 1000;
  custom.card_window = 1;
  custom.content = ShortRect{410, 520, 490, 720};
  custom.cards = {CardStateEntry{47, 1, 1, -1, 64}, CardStateEntry{52, 0, 1, 228, 30}};
  custom.scroll_offset = 12;
  record.entries = {tools, custom};
  return record;
}

int16_t at16(const std::vector<uint8_t>& b, size_t offset) {
  int16_t v = 0;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

TEST(PaletteLayoutRecord, FieldsLieAtTheirOffsetsAndReadBackWhole) {
  const std::vector<uint8_t> bytes = palette_layout_bytes(sample());
  ASSERT_EQ(bytes.size(), 34u + 2 * 492u);
  EXPECT_EQ(at16(bytes, 0), 7);
  EXPECT_EQ(at16(bytes, 2), 2);
  EXPECT_EQ(at16(bytes, 8), 60);  // the main window's bottom
  EXPECT_EQ(bytes[30], 1);
  const size_t second = 34 + 492;
  EXPECT_EQ(at16(bytes, second), 1000);
  EXPECT_EQ(at16(bytes, second + 10), 410);
  EXPECT_EQ(at16(bytes, second + 18), 47);       // the first card's number (32-bit, low half)
  EXPECT_EQ(bytes[second + 18 + 10 + 4], 0);     // the second card is closed
  EXPECT_EQ(at16(bytes, second + 18 + 10 + 6), 228);
  EXPECT_EQ(at16(bytes, second + 18 + 20), 0);   // a zero number ends the list
  EXPECT_EQ(at16(bytes, second + 488), 12);

  PaletteLayoutRecord back;
  ASSERT_TRUE(read_palette_layout_bytes(bytes, &back));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.main_window.bottom, 60);
  EXPECT_EQ(back.entries[0].current_page, 2);
  EXPECT_EQ(back.entries[0].edge_flags, kLayoutLeftEdge);
  EXPECT_TRUE(back.entries[0].cards.empty());
  const PaletteLayoutEntry& custom = back.entries[1];
  EXPECT_EQ(custom.content.right, 720);
  ASSERT_EQ(custom.cards.size(), 2u);
  EXPECT_EQ(custom.cards[1].palette_index, 52);
  EXPECT_EQ(custom.cards[1].content_height, 30);
  EXPECT_EQ(custom.cards[0].open, 1);
}

TEST(PaletteLayoutRecord, RecordsThatAreNotOneAreRefusedAndNothingIsRead) {
  const std::vector<uint8_t> good = palette_layout_bytes(sample());
  std::vector<uint8_t> old_version = good;
  old_version[0] = 6;
  std::vector<uint8_t> short_of_entries(good.begin(), good.end() - 1);
  std::vector<uint8_t> negative = good;
  negative[2] = 0xFF;
  negative[3] = 0xFF;
  const std::vector<uint8_t> cases[] = {{}, std::vector<uint8_t>(good.begin(), good.begin() + 20), old_version,
                                        short_of_entries, negative};
  for (const std::vector<uint8_t>& bytes : cases) {
    PaletteLayoutRecord record;
    record.palettes_hidden = 9;
    EXPECT_FALSE(read_palette_layout_bytes(bytes, &record));
    EXPECT_EQ(record.palettes_hidden, 9);
  }
}

}  // namespace
