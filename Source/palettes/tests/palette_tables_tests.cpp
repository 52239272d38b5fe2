/*
 * Checks how card windows enter and leave three shared structures: the window table, whose index
 * is the palette id, the palette list, and the score card list. The fixture resets the palette
 * list around each test, so ids start again at kFirstCardWindowId and then follow the order in
 * which a test creates and disposes windows. The later tests edit records and tables directly to
 * reach states that the calls alone would not produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "TbxWindowRecord.h"

namespace {

class PaletteTables : public ::testing::Test {
 protected:
  void SetUp() override {
    init_palette_list();
    init_background_record();
  }
  // Disposal takes a palette off the list, which is what ends this loop; back() is read afresh
  // each time.
  void TearDown() override {
    while (!palette_list().empty()) dispose_palette_window(palette_list().back());
    init_palette_list();
    init_background_record();
  }
  // The rectangle runs top, left, bottom, right, so a left of 300 gives a right of 517: 217 wide
  // and 150 high.
  static PaletteRecord* card_window(int16_t left) {
    return new_scrolling_palette_window(ShortRect{100, left, 250, static_cast<int16_t>(left + 217)});
  }
  // A member, so it exists before SetUp and outlives the windows disposed of in TearDown.
  plat::test::Desktop desktop_;
};

TEST_F(PaletteTables, AnEmptyCardWindowIsShownWithItsScrollBarAndRegistered) {
  PaletteRecord* palette = card_window(300);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->id, kFirstCardWindowId);
  EXPECT_EQ(palette->flags, kPaletteFramed | kPaletteRightStrip);
  EXPECT_EQ(palette->width, 217);
  EXPECT_EQ(palette->zoomed_width, 217);
  EXPECT_EQ(palette->height, 150);
  EXPECT_EQ(palette->zoomed_height, 160);
  EXPECT_EQ(palette->resource_file, -1);
  EXPECT_EQ(palette->scroll_offset, 0);
  EXPECT_EQ(palette->reserved_number, -1);
  EXPECT_EQ(palette->name[0], 0);
  ASSERT_NE(palette->window, nullptr);
  EXPECT_TRUE(palette->window->visible);
  EXPECT_EQ(palette->handlers->shown, 1);
  EXPECT_EQ(palette->handlers->savedVisible, 1);
  EXPECT_EQ(palette_window_table()[static_cast<size_t>(palette->id)], palette);
  EXPECT_EQ(find_palette_by_id(palette->id), palette);
  // The one object is the scroll bar, numbered 0, whose clicks go to the card scrolling.
  ASSERT_NE(palette->objects.next, &palette->objects);
  // The list is circular with the palette's own head as its end mark, so this proves there is
  // exactly one object.
  EXPECT_EQ(palette->objects.next->next, &palette->objects);
  auto* bar = dynamic_cast<scroll_bar_object*>(palette->objects.next);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->object_id, 0);
  EXPECT_EQ(palette->object_count, 1);
  // A length byte of 14 and then 14 characters, hence 15 bytes compared.
  EXPECT_EQ(std::memcmp(bar->bind_name, "\x0ePalette Scroll", 15), 0);

  dispose_palette_window(palette);
  EXPECT_EQ(palette_window_table()[kFirstCardWindowId], nullptr);
  EXPECT_TRUE(palette_list().empty());
}

TEST_F(PaletteTables, ANewCardWindowTakesTheFirstFreeSlotElseTheTableGrows) {
  std::vector<PaletteRecord*> windows;
  // The lefts are 50, 280, 510 and 740, so the windows stand 13 apart.
  for (int16_t n = 0; n < 4; ++n) windows.push_back(card_window(static_cast<int16_t>(50 + 230 * n)));
  ASSERT_EQ(palette_window_table().size(), static_cast<size_t>(kFirstCardWindowId + 4));
  dispose_palette_window(windows[1]);
  PaletteRecord* refill = card_window(100);
  ASSERT_NE(refill, nullptr);
  EXPECT_EQ(refill->id, kFirstCardWindowId + 1);
  EXPECT_EQ(palette_window_table().size(), static_cast<size_t>(kFirstCardWindowId + 4));
  PaletteRecord* grown = card_window(150);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->id, kFirstCardWindowId + 4);
  EXPECT_EQ(palette_window_table().size(), static_cast<size_t>(kFirstCardWindowId + 5));
}

TEST_F(PaletteTables, DisposingARecordLeavesAnotherRecordsSlotAlone) {
  PaletteRecord* first = card_window(50);
  PaletteRecord* second = card_window(300);
  ASSERT_TRUE(first && second);
  second->id = first->id;  // a stale record of the same id
  // With its id changed, disposing of the second record no longer leads to its old slot, so that
  // slot is emptied by hand to leave no dangling pointer.
  palette_window_table()[kFirstCardWindowId + 1] = nullptr;
  dispose_palette_window(second);
  EXPECT_EQ(palette_window_table()[static_cast<size_t>(first->id)], first);
  EXPECT_EQ(palette_list().size(), 1u);
  dispose_palette_window(nullptr);  // nothing
}

TEST_F(PaletteTables, ShowingWithoutForceChangesNothingInTheSameState) {
  PaletteRecord* palette = card_window(50);
  ASSERT_NE(palette, nullptr);
  palette->shown = 0;  // out of step with the visible window
  // The last three arguments are the wanted state, whether the handlers are updated, and force.
  // The flag falsified above stays 0 only if the call stops early.
  set_palette_window_shown(palette, true, true, false);
  EXPECT_EQ(palette->shown, 0);
  EXPECT_EQ(palette->handlers->shown, 1);

  set_palette_window_shown(palette, false, true, false);
  EXPECT_FALSE(palette->window->visible);
  EXPECT_EQ(palette->shown, 0);
  EXPECT_EQ(palette->handlers->shown, 0);
  EXPECT_EQ(palette->handlers->savedVisible, 1);  // the state it had

  set_palette_window_shown(palette, false, false, true);  // forced: the shown flag is set again
  EXPECT_EQ(palette->shown, 0);
  set_palette_window_shown(palette, true, false, false);
  EXPECT_TRUE(palette->window->visible);
  EXPECT_EQ(palette->shown, 1);
  EXPECT_EQ(palette->handlers->shown, 0);  // not updated
  set_palette_window_shown(nullptr, true, true, true);
}

TEST_F(PaletteTables, LookupsRefuseIndicesOutsideTheTables) {
  std::vector<score_card_object*>& cards = score_card_list();
  const std::vector<score_card_object*> kept = cards;
  cards.assign(3, nullptr);
  score_card_object card(0, 0, nullptr, ShortRect{0, 0, 17, 200}, nullptr, 0, nullptr);
  cards[2] = &card;
  EXPECT_EQ(score_card_at(2), &card);
  EXPECT_EQ(score_card_at(1), nullptr);
  EXPECT_EQ(score_card_at(3), nullptr);
  EXPECT_EQ(score_card_at(-1), nullptr);
  // The card lives on the stack, so its pointer leaves the program's list before the test ends.
  cards[2] = nullptr;
  cards = kept;

  PaletteRecord* palette = card_window(50);
  ASSERT_NE(palette, nullptr);
  PalettePageRecord page;
  page.id = 34;
  palette->pages.push_back(&page);
  // A non-null marker, never dereferenced, tells an output left untouched by a failed lookup from
  // one cleared to null.
  PaletteRecord* found = reinterpret_cast<PaletteRecord*>(0x1);
  PalettePageRecord* found_page = reinterpret_cast<PalettePageRecord*>(0x1);
  EXPECT_FALSE(find_palette_page(palette->id, 33, &found, &found_page));
  EXPECT_FALSE(find_palette_page(5, 34, &found, &found_page));  // an empty slot
  EXPECT_FALSE(find_palette_page(-1, 34, &found, &found_page));
  EXPECT_FALSE(find_palette_page(30000, 34, &found, &found_page));
  EXPECT_EQ(found, reinterpret_cast<PaletteRecord*>(0x1));
  EXPECT_EQ(found_page, reinterpret_cast<PalettePageRecord*>(0x1));
  EXPECT_TRUE(find_palette_page(palette->id, 34, &found, &found_page));
  EXPECT_EQ(found, palette);
  EXPECT_EQ(found_page, &page);
  // The page is a local that dies before TearDown disposes of the palette, so the palette must let
  // go of it here.
  palette->pages.clear();
}

}  // namespace
