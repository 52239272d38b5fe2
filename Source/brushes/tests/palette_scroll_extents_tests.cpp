/*
 * Checks the range, position and page size that a palette's scroll bar gets from its cards. A
 * fixture builds a palette with a scroll bar and adds cards, then asks for the extents through the
 * procedure looked up by control number, so lookup and calculation are exercised together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brushes/palette_scroll_extents.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_scroll.h"
#include "palettes/score_card_object.h"

namespace {

struct Extents {
  // No expected result is -7, so a value still at -7 was never written.
  int32_t minimum = -7, maximum = -7, position = -7, page = -7;
};

struct CardPalette {
  PaletteRecord palette;
  palette_obj scroll_bar{244, 3, 0, nullptr, nullptr, nullptr};
  // Held by pointer, so references returned by card() stay valid when the vector grows.
  std::vector<std::unique_ptr<palette_obj>> objects;

  CardPalette() {
    // The page size is the third value less the first: 320 - 20 = 300.
    palette.content_rect = {20, 0, 320, 200};
    palette.scroll_offset = -12;
    add_palette_object(palette, scroll_bar);
  }
  score_card_object& card(int16_t content_height, bool closed = false, bool hidden = false) {
    auto c = std::make_unique<score_card_object>(static_cast<int16_t>(objects.size() + 1), &palette, content_height);
    c->closed = closed;
    c->page = hidden ? 1 : 0;
    add_palette_object(palette, *c);
    score_card_object& ref = *c;
    objects.push_back(std::move(c));
    return ref;
  }
  Extents extents() {
    Extents e;
    scroll_extents_proc_for_control(kPaletteScrollControl)(&scroll_bar, &e.minimum, &e.maximum, &e.position, &e.page);
    return e;
  }
};

TEST(PaletteScrollExtents, APaletteWithoutCardsHasNothingToScroll) {
  CardPalette p;
  const Extents e = p.extents();
  EXPECT_EQ(e.minimum, 0);
  EXPECT_EQ(e.maximum, 0);
  EXPECT_EQ(e.position, -12);
  EXPECT_EQ(e.page, 300);
  p.palette.flags = kPaletteSharesLastCardEdge;
  EXPECT_EQ(p.extents().maximum, 0);  // never below nothing
}

TEST(PaletteScrollExtents, OpenCardsCountTheirContentClosedOnesTheirTitle) {
  CardPalette p;
  p.card(100);
  p.card(50);
  p.card(80, /*closed=*/true);
  p.card(400, false, /*hidden=*/true);
  auto other = std::make_unique<palette_obj>(9, 5, 0, &p.palette, nullptr, nullptr);  // no card
  add_palette_object(p.palette, *other);
  // An open card adds 17 to its content height, a closed one counts 17 alone; the hidden card and
  // the non-card add nothing. The sum is 201, and the shared edge takes one off.
  EXPECT_EQ(p.extents().maximum, 117 + 67 + 17);
  p.palette.flags = kPaletteSharesLastCardEdge;
  EXPECT_EQ(p.extents().maximum, 200);
}

TEST(PaletteScrollExtents, OnlyThePaletteScrollHasThisProcedure) {
  Extents e;
  palette_scroll_extents_proc(nullptr, &e.minimum, &e.maximum, &e.position, &e.page);
  EXPECT_EQ(e.maximum, -7);  // left unset
  // A control with no palette leaves the outputs alone, as a null one does.
  palette_obj orphan(244, 3, 0, nullptr, nullptr, nullptr);
  palette_scroll_extents_proc(&orphan, &e.minimum, &e.maximum, &e.position, &e.page);
  EXPECT_EQ(e.maximum, -7);
  EXPECT_EQ(scroll_extents_proc_for_control(kPaletteScrollControl), &palette_scroll_extents_proc);
  EXPECT_EQ(scroll_extents_proc_for_control(192), nullptr);
}

}  // namespace
