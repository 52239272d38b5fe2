// The traced outline of masks against the mask itself, and the marching ants drawn from it into
// a document window on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <algorithm>
#include <utility>
#include <vector>

#include "color/outlines/outline_cells.h"
#include "app/dialogs/progress_stack.h"
#include "desktop.h"
#include "port_pixels.h"
#include "selection/ants/marching_ants.h"
#include "selection/marquee.h"
#include "selection/selection_outline.h"
#include "selection_fixture.h"
#include "tbx_paint.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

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

// The outline cut into half-pixel pieces, each (2x, 2y, vertical) at its top or left end.
using Piece = std::tuple<int32_t, int32_t, bool>;

std::multiset<Piece> pieces_of(const std::vector<Seg>& segs) {
  std::multiset<Piece> out;
  for (const Seg& s : segs) {
    EXPECT_TRUE(s.x0 == s.x1 || s.y0 == s.y1) << "a slanted segment";
    EXPECT_EQ((s.x0 | s.y0 | s.x1 | s.y1) & 0x7FFF, 0) << "off the half-pixel grid";
    const bool vertical = s.x0 == s.x1;
    const int32_t from = std::min(vertical ? s.y0 : s.x0, vertical ? s.y1 : s.x1) / 0x8000;
    const int32_t to = std::max(vertical ? s.y0 : s.x0, vertical ? s.y1 : s.x1) / 0x8000;
    for (int32_t k = from; k < to; ++k)
      out.insert(vertical ? Piece{s.x0 / 0x8000, k, true} : Piece{k, s.y0 / 0x8000, false});
  }
  return out;
}

// The outline runs exactly along the pixel edges between a pixel inside and one outside (pixels
// outside the area count as outside), each edge once.
void expect_pixel_boundary(const std::vector<Seg>& segs, const std::function<bool(int, int)>& inside,
                           const ShortRect& area) {
  std::multiset<Piece> expected;
  const auto in = [&](int x, int y) { return x >= area.left && y >= area.top && x < area.right && y < area.bottom && inside(x, y); };
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) {
      if (in(x, y) != in(x, y - 1)) expected.insert({Piece{2 * x, 2 * y, false}, Piece{2 * x + 1, 2 * y, false}});
      if (in(x, y) != in(x - 1, y)) expected.insert({Piece{2 * x, 2 * y, true}, Piece{2 * x, 2 * y + 1, true}});
    }
  const std::multiset<Piece> got = pieces_of(segs);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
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
  // One pixel at column 5, row 7: its square, each side in two halves that meet at a cell's
  // centre (no run to merge).
  set_mask(c, ShortRect{7, 5, 8, 6}, 0);
  ShortRect b = trace(all);
  EXPECT_EQ(b.top, 7); EXPECT_EQ(b.left, 5); EXPECT_EQ(b.bottom, 8); EXPECT_EQ(b.right, 6);
  std::vector<Seg> segs = outline_of(c);
  ASSERT_EQ(segs.size(), 8u);
  expect_pixel_boundary(segs, [](int x, int y) { return x == 5 && y == 7; }, all);
  // A value of 200 widens the bounds but is outside the outline; 128 is outside too, 127 in.
  set_mask(c, ShortRect{20, 40, 21, 41}, 200);
  set_mask(c, ShortRect{30, 50, 31, 51}, 128);
  b = trace(all);
  EXPECT_EQ(b.bottom, 31); EXPECT_EQ(b.right, 51);
  EXPECT_EQ(outline_of(c).size(), 8u);
  set_mask(c, ShortRect{30, 50, 31, 51}, 127);
  trace(all);
  EXPECT_EQ(outline_of(c).size(), 16u);
}

TEST_F(TracedOutline, AFullRectangleIsOutlinedAlongItsBorderOnlyAndClosesAtTheTraceEdges) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 0);
  const ShortRect inner{10, 20, 30, 60};
  const ShortRect b = trace(inner);
  EXPECT_EQ(b.top, 10); EXPECT_EQ(b.left, 20); EXPECT_EQ(b.bottom, 30); EXPECT_EQ(b.right, 60);
  const std::vector<Seg> segs = outline_of(c);
  // Along the top and the bottom: a corner's two halves, one run over the cells between and the
  // other corner's two halves; down each side one piece per row of cells between.
  size_t verticals = 0;
  for (const Seg& s : segs)
    if (s.x0 == s.x1) ++verticals;
  EXPECT_EQ(verticals, 2u * 19 + 4u);
  EXPECT_EQ(segs.size(), 4u + 4u + 2u * 19);
  expect_pixel_boundary(segs, [](int, int) { return true; }, inner);
}

TEST_F(TracedOutline, HolesOnePixelFeaturesAndSaddlesFollowThePixelEdges) {
  // A ring with a one-pixel hole, a one-pixel-wide line, and two pixels touching at a corner.
  set_mask(c, ShortRect{10, 10, 15, 15}, 0);
  set_mask(c, ShortRect{12, 12, 13, 13}, 255);
  set_mask(c, ShortRect{20, 10, 21, 30}, 0);
  set_mask(c, ShortRect{40, 40, 41, 41}, 0);
  set_mask(c, ShortRect{41, 41, 42, 42}, 0);
  const ShortRect all{0, 0, kHeight, kWidth};
  trace(all);
  const std::vector<Seg> segs = outline_of(c);
  ASSERT_FALSE(segs.empty());
  expect_pixel_boundary(segs, [&](int x, int y) { return mask_at(c, static_cast<int16_t>(x), static_cast<int16_t>(y)) < 128; }, all);
  // Where the two pixels touch, the cell's two segments cross at the shared corner.
  int crossing = 0;
  for (const Seg& s : segs)
    if ((s.x0 == (41 << 16) && s.x1 == (41 << 16) && std::min(s.y0, s.y1) < (41 << 16) && std::max(s.y0, s.y1) > (41 << 16)) ||
        (s.y0 == (41 << 16) && s.y1 == (41 << 16) && std::min(s.x0, s.x1) < (41 << 16) && std::max(s.x0, s.x1) > (41 << 16)))
      ++crossing;
  EXPECT_EQ(crossing, 2);
}

TEST_F(TracedOutline, ClearingGivesTheSegmentsBackAndFreesEmptyBlocks) {
  // More than a block's worth of pieces: a checkerboard of single pixels.
  for (int16_t y = 0; y < 60; y += 2)
    for (int16_t x = 0; x < 60; x += 2) set_mask(c, ShortRect{y, x, int16_t(y + 1), int16_t(x + 1)}, 0);
  trace(ShortRect{0, 0, kHeight, kWidth});
  EXPECT_EQ(outline_of(c).size(), 30u * 30u * 8u);
  const auto held = [&] {
    int n = 0;
    const ListHead& pool = c->selection_state.outline_segment_pool;
    for (const ListNode* p = pool.next; p != &pool; p = p->next) ++n;
    return n;
  };
  EXPECT_EQ(held(), 8);
  clear_selection_path_list(c);
  EXPECT_TRUE(outline_of(c).empty());
  EXPECT_EQ(held(), 0);
  EXPECT_TRUE(list_head_empty(c->selection_state.free_outline_segments));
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

// A lasso's edge that climbs to the right at 45 degrees runs along the dash stripes of the rows:
// it still shows dashes in every phase instead of going all white (unseen on white paper) in some
// and all black in others.
TEST_F(MarchingAnts, AnEdgeClimbingToTheRightIsDashedInEveryPhase) {
  // Pixels on or above the line h + v = 100 inside the square from 20 to 80.
  for (int16_t v = 20; v <= 80; ++v) set_mask(c, ShortRect{v, 20, static_cast<int16_t>(v + 1), static_cast<int16_t>(101 - v)}, 0);
  c->selection_active = 1;
  rebuild_marquee_outline(nullptr);
  c->selection_state.marquee_shown = 1;
  tbx::present_window(area->GetToolboxWindow());
  for (int phase = 0; phase < 8; ++phase) {
    marquee_bitmaps().last_drawing = 0;
    desktop.clock().advance(std::chrono::milliseconds(100));
    draw_marching_ants(area, true);
    int rows_with_dash = 0, rows = 0;
    for (int16_t v = 30; v <= 70; ++v, ++rows) {
      bool dash = false;
      for (int16_t h = static_cast<int16_t>(98 - v); h <= 102 - v; ++h) dash = dash || shown(h, v) == 0x000000;
      rows_with_dash += dash ? 1 : 0;
    }
    EXPECT_GT(rows_with_dash, rows / 4) << "phase " << phase;
    EXPECT_LT(rows_with_dash, rows) << "phase " << phase;  // and gaps between the dashes
  }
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

// Only the columns that hold some of the outline are put on screen: every pixel off the outline
// keeps what the canvas showed, and every pixel on it takes its dash, white or black, in every
// phase, also where outlines lie far apart across the window and along a climbing edge.
TEST_F(MarchingAnts, PixelsOffTheOutlineKeepTheCanvasAndPixelsOnItTakeTheirDash) {
  set_mask(c, ShortRect{10, 3, 30, 20}, 0);
  set_mask(c, ShortRect{50, 150, 58, 190}, 0);
  for (int16_t v = 60; v <= 90; ++v) set_mask(c, ShortRect{v, 60, static_cast<int16_t>(v + 1), static_cast<int16_t>(160 - v)}, 0);
  c->selection_active = 1;
  rebuild_marquee_outline(nullptr);
  c->selection_state.marquee_shown = 1;
  TbxWindowRecord* window = area->GetToolboxWindow();
  ShortRect d;
  edit_area_content_rect(area, d);
  const auto bit = [](const TbxBitMap& map, int32_t x, int32_t y) {
    const auto* row = static_cast<const uint8_t*>(map.baseAddr) + static_cast<size_t>(y) * map.rowBytes;
    return (row[x >> 3] >> (7 - (x & 7)) & 1) != 0;
  };
  // What the port holds, read straight from its pixels.
  const auto seen = [&](int16_t h, int16_t v) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    const tbx::MapView port = tbx::view_of_port(&window->port);
    return port.to_rgb(port.get(w.h, w.v)) & 0x00FFFFFFu;
  };
  for (int drawing = 0; drawing < 3; ++drawing) {
    tbx::present_window(window);
    desktop.clock().advance(std::chrono::milliseconds(100));
    std::vector<uint32_t> before;
    for (int16_t v = 0; v < 100; ++v)
      for (int16_t h = 0; h < 200; ++h) before.push_back(seen(h, v));
    const uint8_t phase = marquee_bitmaps().phase;
    marquee_bitmaps().last_drawing = 0;
    draw_marching_ants(area, true);
    const MarqueeBitmaps& m = marquee_bitmaps();
    ASSERT_GT(m.outline_size, 0);
    int on_outline = 0;
    size_t i = 0;
    for (int16_t v = 0; v < 100; ++v)
      for (int16_t h = 0; h < 200; ++h, ++i) {
        const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
        const int32_t x = w.h, y = w.v;
        const uint32_t now = seen(h, v);
        const int32_t bx = x - d.left, by = y - d.top;
        if (!bit(m.outline, bx, by)) {
          ASSERT_EQ(now, before[i]) << x << "," << y;
          continue;
        }
        ++on_outline;
        const bool climbing = m.rising_size > 0 && bit(m.rising, bx, by);
        const uint8_t dash = static_cast<uint8_t>(marquee_dash_mask(climbing ? -y : y, phase));
        const bool black = (dash >> (7 - (bx & 7)) & 1) != 0;
        ASSERT_EQ(now, black ? 0x000000u : 0xFFFFFFu) << x << "," << y << " phase " << int(phase);
      }
    EXPECT_GT(on_outline, 200);
  }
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

namespace {

using OutlineCells = seltest::SelectionTest;

constexpr int32_t kOne = 0x10000, kHalf = 0x8000;

std::vector<Seg> segments_of(const ListHead& path) {
  std::vector<Seg> out;
  if (list_head_empty(path)) return out;
  for (const ListNode* n = path.next; n != &path; n = n->next) {
    const auto* s = reinterpret_cast<const OutlineSegment*>(n);
    out.push_back(Seg{s->start[0], s->start[1], s->end[0], s->end[1]});
  }
  return out;
}

void release_all(ListHead& path, canvas* c) {
  while (!list_head_empty(path)) release_outline_segment(reinterpret_cast<OutlineSegment*>(path.next), c);
}

int blocks_of(const canvas* c) {
  int n = 0;
  const ListHead& pool = c->selection_state.outline_segment_pool;
  for (const ListNode* p = pool.next; p && p != &pool; p = p->next) ++n;
  return n;
}

}  // namespace

TEST_F(OutlineCells, TheFourCellsRoundOnePixelMakeItsSquareCountedByHand) {
  // The pixel at (h, v) = (7, 4) with its centre at the whole coordinates: the cells whose
  // top-left samples are (6, 3), (7, 3), (6, 4) and (7, 4) see it as their 1, 2, 4 and 8 corner.
  ListHead path;
  list_head_init(path);
  const int32_t h = 7 * kOne, v = 4 * kOne;
  ASSERT_TRUE(outline_cell_segments(1, h - kOne, v - kOne, path, c));
  ASSERT_TRUE(outline_cell_segments(2, h, v - kOne, path, c));
  ASSERT_TRUE(outline_cell_segments(4, h - kOne, v, path, c));
  ASSERT_TRUE(outline_cell_segments(8, h, v, path, c));
  const int32_t l = h - kHalf, r = h + kHalf, t = v - kHalf, b = v + kHalf;
  // Code 1: C to R, C to B; 2: L to C, C to B; 4: T to C, C to R; 8: T to C, L to C. None is a
  // horizontal continuation of the segment before it.
  const std::vector<Seg> expected = {
      {l, t, h, t}, {l, t, l, v},  // top-left cell
      {h, t, r, t}, {r, t, r, v},  // top-right
      {l, v, l, b}, {l, b, h, b},  // bottom-left
      {r, v, r, b}, {h, b, r, b},  // bottom-right
  };
  const std::vector<Seg> got = segments_of(path);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x0, expected[i].x0) << i;
    EXPECT_EQ(got[i].y0, expected[i].y0) << i;
    EXPECT_EQ(got[i].x1, expected[i].x1) << i;
    EXPECT_EQ(got[i].y1, expected[i].y1) << i;
  }
  expect_pixel_boundary(
      [&] {
        // Shifted by half a pixel, the square is the pixel (7, 4) of the edge convention.
        std::vector<Seg> shifted = got;
        for (Seg& s : shifted) s.x0 += kHalf, s.y0 += kHalf, s.x1 += kHalf, s.y1 += kHalf;
        return shifted;
      }(),
      [](int x, int y) { return x == 7 && y == 4; }, ShortRect{0, 0, 20, 20});
  release_all(path, c);
}

TEST_F(OutlineCells, ACodeAndItsComplementGiveTheSameSegmentsAndOthersNone) {
  for (int16_t code = 1; code <= 7; ++code) {
    ListHead a, b;
    list_head_init(a), list_head_init(b);
    ASSERT_TRUE(outline_cell_segments(code, 3 * kOne, 5 * kOne, a, c));
    ASSERT_TRUE(outline_cell_segments(static_cast<int16_t>(15 - code), 3 * kOne, 5 * kOne, b, c));
    const std::vector<Seg> sa = segments_of(a), sb = segments_of(b);
    ASSERT_EQ(sa.size(), sb.size()) << code;
    EXPECT_EQ(sa.size(), code == 3 || code == 5 ? 1u : 2u) << code;
    for (size_t i = 0; i < sa.size(); ++i)
      EXPECT_TRUE(sa[i].x0 == sb[i].x0 && sa[i].y0 == sb[i].y0 && sa[i].x1 == sb[i].x1 && sa[i].y1 == sb[i].y1) << code;
    release_all(a, c);
    release_all(b, c);
  }
  // The saddles cross at the centre: top to bottom, then left to right.
  ListHead saddle;
  list_head_init(saddle);
  ASSERT_TRUE(outline_cell_segments(6, 0, 0, saddle, c));
  const std::vector<Seg> s = segments_of(saddle);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[0].x0 == kHalf && s[0].y0 == 0 && s[0].x1 == kHalf && s[0].y1 == kOne);
  EXPECT_TRUE(s[1].x0 == 0 && s[1].y0 == kHalf && s[1].x1 == kOne && s[1].y1 == kHalf);
  release_all(saddle, c);
  ListHead none;
  list_head_init(none);
  for (int16_t code : {0, 15, 16, -1, 0x100}) EXPECT_TRUE(outline_cell_segments(code, 0, 0, none, c));
  EXPECT_TRUE(list_head_empty(none));
}

TEST_F(OutlineCells, HorizontalRunsMergeVerticalOnesDoNotAndBlocksComeAndGo) {
  ListHead path;
  list_head_init(path);
  // A row of five cells with both lower corners inside: one segment from the first L to the last R.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(outline_cell_segments(3, i * kOne, 0, path, c));
  std::vector<Seg> s = segments_of(path);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].x0 == 0 && s[0].x1 == 5 * kOne && s[0].y0 == kHalf && s[0].y1 == kHalf);
  // A column of them stays one segment a cell.
  release_all(path, c);
  EXPECT_EQ(blocks_of(c), 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(outline_cell_segments(5, 0, i * kOne, path, c));
  EXPECT_EQ(segments_of(path).size(), 5u);
  release_all(path, c);
  // The 1001st segment takes a second block; once every segment of a block is back it goes.
  for (int i = 0; i < kSegmentsPerBlock + 1; ++i)
    ASSERT_TRUE(add_outline_segment(FixedPoint{0, i * kOne}, FixedPoint{0, (i + 1) * kOne}, path, c));
  EXPECT_EQ(blocks_of(c), 2);
  const OutlineSegmentBlock* first_block = reinterpret_cast<OutlineSegment*>(path.next)->block;
  EXPECT_EQ(first_block->use_count, kSegmentsPerBlock);
  for (int i = 0; i < kSegmentsPerBlock; ++i) release_outline_segment(reinterpret_cast<OutlineSegment*>(path.next), c);
  EXPECT_EQ(blocks_of(c), 1);
  EXPECT_EQ(segments_of(path).size(), 1u);
  // Freeing the pool takes the nodes out of every path that holds them.
  free_outline_segment_pool(c);
  EXPECT_EQ(blocks_of(c), 0);
  EXPECT_TRUE(list_head_empty(path));
  EXPECT_TRUE(list_head_empty(c->selection_state.free_outline_segments));
}

TEST_F(OutlineCells, OffsettingMovesEveryEndByWholePixels) {
  set_mask(c, ShortRect{10, 20, 14, 26}, 0);
  set_mask(c, ShortRect{30, 30, 31, 31}, 0);
  rebuild_marquee_outline(nullptr);
  const std::vector<Seg> before = outline_of(c);
  ASSERT_FALSE(before.empty());
  marquee_bitmap_valid = 1;
  offset_marquee_outline(c, -3, 5);
  EXPECT_EQ(marquee_bitmap_valid, 0);
  const std::vector<Seg> after = outline_of(c);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x0 - before[i].x0, -3 * kOne);
    EXPECT_EQ(after[i].x1 - before[i].x1, -3 * kOne);
    EXPECT_EQ(after[i].y0 - before[i].y0, 5 * kOne);
    EXPECT_EQ(after[i].y1 - before[i].y1, 5 * kOne);
  }
  // A never traced outline is left alone.
  forget_selection_outline(c);
  offset_marquee_outline(c, 1, 1);
  EXPECT_EQ(c->selection_state.ants_outline.next, nullptr);
}

TEST_F(MarchingAnts, SegmentsCrossingTheBitmapSetOnlyThePixelsInside) {
  ListHead path;
  list_head_init(path);
  const ShortPoint a = area->DocFixedToWindowPoint(FixedPoint{10 * kOne, 10 * kOne});
  // A 40 x 12 bitmap from 5 pixels right of a's column and 3 rows above it.
  std::vector<uint8_t> bits(8 * 12, 0);
  TbxBitMap map{bits.data(), 8,
                ShortRect{static_cast<int16_t>(a.v - 3), static_cast<int16_t>(a.h + 5), static_cast<int16_t>(a.v + 9),
                          static_cast<int16_t>(a.h + 45)}};
  const auto bit = [&](int x, int y) { return (bits[static_cast<size_t>(y) * 8 + (x >> 3)] >> (7 - (x & 7))) & 1; };
  const auto count = [&] {
    int n = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 64; ++x) n += bit(x, y);
    return n;
  };
  // Far away: nothing.
  ASSERT_TRUE(add_outline_segment(FixedPoint{200 * kOne, 150 * kOne}, FixedPoint{250 * kOne, 180 * kOne}, path, c));
  draw_marquee_segments(area, path, map);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(progress_state().depth, 0);
  // A horizontal run from far to the left to far to the right of the bitmap: the whole of its row.
  release_all(path, c);
  ASSERT_TRUE(add_outline_segment(FixedPoint{0, 10 * kOne}, FixedPoint{250 * kOne, 10 * kOne}, path, c));
  draw_marquee_segments(area, path, map);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(bit(x, 3), 1) << x;
  EXPECT_EQ(count(), 40);
  // A steep line through the bitmap's top and bottom: one pixel a row, all inside it.
  std::fill(bits.begin(), bits.end(), 0);
  release_all(path, c);
  // A column of the document that falls in the middle of the bitmap.
  int32_t mid = 10 * kOne;
  while (area->DocFixedToWindowPoint(FixedPoint{mid, 0}).h < map.bounds.left + 15) mid += kHalf;
  ASSERT_TRUE(add_outline_segment(FixedPoint{mid, 0}, FixedPoint{mid + kOne, 30 * kOne}, path, c));
  draw_marquee_segments(area, path, map);
  for (int y = 0; y < 12; ++y) {
    int in_row = 0;
    for (int x = 0; x < 40; ++x) in_row += bit(x, y);
    EXPECT_GE(in_row, 1) << y;
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 40; x < 64; ++x) EXPECT_EQ(bit(x, y), 0);
  release_all(path, c);
  // An empty path draws nothing and leaves no progress open; a never-made one is passed over.
  std::fill(bits.begin(), bits.end(), 0);
  draw_marquee_segments(area, path, map);
  ListHead never{};
  draw_marquee_segments(area, never, map);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(progress_state().depth, 0);
}
