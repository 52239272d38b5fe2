#include <vector>

#include "QZAlloc.h"
#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_rect.h"
#include "tbx_window_fixture.h"
#include "win32_user.h"

namespace {

using WindowTest = TbxDesktopTest;

std::vector<TbxWindowRecord*> walk() {
  std::vector<TbxWindowRecord*> out;
  for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow) out.push_back(w);
  return out;
}

TEST_F(WindowTest, ListOrderFollowsBehindAndSelection) {
  TbxWindowRecord* a = window(100, 100, 100, 80);
  TbxWindowRecord* b = window(150, 150, 100, 80);
  TbxWindowRecord* c = window(200, 200, 100, 80, a);  // just behind a
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(walk(), (std::vector<TbxWindowRecord*>{b, a, c}));
  tbx_flush_events(kTbxEveryEvent, 0);

  tbx_select_window(c);
  EXPECT_EQ(walk(), (std::vector<TbxWindowRecord*>{c, b, a}));
  EXPECT_TRUE(c->hilited);
  EXPECT_FALSE(b->hilited);
  // The old front window is told first, then the new one, with the activate flag.
  TbxEventRecord e1 = next(0), e2 = next(0);
  EXPECT_EQ(e1.what, kTbxActivateEvent);
  EXPECT_EQ(e1.message, reinterpret_cast<uintptr_t>(b));
  EXPECT_EQ(e1.modifiers & kTbxActiveFlag, 0);
  EXPECT_EQ(e2.message, reinterpret_cast<uintptr_t>(c));
  EXPECT_EQ(e2.modifiers & kTbxActiveFlag, kTbxActiveFlag);
}

struct PartCase {
  int16_t h, v;
  int16_t part;
};

class WindowParts : public TbxDesktopTest, public ::testing::WithParamInterface<PartCase> {};

// Content at (100, 100), 200 x 100; a document frame with a title bar, close and zoom boxes.
TEST_P(WindowParts, PointsFindTheirPart) {
  TbxWindowRecord* w = window(100, 100, 200, 100);
  ASSERT_NE(w, nullptr);
  TbxWindowRecord* found = nullptr;
  const PartCase& c = GetParam();
  EXPECT_EQ(tbx_window_at_point(ShortPoint{c.v, c.h}, &found), c.part);
  EXPECT_EQ(found, c.part ? w : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frame, WindowParts,
                         ::testing::Values(PartCase{150, 150, kTbxInContent}, PartCase{295, 195, kTbxInGrow},
                                           PartCase{150, 90, kTbxInDrag}, PartCase{111, 90, kTbxInGoAway},
                                           PartCase{288, 90, kTbxInZoomOut}, PartCase{50, 50, kTbxInNothing},
                                           PartCase{150, 202, kTbxInNothing}));

// A bar has no title bar above its content: one pixel of frame, and the grip along its left edge
// is where it is dragged from; a palette frame keeps its small title bar.
TEST_F(WindowTest, ABarFrameHasNoTitleBarAndDragsByItsLeftGrip) {
  const ShortRect content{100, 100, 136, 400};
  TbxWindowRecord* bar = tbx_new_window(&content, reinterpret_cast<const unsigned char*>(""), true, kTbxPaletteBarProc,
                                        kTbxInFront, true, 0);
  ASSERT_NE(bar, nullptr);
  ShortRect frame{};
  tbx_window_screen_rect(bar, kTbxStructureRect, &frame);
  EXPECT_EQ(frame.top, content.top - 1);
  EXPECT_EQ(frame.bottom, content.bottom + 1);
  EXPECT_EQ(frame.right, content.right + 1);
  ASSERT_LT(frame.left, content.left - 3);
  EXPECT_EQ(tbx_window_at_point(ShortPoint{120, static_cast<int16_t>(frame.left + 3)}, nullptr), kTbxInDrag);
  EXPECT_EQ(tbx_window_at_point(ShortPoint{99, 200}, nullptr), kTbxInDrag);  // the frame's top edge
  EXPECT_EQ(tbx_window_at_point(ShortPoint{101, 200}, nullptr), kTbxInContent);

  const ShortRect palette_content{300, 100, 336, 400};
  TbxWindowRecord* palette = tbx_new_window(&palette_content, reinterpret_cast<const unsigned char*>(""), true,
                                            kTbxPaletteFrameProc, kTbxInFront, true, 0);
  ASSERT_NE(palette, nullptr);
  tbx_window_screen_rect(palette, kTbxStructureRect, &frame);
  EXPECT_GT(palette_content.top - frame.top, 8);
  EXPECT_EQ(frame.left, palette_content.left - 1);
}

// A palette hidden while it was the front window (its close box, a Window menu item) keeps the
// palettes' look: shown again, with the others hidden too or not, its title strip is drawn
// striped, not blank; with the program inactive a palette shown on its own comes back inactive.
TEST_F(WindowTest, APaletteHiddenInFrontComesBackInThePalettesLook) {
  const ShortRect content{100, 400, 200, 600};
  TbxWindowRecord* document = window(50, 50, 200, 200);
  TbxWindowRecord* palette = tbx_new_window(&content, reinterpret_cast<const unsigned char*>(""), true,
                                            kTbxPaletteFrameProc, kTbxInFront, true, 0);
  ASSERT_TRUE(document && palette);
  tbx_activate_window(palette, true);
  auto strip_pixel = [&] {
    desktop.run_until_idle();
    ShortRect frame{};
    tbx_window_screen_rect(palette, kTbxStructureRect, &frame);
    return desktop.window_pixel(tbx_get_native_window(palette), POINT{(frame.right - frame.left) / 2, 3}) & 0xFFFFFF;
  };
  const uint32_t striped = strip_pixel();
  ASSERT_NE(striped, 0xFFFFFFu);
  for (const bool by_show_window : {false, true}) {
    SCOPED_TRACE(by_show_window ? "shown by tbx_show_window" : "shown by tbx_show_hide_window");
    tbx_select_window(palette);
    ASSERT_EQ(tbx_front_window(), palette);
    tbx_hide_window(palette);
    EXPECT_EQ(tbx_front_window(), document);
    EXPECT_TRUE(document->hilited);
    by_show_window ? tbx_show_window(palette) : tbx_show_hide_window(palette, true);
    EXPECT_TRUE(palette->hilited);
    EXPECT_EQ(strip_pixel(), striped);
  }
  tbx::note_program_active(false);
  tbx_hide_window(palette);
  tbx_show_hide_window(palette, true);
  EXPECT_FALSE(palette->hilited);
  EXPECT_EQ(strip_pixel(), 0xFFFFFFu);
  tbx::note_program_active(true);
}

// The front document window is the active one whatever palettes lie in front of it: hidden, it
// hands the activation to the document behind it; shown again, it takes it back with the keys.
TEST_F(WindowTest, ADocumentHiddenAndShownBehindPalettesTakesTheActivationAndTheKeys) {
  TbxWindowRecord* behind = window(60, 60, 200, 200);
  TbxWindowRecord* front = window(50, 50, 200, 200);
  const ShortRect content{100, 400, 200, 600};
  TbxWindowRecord* palette = tbx_new_window(&content, reinterpret_cast<const unsigned char*>(""), true,
                                            kTbxPaletteFrameProc, kTbxInFront, true, 0);
  ASSERT_TRUE(behind && front && palette);
  tbx_select_window(behind);
  tbx_select_window(front);
  tbx_select_window(palette);
  ASSERT_EQ(tbx_front_window(), palette);
  ASSERT_TRUE(front->hilited);
  tbx_flush_events(kTbxEveryEvent, 0);
  constexpr uint16_t kActivateOnly = 1u << kTbxActivateEvent;
  // Each activate event still waiting, as window and active flag.
  auto activations = [&] {
    std::vector<std::pair<TbxWindowRecord*, bool>> seen;
    TbxEventRecord e;
    while (tbx_take_next_event(kActivateOnly, &e))
      if (e.what == kTbxActivateEvent)
        seen.emplace_back(reinterpret_cast<TbxWindowRecord*>(e.message), (e.modifiers & kTbxActiveFlag) != 0);
    return seen;
  };
  using Seen = std::vector<std::pair<TbxWindowRecord*, bool>>;
  tbx_hide_window(front);
  EXPECT_FALSE(front->hilited);
  EXPECT_TRUE(behind->hilited);
  EXPECT_EQ(GetFocus(), tbx_get_native_window(behind));
  EXPECT_EQ(activations(), (Seen{{front, false}, {behind, true}}));
  tbx_show_window(front);
  EXPECT_EQ(tbx_front_window(), palette) << "the palette stays in front";
  EXPECT_TRUE(front->hilited);
  EXPECT_FALSE(behind->hilited);
  EXPECT_EQ(GetFocus(), tbx_get_native_window(front));
  EXPECT_EQ(activations(), (Seen{{behind, false}, {front, true}}));
  // Hidden behind the front document, a window leaves the activation where it is.
  tbx_hide_window(behind);
  tbx_show_window(behind);
  EXPECT_TRUE(front->hilited);
  EXPECT_FALSE(behind->hilited);
  EXPECT_EQ(activations(), Seen{});
}

// Palettes share one frame look (active or inactive with the program, drawn with its close box
// while active): one that is shown or brought forward takes the look of the others, and the
// front document keeps its highlight.
TEST_F(WindowTest, APaletteBroughtForwardTakesTheLookOfTheOthersAndLeavesTheDocumentActive) {
  auto palette = [](int16_t top, bool visible) {
    const ShortRect content{top, 400, static_cast<int16_t>(top + 100), 600};
    return tbx_new_window(&content, reinterpret_cast<const unsigned char*>(""), visible, kTbxPaletteFrameProc,
                          kTbxInFront, true, 0);
  };
  TbxWindowRecord* document = window(50, 50, 200, 200);
  TbxWindowRecord* resting = palette(100, true);
  TbxWindowRecord* later = palette(300, false);
  ASSERT_TRUE(document && resting && later);
  tbx_select_window(document);
  tbx_flush_events(kTbxEveryEvent, 0);
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "palettes active" : "palettes inactive");
    tbx_hilite_window(resting, active);
    tbx_show_window(later);
    EXPECT_EQ(later->hilited != 0, active);
    tbx_hilite_window(later, !active);
    tbx_select_window(later);
    EXPECT_EQ(tbx_front_window(), later);
    EXPECT_EQ(later->hilited != 0, active);
    tbx_move_window(resting, 420, 120, true);
    EXPECT_EQ(resting->hilited != 0, active);
    EXPECT_TRUE(document->hilited);
    tbx_hide_window(later);
    TbxEventRecord e;
    // Only activate events: the windows' updates would come back as long as nothing draws them.
    constexpr uint16_t kActivateOnly = 1u << kTbxActivateEvent;
    while (tbx_take_next_event(kActivateOnly, &e))
      EXPECT_FALSE(e.what == kTbxActivateEvent && e.message == reinterpret_cast<uintptr_t>(document) &&
                   (e.modifiers & kTbxActiveFlag) == 0);
  }
}

TEST_F(WindowTest, HiddenWindowsAreNotFound) {
  TbxWindowRecord* w = window(100, 100, 50, 50);
  tbx_hide_window(w);
  EXPECT_EQ(tbx_window_at_point(ShortPoint{120, 120}, nullptr), kTbxInNothing);
  EXPECT_EQ(tbx_front_window(), nullptr);
}

TEST_F(WindowTest, BackBufferDrawingReachesTheNativeWindow) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  ASSERT_NE(w, nullptr);
  tbx_begin_window_redraw(w);
  tbx_set_current_port(&w->port);
  RgbColor16 red{0xFFFF, 0, 0};
  tbx_set_fore_color(&red);
  ShortRect r{0, 0, 10, 10};
  tbx_fill_rect(&r);
  tbx_end_window_redraw(w);
  desktop.run_until_idle();
  // The native window holds the frame too: content starts 1 pixel in and below the title bar.
  ShortRect frame, content;
  tbx_window_screen_rect(w, kTbxStructureRect, &frame);
  tbx_window_screen_rect(w, kTbxContentRect, &content);
  EXPECT_EQ(content.left - frame.left, 1);
  POINT inside{content.left - frame.left + 5, content.top - frame.top + 5};
  POINT beside{content.left - frame.left + 15, content.top - frame.top + 5};
  EXPECT_EQ(desktop.window_pixel(tbx_get_native_window(w), inside) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(desktop.window_pixel(tbx_get_native_window(w), beside) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(desktop.screen_pixel({105, 105}) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(WindowTest, DrawingATitledFrameKeepsNoMemory) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  ASSERT_NE(w, nullptr);
  tbx::draw_frame(w);  // settles whatever the first drawing keeps for good
  const size_t blocks = QZHeapStats().live_blocks;
  for (int i = 0; i < 3; ++i) tbx::draw_frame(w);
  EXPECT_EQ(QZHeapStats().live_blocks, blocks);
}

TEST_F(WindowTest, RedrawIsLimitedToTheInvalidArea) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  tbx_begin_window_redraw(w);
  tbx_end_window_redraw(w);
  tbx_set_current_port(&w->port);
  ShortRect part{0, 0, 10, 10};
  tbx_request_redraw_rect(&part);
  tbx_begin_window_redraw(w);
  ShortRect bounds;
  tbx_region_bounds(w->port.visRgn, &bounds);
  EXPECT_TRUE(tbx_equal_rect(&bounds, &part));
  tbx_end_window_redraw(w);
  EXPECT_TRUE(tbx_region_is_empty(w->updateRgn));
  tbx_region_bounds(w->port.visRgn, &bounds);
  EXPECT_TRUE(tbx_equal_rect(&bounds, &w->port.portRect));
}

// A redraw that input cuts short asks for the rest again while it draws; that request outlives
// the end of the redraw, so the next update event finishes the picture.
TEST_F(WindowTest, WhatARedrawAsksForAgainStaysForTheNextUpdate) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  tbx_begin_window_redraw(w);
  tbx_end_window_redraw(w);
  tbx_set_current_port(&w->port);
  tbx_begin_window_redraw(w);
  ShortRect rest{20, 0, 40, 60};
  tbx_request_redraw_rect(&rest);
  tbx_end_window_redraw(w);
  ASSERT_FALSE(tbx_region_is_empty(w->updateRgn));
  tbx_begin_window_redraw(w);
  ShortRect bounds;
  tbx_region_bounds(w->port.visRgn, &bounds);
  EXPECT_TRUE(tbx_equal_rect(&bounds, &rest));
  tbx_end_window_redraw(w);
  EXPECT_TRUE(tbx_region_is_empty(w->updateRgn));
}

// A window widened and then moved (as a palette keeps its right edge where it was) still draws
// the part the widening uncovered: what waits to be drawn moves with it.
TEST_F(WindowTest, AMoveTakesWhatWaitsToBeDrawnAlong) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  tbx_begin_window_redraw(w);
  tbx_end_window_redraw(w);
  tbx_size_window(w, 80, 40, true);
  tbx_move_window(w, 80, 100, false);
  tbx_begin_window_redraw(w);
  ShortRect bounds;
  tbx_region_bounds(w->port.visRgn, &bounds);
  const ShortRect uncovered{0, 60, 40, 80};
  EXPECT_TRUE(tbx_equal_rect(&bounds, &uncovered))
      << bounds.top << "," << bounds.left << "," << bounds.bottom << "," << bounds.right;
  tbx_end_window_redraw(w);
  EXPECT_TRUE(tbx_region_is_empty(w->updateRgn));
}

TEST_F(WindowTest, MoveAndSizeKeepPortAndNativeWindowTogether) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  tbx_move_window(w, 300, 200, false);
  tbx_size_window(w, 80, 50, true);
  ShortRect content;
  tbx_window_screen_rect(w, kTbxContentRect, &content);
  EXPECT_EQ(content.left, 300);
  EXPECT_EQ(content.top, 200);
  EXPECT_EQ(content.right, 380);
  RECT native;
  GetWindowRect(tbx_get_native_window(w), &native);
  EXPECT_EQ(native.left, 299);
  EXPECT_EQ(native.right, 381);
  tbx_set_current_port(&w->port);
  ShortPoint origin{0, 0};
  tbx_port_to_screen_point(&origin);
  EXPECT_EQ(origin.h, 300);
  EXPECT_EQ(origin.v, 200);
}

// The desktop's window manager drags a palette by its frame: the native window moves without
// the layer asking. Clicks must then find the window where it now is, its port must map points
// there, and a later size change must leave it there rather than put it back.
TEST_F(WindowTest, AWindowTheDesktopMovesIsFoundAndKeptWhereItNowIs) {
  TbxWindowRecord* w = window(100, 100, 60, 40);
  TbxWindowRecord* found = nullptr;
  ASSERT_EQ(tbx_window_at_point(ShortPoint{120, 120}, &found), kTbxInContent);
  RECT native;
  GetWindowRect(tbx_get_native_window(w), &native);
  SetWindowPos(tbx_get_native_window(w), nullptr, native.left + 200, native.top + 50, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShortRect content;
  tbx_window_screen_rect(w, kTbxContentRect, &content);
  EXPECT_EQ(content.left, 300);
  EXPECT_EQ(content.top, 150);
  EXPECT_EQ(tbx_window_at_point(ShortPoint{120, 120}, nullptr), kTbxInNothing);
  found = nullptr;
  EXPECT_EQ(tbx_window_at_point(ShortPoint{170, 320}, &found), kTbxInContent);
  EXPECT_EQ(found, w);
  tbx_set_current_port(&w->port);
  ShortPoint origin{0, 0};
  tbx_port_to_screen_point(&origin);
  EXPECT_EQ(origin.h, 300);
  EXPECT_EQ(origin.v, 150);
  tbx_size_window(w, 80, 50, true);
  GetWindowRect(tbx_get_native_window(w), &native);
  EXPECT_EQ(native.left, 299) << "the window went back to where the layer had left it";
}

TEST_F(WindowTest, DragFollowsTheMouseWithinTheLimit) {
  TbxWindowRecord* w = window(100, 100, 100, 60);
  ShortPoint start{90, 150};  // in the title bar
  desktop.input().at(plat::test::ms(5)).move_to(POINT{150, 90}).press(plat::test::Button::Left)
      .drag_by(POINT{60, 40}, 4, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down = next(30, tbx_event_mask_of(kTbxMouseDown));
  ASSERT_EQ(tbx_window_at_point(down.where, nullptr), kTbxInDrag);
  ShortRect limit{0, 0, 120, 400};  // the mouse may not go below v 119
  tbx_drag_window(w, start, &limit);
  ShortRect content;
  tbx_window_screen_rect(w, kTbxContentRect, &content);
  EXPECT_EQ(content.left, 160);
  EXPECT_EQ(content.top, 129);
  // The release was part of the drag.
  EXPECT_EQ(next(0, tbx_event_mask_of(kTbxMouseUp)).what, kTbxNullEvent);
}

// Each call the moving procedure saw in a drag: whether it carried a frame, and the flag.
std::vector<std::pair<bool, bool>>& moving_calls() {
  static std::vector<std::pair<bool, bool>> calls;
  return calls;
}
void record_moving(ShortRect* frame, ShortPoint, bool start) { moving_calls().emplace_back(frame != nullptr, start); }

TEST_F(WindowTest, DragTellsTheMovingProcedureWhereItStartsAndEnds) {
  // A procedure left mid-drag would keep this drag's grab offset for the next window it moves.
  moving_calls().clear();
  tbx_set_moving_window_proc(record_moving);
  TbxWindowRecord* w = window(100, 100, 100, 60);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{150, 90}).press(plat::test::Button::Left)
      .drag_by(POINT{60, 40}, 4, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down = next(30, tbx_event_mask_of(kTbxMouseDown));
  ASSERT_EQ(tbx_window_at_point(down.where, nullptr), kTbxInDrag);
  tbx_drag_window(w, ShortPoint{90, 150}, nullptr);
  tbx_set_moving_window_proc(nullptr);
  const std::vector<std::pair<bool, bool>>& calls = moving_calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), std::make_pair(false, true));
  for (size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], std::make_pair(true, false)) << i;
  EXPECT_EQ(calls.back(), std::make_pair(false, true));
}

struct BoxCase {
  POINT release;
  bool inside;
};
class CloseBox : public TbxDesktopTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CloseBox, CountsOnlyAReleaseInside) {
  TbxWindowRecord* w = window(100, 100, 100, 60);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{110, 90}).press(plat::test::Button::Left)
      .after(plat::test::ms(20)).move_to(GetParam().release).release(plat::test::Button::Left);
  TbxEventRecord down = next(30, tbx_event_mask_of(kTbxMouseDown));
  ASSERT_EQ(tbx_window_at_point(down.where, nullptr), kTbxInGoAway);
  EXPECT_EQ(tbx_track_close_box(w, down.where), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Releases, CloseBox,
                         ::testing::Values(BoxCase{POINT{112, 88}, true}, BoxCase{POINT{160, 90}, false}));

struct GrayDragCase {
  POINT to;
  int16_t axis;
  int32_t result;
};
class GrayDrag : public TbxDesktopTest, public ::testing::WithParamInterface<GrayDragCase> {};

// An outline dragged in a window from local (20, 20): the offset, or "aborted" outside the slop.
TEST_P(GrayDrag, AnswersTheOffsetOfTheNewPosition) {
  TbxWindowRecord* w = window(100, 100, 200, 200);
  tbx_set_current_port(&w->port);
  TbxRgnHandle outline = tbx_new_region();
  ShortRect r{10, 10, 30, 30};
  tbx_rect_region(outline, &r);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{120, 120}).press(plat::test::Button::Left)
      .drag_by(POINT{GetParam().to.x - 120, GetParam().to.y - 120}, 3, plat::test::ms(10))
      .release(plat::test::Button::Left);
  next(30, tbx_event_mask_of(kTbxMouseDown));
  ShortRect limit{0, 0, 200, 200}, slop{-20, -20, 220, 220};
  EXPECT_EQ(tbx_drag_gray_region(outline, ShortPoint{20, 20}, &limit, &slop, GetParam().axis, nullptr),
            GetParam().result);
  tbx_free_region(outline);
}

INSTANTIATE_TEST_SUITE_P(Moves, GrayDrag,
                         ::testing::Values(GrayDragCase{POINT{150, 130}, 0, (10 << 16) | 30},
                                           GrayDragCase{POINT{150, 130}, 1, 30},
                                           GrayDragCase{POINT{110, 150}, 2, 30 << 16},
                                           GrayDragCase{POINT{110, 105}, 0, static_cast<int32_t>((uint32_t(-15) << 16) | uint16_t(-10))},
                                           GrayDragCase{POINT{500, 130}, 0, kTbxDragAborted}));

TEST_F(WindowTest, GivenScreensMakeTheDesktop) {
  ShortRect screens[] = {{0, 0, 600, 800}, {0, 800, 400, 1200}};
  tbx_set_screen_rects(screens, 2);
  ShortRect bounds;
  tbx_region_bounds(tbx_desktop_region(), &bounds);
  EXPECT_EQ(bounds.right, 1200);
  EXPECT_EQ(bounds.bottom, 600);
  EXPECT_FALSE(tbx_region_is_rect(tbx_desktop_region()));
  tbx_set_screen_rects(nullptr, 0);  // back to the desktop's monitors
  tbx_region_bounds(tbx_desktop_region(), &bounds);
  EXPECT_EQ(bounds.right, 1920);
}

// The program's own sub-window class, whose procedure hands messages to the layer.
LRESULT program_sub_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  static int paints = 0;
  switch (msg) {
    case WM_PAINT:
      ++paints;
      if (tbx_paint_window(h)) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR: return tbx_mouse_message(h, msg, wp, lp);
    case WM_MOUSEACTIVATE: return tbx_activate_message(h, msg, wp, lp);
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(WindowTest, WindowsUseTheProgramsSubWindowClass) {
  static TbxInitRecord init;
  static const char kClass[] = "TBXSubWndClassTest";
  WNDCLASSA wc{};
  wc.lpfnWndProc = program_sub_proc;
  wc.lpszClassName = kClass;
  wc.cbWndExtra = 40;
  ASSERT_NE(RegisterClassA(&wc), 0);
  init.subWindowClass = kClass;
  ASSERT_TRUE(tbx_init_layer(&init));
  TbxWindowRecord* w = window(100, 100, 50, 50);
  char name[64] = {};
  GetClassNameA(tbx_get_native_window(w), name, sizeof name);
  EXPECT_STREQ(name, kClass);
  EXPECT_EQ(tbx_window_record_of(tbx_get_native_window(w)), w);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{120, 120}).click();
  EXPECT_EQ(next(30, tbx_event_mask_of(kTbxMouseDown)).what, kTbxMouseDown);
  tbx_dispose_window(w);
  init.subWindowClass = nullptr;
  // The class table lasts for the process: a repeated run registers the class again.
  UnregisterClassA(kClass, nullptr);
}

}  // namespace
