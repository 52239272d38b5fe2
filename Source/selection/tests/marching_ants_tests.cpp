// The traced outline of masks against the mask itself, and the marching ants drawn from it into
// a document window on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "color/outlines/outline_cells.h"
#include "desktop.h"
#include "port_pixels.h"
#include "selection/ants/marching_ants.h"
#include "selection/marquee.h"
#include "selection/selection_outline.h"
#include "selection_fixture.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using seltest::SelectionTest;

struct Seg {
  int32_t x0, y0, x1, y1;
};

std::vector<Seg> outline_of(canvas* c) {
  std::vector<Seg> out;
  const ListHead& h = c->selection_state.ants_outline;
  if (list_head_empty(h)) return out;
  for (const ListNode* n = h.next; n != &h; n = n->next) {
    const auto* s = reinterpret_cast<const OutlineSegment*>(n);
    out.push_back(Seg{s->start[0], s->start[1], s->end[0], s->end[1]});
  }
  return out;
}

// Every point of the outline lies halfway between the centres of a pixel inside (below 128) and
// a neighbour outside, or at a cell's side between them; and walking each segment the inside is
// on the right.
void expect_outline_separates(const std::vector<Seg>& segs, const std::function<bool(int, int)>& inside) {
  for (const Seg& s : segs) {
    // The middle of each segment, moved half a pixel to its right and to its left (16.16).
    const int64_t mx = (int64_t(s.x0) + s.x1) / 2, my = (int64_t(s.y0) + s.y1) / 2;
    const int64_t dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    ASSERT_GT(len, 0);
    const double rx = -dy / len * 0x6000, ry = dx / len * 0x6000;
    auto pixel_at = [](double fx, double fy) {
      return std::pair<int, int>{int(std::floor(fx / 65536.0)), int(std::floor(fy / 65536.0))};
    };
    const auto right = pixel_at(mx + rx, my + ry);
    const auto left = pixel_at(mx - rx, my - ry);
    // The sample half a pixel to the right of the segment falls in or next to a pixel inside.
    bool right_inside = false, left_outside = false;
    for (int ddx = -1; ddx <= 1; ++ddx)
      for (int ddy = -1; ddy <= 1; ++ddy) {
        right_inside |= inside(right.first + ddx, right.second + ddy);
        left_outside |= !inside(left.first + ddx, left.second + ddy);
      }
    EXPECT_TRUE(right_inside) << s.x0 / 65536.0 << "," << s.y0 / 65536.0 << " -> " << s.x1 / 65536.0 << ","
                              << s.y1 / 65536.0;
    EXPECT_TRUE(left_outside);
  }
}

// The chain of segments is closed: every end point is the start of as many segments as end there.
void expect_closed(const std::vector<Seg>& segs) {
  std::multiset<std::pair<int32_t, int32_t>> starts, ends;
  for (const Seg& s : segs) starts.insert({s.x0, s.y0}), ends.insert({s.x1, s.y1});
  // A joined run may pass through the point where another begins; compare with runs split at
  // pixel-centre midpoints by counting ends against starts of segments only.
  EXPECT_EQ(starts, ends);
}

class TracedOutline : public SelectionTest {
 protected:
  ShortRect trace(const ShortRect& r) {
    clear_selection_path_list(c);
    return trace_mask_outline(c, r);
  }
};

TEST_F(TracedOutline, BoundsFollowEveryPixelThatIsNotQuiteUnselected) {
  const ShortRect all{0, 0, kHeight, kWidth};
  const ShortRect none = trace(all);
  EXPECT_TRUE(tbx_rect_is_empty(&none));
  EXPECT_TRUE(outline_of(c).empty());
  // One pixel at column 5, row 7: a diamond of four corner cuts round its centre.
  set_mask(c, ShortRect{7, 5, 8, 6}, 0);
  ShortRect b = trace(all);
  EXPECT_EQ(b.top, 7); EXPECT_EQ(b.left, 5); EXPECT_EQ(b.bottom, 8); EXPECT_EQ(b.right, 6);
  std::vector<Seg> segs = outline_of(c);
  ASSERT_EQ(segs.size(), 4u);
  const int32_t cx = (5 << 16) + 0x8000, cy = (7 << 16) + 0x8000;
  for (const Seg& s : segs) {
    EXPECT_EQ(std::abs(s.x0 - cx) + std::abs(s.y0 - cy), 0x8000);
    EXPECT_EQ(std::abs(s.x1 - cx) + std::abs(s.y1 - cy), 0x8000);
  }
  expect_closed(segs);
  // A value of 200 widens the bounds but is outside the outline; 128 is outside too, 127 in.
  set_mask(c, ShortRect{20, 40, 21, 41}, 200);
  set_mask(c, ShortRect{30, 50, 31, 51}, 128);
  b = trace(all);
  EXPECT_EQ(b.bottom, 31); EXPECT_EQ(b.right, 51);
  EXPECT_EQ(outline_of(c).size(), 4u);
  set_mask(c, ShortRect{30, 50, 31, 51}, 127);
  trace(all);
  EXPECT_EQ(outline_of(c).size(), 8u);
}

TEST_F(TracedOutline, AFullRectangleIsOutlinedAlongItsBorderOnlyAndClosesAtTheTraceEdges) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 0);
  const ShortRect inner{10, 20, 30, 60};
  const ShortRect b = trace(inner);
  EXPECT_EQ(b.top, 10); EXPECT_EQ(b.left, 20); EXPECT_EQ(b.bottom, 30); EXPECT_EQ(b.right, 60);
  const std::vector<Seg> segs = outline_of(c);
  // Four corner cuts and the four sides, the top and bottom sides joined into one run each;
  // the sides of left and right are one piece per row.
  size_t verticals = 0;
  for (const Seg& s : segs) {
    if (s.x0 == s.x1) ++verticals;
    // Every point lies on the border ring between the rectangle's outer pixel centres and its
    // edge, never inside.
    for (auto [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
      const bool on_ring = x <= (20 << 16) + 0x8000 || x >= (59 << 16) + 0x8000 || y <= (10 << 16) + 0x8000 ||
                           y >= (29 << 16) + 0x8000;
      EXPECT_TRUE(on_ring) << x / 65536.0 << "," << y / 65536.0;
    }
  }
  EXPECT_EQ(verticals, 2u * 19);
  EXPECT_EQ(segs.size(), 4u + 2u + 2u * 19);
  expect_closed(segs);
}

TEST_F(TracedOutline, HolesOnePixelFeaturesAndSaddlesKeepTheInsideOnTheRight) {
  // A ring with a one-pixel hole, a one-pixel-wide line, and two pixels touching at a corner.
  set_mask(c, ShortRect{10, 10, 15, 15}, 0);
  set_mask(c, ShortRect{12, 12, 13, 13}, 255);
  set_mask(c, ShortRect{20, 10, 21, 30}, 0);
  set_mask(c, ShortRect{40, 40, 41, 41}, 0);
  set_mask(c, ShortRect{41, 41, 42, 42}, 0);
  trace(ShortRect{0, 0, kHeight, kWidth});
  const std::vector<Seg> segs = outline_of(c);
  ASSERT_FALSE(segs.empty());
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return false;
    return mask_at(c, static_cast<int16_t>(x), static_cast<int16_t>(y)) < 128;
  };
  expect_outline_separates(segs, inside);
  expect_closed(segs);
  // The hole has its own diamond: four pieces at half a pixel from its centre.
  const int32_t hx = (12 << 16) + 0x8000, hy = (12 << 16) + 0x8000;
  int round_hole = 0;
  for (const Seg& s : segs)
    if (std::abs(s.x0 - hx) + std::abs(s.y0 - hy) == 0x8000 && std::abs(s.x1 - hx) + std::abs(s.y1 - hy) == 0x8000)
      ++round_hole;
  EXPECT_EQ(round_hole, 4);
}

TEST_F(TracedOutline, ClearingGivesTheSegmentsBackAndFreesEmptyBlocks) {
  // More than a block's worth of pieces: a checkerboard of single pixels.
  for (int16_t y = 0; y < 60; y += 2)
    for (int16_t x = 0; x < 60; x += 2) set_mask(c, ShortRect{y, x, int16_t(y + 1), int16_t(x + 1)}, 0);
  trace(ShortRect{0, 0, kHeight, kWidth});
  EXPECT_EQ(outline_of(c).size(), 30u * 30u * 4u);
  const ListHead& blocks = c->blocks;
  int held = 0;
  for (const ListNode* n = blocks.next; n != &blocks; n = n->next)
    if (reinterpret_cast<const OutlineSegmentBlock*>(n)->tag == kOutlineSegmentBlockTag) ++held;
  EXPECT_EQ(held, 4);
  clear_selection_path_list(c);
  EXPECT_TRUE(outline_of(c).empty());
}

// A document window over a real canvas, its mask selection traced and shown.
class MarchingAnts : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_canvas = nullptr;  // the window makes it current
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    marquee_bitmaps().last_drawing = 0;
    marquee_bitmaps().phase = 0;
  }
  void TearDown() override {
    free_marquee_bitmaps();
    close_all_documents(false);  // the document goes with its window
    set_current_document(nullptr);
    c = nullptr;
    SelectionTest::TearDown();
  }
  // A selected square, traced and shown as the selection commands leave it.
  void select_square(const ShortRect& r) {
    set_mask(c, r, 0);
    c->selection_active = 1;
    rebuild_marquee_outline(nullptr);
    c->selection_state.marquee_shown = 1;
  }
  uint32_t shown(int16_t h, int16_t v) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h, w.v);
  }

  plat::test::Desktop desktop;
  BrslEditArea* area = nullptr;
};

TEST_F(MarchingAnts, TheOutlineIsDrawnWhiteWithMovingBlackDashes) {
  select_square(ShortRect{20, 20, 60, 60});
  // The canvas is put on screen first so that the ants lie over what it shows.
  tbx::present_window(area->GetToolboxWindow());
  desktop.clock().advance(std::chrono::milliseconds(100));
  const uint32_t inside_before = shown(40, 40);
  desktop.clock().advance(std::chrono::milliseconds(100));
  draw_marching_ants(area, true);
  EXPECT_EQ(marquee_bitmap_valid, 1);
  EXPECT_EQ(marquee_bitmaps().phase, 0);  // the drawing that built the bitmap keeps the phase
  // Within 3 ticks nothing is drawn and the phase stays.
  draw_marching_ants(area, true);
  EXPECT_EQ(marquee_bitmaps().phase, 0);
  // Along the top side the outline runs between the centres of the first selected row and the
  // row above: four pixels black, four white, by column.
  std::vector<uint32_t> phase0;
  for (int16_t h = 24; h < 56; ++h) phase0.push_back(shown(h, 20));
  int black = 0, white = 0;
  for (uint32_t p : phase0) black += p == 0x000000, white += p == 0xFFFFFF;
  EXPECT_EQ(black, 16);
  EXPECT_EQ(white, 16);
  EXPECT_EQ(shown(40, 40), inside_before);  // nothing drawn inside
  // Each later drawing moves the dashes a pixel to the left along the row.
  marquee_bitmaps().last_drawing = 0;
  draw_marching_ants(area, true);
  EXPECT_EQ(marquee_bitmaps().phase, 1);
  marquee_bitmaps().last_drawing = 0;
  draw_marching_ants(area, true);
  EXPECT_EQ(marquee_bitmaps().phase, 2);
  for (int16_t h = 24; h < 55; ++h) EXPECT_EQ(shown(h, 20), phase0[static_cast<size_t>(h - 24 + 1)]) << h;
}

TEST_F(MarchingAnts, NothingIsDrawnWithoutAShownMarqueeButThePhaseMovesOn) {
  select_square(ShortRect{20, 20, 60, 60});
  c->selection_state.marquee_shown = 0;
  tbx::present_window(area->GetToolboxWindow());
  desktop.clock().advance(std::chrono::milliseconds(100));
  const uint32_t before = shown(30, 20);
  draw_marching_ants(area, true);
  EXPECT_EQ(marquee_bitmaps().phase, 1);
  EXPECT_EQ(marquee_bitmap_valid, 0);
  EXPECT_EQ(shown(30, 20), before);
}

TEST(MarqueeDashes, EachPhaseShiftsTheDashesOnePixelAndRowsFollowThePhase) {
  for (uint8_t phase = 0; phase < 8; ++phase) {
    const uint32_t m = marquee_dash_mask(0, phase);
    const uint8_t byte = static_cast<uint8_t>(m);
    EXPECT_EQ(m, byte * 0x01010101u);
    EXPECT_EQ(__builtin_popcount(byte), 4);
    const uint8_t next = static_cast<uint8_t>(marquee_dash_mask(0, static_cast<uint8_t>((phase + 1) % 8)));
    EXPECT_EQ(next, static_cast<uint8_t>((byte << 1) | (byte >> 7)));
    EXPECT_EQ(marquee_dash_mask(phase, 0), m);
  }
  EXPECT_EQ(marquee_dash_mask(0, 0), 0xF0F0F0F0u);
}

}  // namespace
