// The frisket editor in a document window: Transform Selection, the handles round the marked
// friskets and the drags that scale, rotate, skew and move them, marking by click and marquee,
// each with the pointer scripted on the headless desktop and undone through the undo records.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "desktop.h"
#include "port_pixels.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "content/contents_manager.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "program_alerts.h"
#include "selection/frisket.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/draw_mode.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_editor.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/friskets/frisket_handles.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_transform_drags.h"
#include "selection/friskets/frisket_widen.h"
#include "selection/marquee.h"
#include "selection/private_clipboard.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"
#include "selection/select_none.h"
#include "selection/selection_to_path.h"
#include "selection/shape_selections.h"
#include "frisket_squares.h"
#include "selection_fixture.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "document/tree/GuideSet.h"
#include "view/guides.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using plat::test::Button;
using plat::test::ms;
using seltest::rect_frisket;
using seltest::SelectionTest;
using Vantyr::Brisal::Tools::DocMousePoint;
using Vantyr::Brisal::Tools::kAlt;
using Vantyr::Brisal::Tools::kCtrl;
using Vantyr::Brisal::Tools::kShift;

constexpr int32_t kOne = 0x10000;

class FrisketEditor : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_canvas = nullptr;  // the window makes it current
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    // The path adjuster current, so that its handles are drawn as the drags show and hide them.
    switch_to_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
  }
  void TearDown() override {
    // A cut's copy holds tiles of this test's engine.
    set_private_clipboard(nullptr);
    close_all_documents(false);
    set_current_document(nullptr);
    c = nullptr;
    SelectionTest::TearDown();
  }
  Frisket* add(Frisket* f) {
    list_append(c->frisket_list, f->link);
    return f;
  }
  // The friskets made the selection, as the selection commands leave it.
  void rasterise() { erase_selection_mask(c); }
  // A library of one path open in the shown Selection List palette, moved clear of the document
  // window: the screen point over its list where a drag is dropped.
  bool open_drop_library(const char* folder_name, const char* file, POINT* over_list) {
    int16_t volume = 0;
    uint32_t folder = 0;
    if (!tbxtest::folder_location(tbxtest::test_folder(folder_name), &volume, &folder)) return false;
    TbxHandle first = seltest::rect_image(0, 0, 5, 5);
    unsigned char name[256] = {};
    std::memcpy(name, "\x04" "Tiny", 5);
    const bool stored = store_path_in_library(false, tbxtest::PStr(file), volume, folder, name, first);
    tbx_free_handle(first);
    if (!stored || !open_selection_library(tbxtest::PStr(file), volume, folder) || !open_selection_list_palette())
      return false;
    toggle_palette(kSelectionListPalette);
    TbxWindowRecord* window = nullptr;
    ShortRect list{};
    if (!selection_list_target_area(&window, &list)) return false;
    if (!window->visible) toggle_palette(kSelectionListPalette);
    tbx_move_window_frame(window, 1000, 200);
    ShortRect content{};
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    *over_list = POINT{content.left + list.left + 20, content.top + list.top + 20};
    return true;
  }
  POINT screen_of(int16_t h, int16_t v) {
    ShortPoint p = area->DocPointToWindow(ShortPoint{v, h});
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&area->GetToolboxWindow()->port);
    tbx_port_to_screen_point(&p);
    tbx_set_current_port(saved);
    return POINT{p.h, p.v};
  }
  DocMousePoint press_at(int16_t h, int16_t v, uint32_t modifiers = 0) {
    DocMousePoint p;
    p.doc = c;
    p.view = area;
    p.port = area->GetToolboxWindow();
    p.doc_h = h, p.doc_v = v;
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    p.window_h = w.h, p.window_v = w.v;
    p.modifiers = modifiers;
    return p;
  }
  // The pointer goes through the document points and the button comes up at the last, all
  // before the drag looks (it sees the release where the pointer ended).
  void script_drag(std::initializer_list<std::pair<int16_t, int16_t>> points) {
    auto& input = desktop.input().at(ms(10));
    for (auto [h, v] : points) input.move_to(screen_of(h, v)).after(ms(16));
    input.release(Button::Left);
    desktop.run_until_idle();
  }
  int16_t newest_operation() {
    UndoRecord* r = newest_undo_record(c);
    return r ? r->operation : int16_t{-1};
  }
  static LongRect whole(const LongRect& r) {
    auto round = [](int32_t v) { return static_cast<int32_t>((int64_t{v} + 0x8000) >> 16); };
    return LongRect{round(r.left), round(r.top), round(r.right), round(r.bottom)};
  }

  plat::test::Desktop desktop;
  BrslEditArea* area = nullptr;
};

#define EXPECT_BOUNDS(f, l, t, r, b)                \
  do {                                              \
    const LongRect w_ = whole((f)->bounds);         \
    EXPECT_EQ(w_.left, l);                          \
    EXPECT_EQ(w_.top, t);                           \
    EXPECT_EQ(w_.right, r);                         \
    EXPECT_EQ(w_.bottom, b);                        \
  } while (0)

TEST(FrisketHandleBoxes, AreOpenOnEverySideAndTriedInOrder) {
  const LongRect b{10 * kOne, 20 * kOne, 50 * kOne, 40 * kOne};
  const int32_t u = kOne;  // 100 %
  struct Case {
    int32_t x, y;
    int16_t handle;
  };
  const Case cases[] = {
      {10 * kOne, 20 * kOne, 0},
      {10 * kOne - 2 * u + 1, 20 * kOne, 0},
      {10 * kOne - 2 * u, 20 * kOne, -1},   // exactly hx - 2u misses
      {10 * kOne + 3 * u, 20 * kOne, -1},   // exactly hx + 3u misses
      {10 * kOne, 20 * kOne + 3 * u - 1, 0},
      {10 * kOne, 30 * kOne, 1},
      {30 * kOne, 40 * kOne, 3},
      {50 * kOne, 40 * kOne, 4},
      {50 * kOne, 30 * kOne, 5},
      {30 * kOne, 20 * kOne, 7},
      {30 * kOne, 30 * kOne, -1},
  };
  for (const Case& k : cases) EXPECT_EQ(frisket_bounds_handle_at(b, LongPoint{k.x, k.y}, u), k.handle) << k.x << "," << k.y;
  // Where two handles' boxes overlap the first in order wins.
  const LongRect narrow{0, 0, 2 * kOne, 2 * kOne};
  EXPECT_EQ(frisket_bounds_handle_at(narrow, LongPoint{kOne, kOne}, u), 0);
}

TEST(OvalMarquee, RunsRoundTheRectangleInsideHalfAPixelAndStopsShortOfAFullTurn) {
  FixedPoint p[kOvalMarqueePoints];
  oval_marquee_points(ShortRect{10, 20, 30, 60}, kOne, p);
  // Radii 19.5 and 9.5 pixels about (39.5, 19.5).
  EXPECT_EQ(p[0].x, 59 * kOne);
  EXPECT_EQ(p[0].y, 19 * kOne + kOne / 2);
  for (const FixedPoint& q : p) {
    EXPECT_GE(q.x, 20 * kOne);
    EXPECT_LE(q.x, 59 * kOne);
    EXPECT_GE(q.y, 10 * kOne);
    EXPECT_LE(q.y, 29 * kOne);
  }
  EXPECT_LT(p[50].y, p[0].y);  // the last point just before the start, not on it
  EXPECT_GT(p[50].x, 58 * kOne);
  // At 100 % a one-pixel-wide oval has no horizontal radius.
  oval_marquee_points(ShortRect{0, 5, 10, 6}, kOne, p);
  for (const FixedPoint& q : p) EXPECT_EQ(q.x, 5 * kOne);
}

TEST_F(FrisketEditor, BeforeFrisketsGoAShownDocumentDropsTheirActiveFlagAndAnyOtherPictureMarksThem) {
  // An active outline, and a group of an active and an inactive member, in the shown document
  // and in a layer alike.
  const auto fill = [](ListHead& list) {
    list_append(list, rect_frisket(10, 10, 20, 20)->link);
    auto* group = new Frisket;
    group->is_group = 1;
    list_append(group->children, rect_frisket(40, 10, 20, 20)->link);
    list_append(group->children, rect_frisket(70, 10, 20, 20, kFrisketInverted)->link);
    list_append(list, group->link);
  };
  const auto flags = [](ListHead& list) {
    std::vector<uint32_t> out;
    for (ListNode* n = list.next; n != &list; n = n->next) {
      Frisket* f = Frisket::from_link(n);
      out.push_back(f->flags);
      for (ListNode* m = f->children.next; m && m != &f->children; m = m->next) out.push_back(Frisket::from_link(m)->flags);
    }
    return out;
  };
  fill(c->frisket_list);
  layer* l = add_layer(100, 50, 0, 0);
  fill(l->frisket_list);
  refresh_frisket_flags(c);
  EXPECT_EQ(flags(c->frisket_list), (std::vector<uint32_t>{0, 0, 0, kFrisketInverted}));
  refresh_frisket_flags(l);
  EXPECT_EQ(flags(l->frisket_list),
            (std::vector<uint32_t>{kFrisketMarked, 0, kFrisketMarked, kFrisketInverted}));
}

TEST_F(FrisketEditor, HandlesShowRoundMarkedFrisketsOnlyAndShowingTwiceDrawsNothingMore) {
  add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  add(rect_frisket(100, 100, 20, 20, kFrisketActive));
  tbx::present_window(area->GetToolboxWindow());
  auto shown = [&](int16_t h, int16_t v, int dx) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h + dx, w.v + 1);
  };
  // The window painted shows them (its repaint draws them again); hidden, the canvas is bare.
  shown(60, 40, 2);
  set_frisket_outlines_shown(area, false);
  // Beside the corner, off the outline, inside the handle's square; and just past the square.
  const uint32_t bare = shown(60, 40, 2), past = shown(60, 40, 3), unmarked = shown(120, 120, 2);
  set_frisket_outlines_shown(area, true);
  const uint32_t with_handle = shown(60, 40, 2);
  EXPECT_NE(with_handle, bare);
  EXPECT_EQ(shown(60, 40, 3), past);
  EXPECT_EQ(shown(120, 120, 2), unmarked);
  set_frisket_outlines_shown(area, true);
  EXPECT_EQ(shown(60, 40, 2), with_handle);
  set_frisket_outlines_shown(area, false);
  EXPECT_EQ(shown(60, 40, 2), bare);
  int16_t handle = -1;
  EXPECT_TRUE(hit_test_frisket_handles(area, LongPoint{60 * kOne, 30 * kOne}, &handle));
  EXPECT_EQ(handle, 5);
  EXPECT_FALSE(hit_test_frisket_handles(area, LongPoint{120 * kOne, 120 * kOne}, &handle));
}

// A cut switches the selection off and keeps its friskets for a reselect: the window's next
// paint must not outline them (nor put the path adjuster's handles round them) as if they still
// made the selection.
TEST_F(FrisketEditor, FrisketsKeptAfterACutAreNotOutlinedByTheNextPaint) {
  add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  c->selection_active = 1;
  show_marquee(c, true);
  EXPECT_TRUE(frisket_outlines_wanted(c));
  cut_selection();
  ASSERT_FALSE(canvas_has_selection(c, nullptr));
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  EXPECT_FALSE(frisket_outlines_wanted(c));
  // A picture's own frisket state still asks for them.
  c->frisket_state = 1;
  EXPECT_TRUE(frisket_outlines_wanted(c));
}

// With the marquee hidden the path adjuster's repaint still outlines the selection's friskets;
// Select None and a Cut must take those outlines and handles away themselves, and showing the
// marquee again afterwards brings nothing of the old selection back.
TEST_F(FrisketEditor, DeselectingWithTheMarqueeHiddenTakesTheOutlinesAway) {
  add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  tbx::present_window(area->GetToolboxWindow());
  // Read once the window has painted what the step asked for.
  auto handle_pixel = [&] {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{40, 60});
    testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h + 2, w.v + 1);
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h + 2, w.v + 1);
  };
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "select none");
    handle_pixel();
    set_frisket_outlines_shown(area, false);
    const uint32_t bare = handle_pixel();
    c->selection_active = 1;
    show_marquee(c, true);
    show_marquee(c, false);
    c->invalidate_window();
    ASSERT_NE(handle_pixel(), bare);  // the adjuster's repaint outlines them again
    ASSERT_TRUE(frisket_outlines_shown(area));
    if (cut)
      cut_selection();
    else
      select_none(c);
    EXPECT_FALSE(frisket_outlines_shown(area));
    EXPECT_EQ(handle_pixel(), bare);
    show_marquee(c, true);
    EXPECT_FALSE(frisket_outlines_shown(area));
    EXPECT_EQ(handle_pixel(), bare);
    show_marquee(c, false);
  }
}

// Drag feedback: an outline drawn again is gone, and only active friskets have one.
TEST_F(FrisketEditor, OutlinesDrawnByInversionGoWhenDrawnAgain) {
  Frisket* active = rect_frisket(20, 20, 40, 20, kFrisketActive);
  add(active);
  add(rect_frisket(100, 100, 20, 20, 0));
  auto at = [&](int16_t h, int16_t v) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h, w.v);
  };
  at(0, 0);  // the window painted first
  // Moved by 10 pixels right, the top edge runs through (45, 20); the idle square has none.
  const uint32_t idle_edge = at(110, 100);
  invert_active_frisket_outlines(area, c->frisket_list, 10 * kOne, 0);
  const uint32_t shown = at(45, 20);
  EXPECT_EQ(at(110, 100), idle_edge);
  invert_frisket_outline(area, active, 10 * kOne, 0);
  EXPECT_NE(at(45, 20), shown);  // drawn again, it goes
  invert_frisket_outline(area, active, 10 * kOne, 0);
  EXPECT_EQ(at(45, 20), shown);
  // A rectangle's edges go with its offset, rounded to whole pixels.
  const uint32_t rect_moved_top = at(160, 190);
  invert_rect_outline(area, ShortRect{150, 150, 170, 180}, 0, 40 * kOne + kOne / 4);
  EXPECT_NE(at(160, 190), rect_moved_top);
}

TEST_F(FrisketEditor, TransformSelectionTurnsTheMaskIntoAMarkedPathAndUndoes) {
  make_rectangle_selection(c, ShortRect{20, 30, 60, 80}, kCombineNew);
  c->selection_active = 1;
  ASSERT_TRUE(c->selection_state.mask_selection);
  ASSERT_TRUE(convert_mask_to_frisket(area));
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  const Frisket* path = Frisket::from_link(c->frisket_list.next);
  EXPECT_EQ(path->flags & (kFrisketActive | kFrisketMarked), kFrisketActive | kFrisketMarked);
  EXPECT_EQ(path->flags & kFrisketAutoOutline, 0u);
  EXPECT_FALSE(c->selection_state.mask_selection);
  EXPECT_TRUE(c->selection_state.friskets_rasterised);
  EXPECT_EQ(mask_at(c, 50, 40), 0);    // the path made the selection again
  EXPECT_EQ(mask_at(c, 20, 40), 255);
  EXPECT_EQ(newest_operation(), kSelectionToPathUndo);
  // Its handles go round the traced outline.
  int16_t handle = -1;
  EXPECT_TRUE(hit_test_frisket_handles(area, LongPoint{80 * kOne, 60 * kOne}, &handle));
  EXPECT_EQ(handle, 4);
  // A second time there is a path already: nothing happens.
  EXPECT_FALSE(convert_mask_to_frisket(area));
  undo_last_operation(false);
  EXPECT_TRUE(list_head_empty(c->frisket_list));
}

// A rectangle selection becomes a path with the rectangle's four corners, so that a Contract by
// more than half its height turns every edge back and leaves it as it was; one changed since it
// was made keeps the outline traced from its mask.
TEST_F(FrisketEditor, ARectangleSelectionBecomesAPathWithItsFourCorners) {
  make_rectangle_selection(c, ShortRect{20, 30, 60, 80}, kCombineNew);
  c->selection_active = 1;
  ASSERT_EQ(c->has_sel_rect, 1);
  ASSERT_TRUE(convert_mask_to_frisket(area));
  const Frisket* group = Frisket::from_link(c->frisket_list.next);
  ASSERT_TRUE(group->is_group);
  Frisket* path = Frisket::from_link(group->children.next);
  ASSERT_EQ(path->last_point, 4);
  EXPECT_BOUNDS(path, 30, 20, 80, 60);
  EXPECT_EQ(mask_at(c, 30, 20), 0);
  EXPECT_EQ(mask_at(c, 79, 59), 0);
  EXPECT_EQ(mask_at(c, 80, 40), 255);
  Frisket* copy = duplicate_frisket(*path);
  ASSERT_NE(copy, nullptr);
  orient_frisket(copy, 0);
  EXPECT_EQ(widen_frisket(copy, -(30 << 16), 0), kWidenNothingLeft);
  EXPECT_EQ(widen_frisket(copy, -(10 << 16), 0), kWidenDone);
  compute_frisket_bounds(copy);
  EXPECT_BOUNDS(copy, 40, 30, 70, 50);
  free_frisket(copy);

  undo_last_operation(false);
  set_mask(c, ShortRect{40, 50, 45, 55}, 255);  // a notch the rectangle no longer has
  ASSERT_TRUE(convert_mask_to_frisket(area));
  group = Frisket::from_link(c->frisket_list.next);
  EXPECT_GT(Frisket::from_link(group->children.next)->last_point, 4);
}

TEST_F(FrisketEditor, ACornerHandleScalesAboutTheOppositeCornerWithShiftKeepingTheProportions) {
  Frisket* f = add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  // Plain: the right-bottom handle pulled from (60, 40) to (80, 70).
  DocMousePoint press = press_at(60, 40);
  ASSERT_EQ(frisket_edit_mouse_down(press, true), 1);
  EXPECT_TRUE(frisket_scaling());
  frisket_scale_step(press_at(80, 70));
  finish_frisket_transform(area);
  EXPECT_FALSE(frisket_scaling());
  EXPECT_BOUNDS(f, 20, 20, 80, 70);
  EXPECT_EQ(newest_operation(), kFrisketScaleUndo);
  EXPECT_EQ(mask_at(c, 75, 65), 0);  // the mask follows an active frisket
  undo_last_operation(false);
  f = Frisket::from_link(c->frisket_list.next);
  EXPECT_BOUNDS(f, 20, 20, 60, 40);
  // With shift the longer side's factor (the width's, 1.5) wins for both axes.
  f->flags |= kFrisketMarked;
  press = press_at(60, 40, kShift);
  ASSERT_EQ(frisket_edit_mouse_down(press, true), 1);
  frisket_scale_step(press_at(80, 45, kShift));
  finish_frisket_transform(area);
  EXPECT_BOUNDS(f, 20, 20, 80, 50);
  // An edge handle scales one axis only; a release without a step changes nothing.
  press = press_at(80, 35);
  ASSERT_EQ(frisket_edit_mouse_down(press, true), 1);
  frisket_scale_step(press_at(100, 90));
  finish_frisket_transform(area);
  EXPECT_BOUNDS(f, 20, 20, 100, 50);
  const int16_t before = newest_operation();
  press = press_at(100, 50);
  ASSERT_EQ(frisket_edit_mouse_down(press, true), 1);
  finish_frisket_transform(area);
  EXPECT_BOUNDS(f, 20, 20, 100, 50);
  EXPECT_EQ(newest_operation(), before);
}

TEST_F(FrisketEditor, CommandOnACornerRotatesAboutTheCentreAndOnAnEdgeSkews) {
  Frisket* f = add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  // The centre is (40, 30); the top-left corner taken a quarter turn round it.
  DocMousePoint press = press_at(20, 20, kCtrl);
  script_drag({{45, 15}, {50, 10}});
  EXPECT_EQ(frisket_edit_mouse_down(press, true), 0);
  EXPECT_BOUNDS(f, 30, 10, 50, 50);
  EXPECT_EQ(newest_operation(), kFrisketRotateUndo);
  EXPECT_EQ(mask_at(c, 40, 45), 0);
  EXPECT_EQ(mask_at(c, 25, 30), 255);
  undo_last_operation(false);
  f = Frisket::from_link(c->frisket_list.next);
  EXPECT_BOUNDS(f, 20, 20, 60, 40);
  // The bottom edge's handle (40, 40) pulled 10 pixels right slants the box against the top.
  f->flags |= kFrisketMarked;
  press = press_at(40, 40, kCtrl);
  script_drag({{50, 40}});
  EXPECT_EQ(frisket_edit_mouse_down(press, true), 0);
  EXPECT_BOUNDS(f, 20, 20, 70, 40);
  EXPECT_EQ(f->points[2].h, 70 * kOne);  // the bottom-right corner moved
  EXPECT_EQ(f->points[1].h, 60 * kOne);  // the top-right corner stayed
  EXPECT_EQ(newest_operation(), kFrisketSkewUndo);
}

TEST_F(FrisketEditor, APressOnAFrisketMarksItAndDragsTheMarkedFrisketsTogether) {
  Frisket* a = add(rect_frisket(10, 10, 20, 20, kFrisketActive));
  Frisket* b = add(rect_frisket(60, 10, 20, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  // A click on the unmarked frisket marks it alone; without movement nothing is recorded.
  const int16_t before = newest_operation();
  DocMousePoint press = press_at(20, 20);
  script_drag({{20, 20}});
  frisket_edit_mouse_down(press, true);
  EXPECT_TRUE(a->flags & kFrisketMarked);
  EXPECT_FALSE(b->flags & kFrisketMarked);
  EXPECT_EQ(newest_operation(), before);
  // Shift adds the other without moving anything.
  press = press_at(70, 20, kShift);
  frisket_edit_mouse_down(press, true);
  EXPECT_TRUE(b->flags & kFrisketMarked);
  EXPECT_BOUNDS(b, 60, 10, 80, 30);
  // A press on a marked one moves both.
  press = press_at(20, 20);
  script_drag({{25, 25}, {30, 35}});
  frisket_edit_mouse_down(press, true);
  EXPECT_BOUNDS(a, 20, 25, 40, 45);
  EXPECT_BOUNDS(b, 70, 25, 90, 45);
  EXPECT_EQ(newest_operation(), kFrisketSelectionUndoKind);
  EXPECT_EQ(mask_at(c, 85, 40), 0);
  EXPECT_EQ(mask_at(c, 65, 15), 255);
  undo_last_operation(false);
  const Frisket* first = Frisket::from_link(c->frisket_list.next);
  EXPECT_BOUNDS(first, 10, 10, 30, 30);
}

// With the guides shown and snapping, a guide near the dragged box's left edge catches it; with
// them hidden the same drag goes where the pointer went.
TEST_F(FrisketEditor, DraggedFrisketsSnapByTheirBoxToAGuideOnlyWhileTheGuidesSnap) {
  Frisket* f = add(rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  ASSERT_NE(add_guide(c, 50 * kOne, true), nullptr);
  c->guides->visible = 1;
  c->guides->snap = 1;
  // Held 10 pixels inside the left edge: at 63 the edge is at 53, 3 pixels from the guide.
  DocMousePoint press = press_at(20, 20);
  script_drag({{40, 20}, {63, 20}});
  frisket_edit_mouse_down(press, true);
  EXPECT_BOUNDS(f, 50, 10, 70, 30);
  c->guides->visible = 0;
  press = press_at(60, 20);
  script_drag({{63, 20}});
  frisket_edit_mouse_down(press, true);
  EXPECT_BOUNDS(f, 53, 10, 73, 30);
}

// Released over the Selection List palette's list, the drag moves nothing and stores the marked
// friskets in the open library under the name typed.
TEST_F(FrisketEditor, ADragReleasedOverTheSelectionListStoresTheMarkedFrisketsInstead) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  POINT over_list{};
  ASSERT_TRUE(open_drop_library("dropped-paths", "Drops.lib", &over_list));

  Frisket* f = add(rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  const int16_t before = newest_operation();
  tbxtest_push_text_answer(1, "Dropped");
  DocMousePoint press = press_at(20, 20);
  auto& input = desktop.input().at(ms(10));
  input.move_to(screen_of(30, 30)).after(ms(16)).move_to(over_list).after(ms(16)).release(Button::Left);
  desktop.run_until_idle();
  frisket_edit_mouse_down(press, true);
  EXPECT_BOUNDS(f, 10, 10, 30, 30);
  EXPECT_EQ(newest_operation(), before);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->name + 1), f->name[0]), "");
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(selection_library_res_file());
  EXPECT_NE(tbx_find_named_resource_in_current_file(kPathResourceType, tbxtest::PStr("Dropped")), nullptr);
  tbx_select_resource_file(saved);
  close_selection_list_palette();
  ContentsManager::Instance()->SelectionLibrary().Close();
}

// A window closed with its outlines and handles shown takes its part of the outline state with it:
// the next refresh asks nothing of the view that is gone, and a view made later at the same
// address starts with nothing shown, so that its first showing draws the outlines.
TEST_F(FrisketEditor, AClosedWindowLeavesNoOutlineStateBehind) {
  add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  set_frisket_outlines_shown(area, false);
  set_frisket_outlines_shown(area, true);
  frisket_edit_state().handle_edit_area = area;
  frisket_edit_state().handles_shown = 1;
  const BrslEditArea* gone = area;
  ASSERT_TRUE(frisket_outlines_shown(gone));
  close_all_documents(false);
  area = nullptr;
  EXPECT_FALSE(frisket_outlines_shown(gone));
  EXPECT_EQ(frisket_edit_state().handle_edit_area, nullptr);
  EXPECT_EQ(frisket_edit_state().handles_shown, 0);
  c = nullptr;
}

// The press hides the handles for the drag; a drag that ends in the Selection List leaves the
// friskets where they were, and the window shows them with their handles again, as before it.
TEST_F(FrisketEditor, ADragStoredInTheSelectionListLeavesTheHandlesShown) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  POINT over_list{};
  ASSERT_TRUE(open_drop_library("dropped-handles", "Handles.lib", &over_list));

  add(rect_frisket(20, 20, 40, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  // As the selection tools leave it: the friskets are the document's live selection.
  activate_selection_for_view(area);
  tbx::present_window(area->GetToolboxWindow());
  auto shown = [&](int16_t h, int16_t v, int dx) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{v, h});
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), w.h + dx, w.v + 1);
  };
  set_frisket_outlines_shown(area, true);
  desktop.run_until_idle();
  // Beside the bottom-right corner, inside its handle's square.
  const uint32_t with_handle = shown(60, 40, 2);
  tbxtest_push_text_answer(1, "Kept");
  DocMousePoint press = press_at(30, 30);
  auto& input = desktop.input().at(ms(10));
  input.move_to(screen_of(40, 40)).after(ms(16)).move_to(over_list).after(ms(16)).release(Button::Left);
  desktop.run_until_idle();
  frisket_edit_mouse_down(press, true);
  desktop.run_until_idle();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_TRUE(frisket_outlines_shown(area));
  EXPECT_EQ(shown(60, 40, 2), with_handle);
  close_selection_list_palette();
  ContentsManager::Instance()->SelectionLibrary().Close();
}

TEST_F(FrisketEditor, OptionDragMovesMarkedCopiesLinkedInFrontOfTheirSources) {
  Frisket* a = add(rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked));
  rasterise();
  DocMousePoint press = press_at(20, 20, kAlt);
  script_drag({{30, 20}, {40, 20}});
  frisket_edit_mouse_down(press, true);
  ASSERT_EQ(c->frisket_list.next->next, &a->link);  // the copy first, the source after it
  const Frisket* copy = Frisket::from_link(c->frisket_list.next);
  EXPECT_BOUNDS(a, 10, 10, 30, 30);
  EXPECT_FALSE(a->flags & kFrisketMarked);
  EXPECT_BOUNDS(copy, 30, 10, 50, 30);
  EXPECT_TRUE(copy->flags & kFrisketMarked);
}

TEST_F(FrisketEditor, AMarqueeMarksWhatItTouchesAndASmallOneNothing) {
  Frisket* a = add(rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked));
  Frisket* b = add(rect_frisket(60, 10, 20, 20, kFrisketActive));
  rasterise();
  // From outside every frisket to the left edge of the second one's bounds: touching counts.
  DocMousePoint press = press_at(45, 40);
  script_drag({{55, 30}, {60, 5}});
  frisket_edit_mouse_down(press, true);
  EXPECT_FALSE(a->flags & kFrisketMarked);
  EXPECT_TRUE(b->flags & kFrisketMarked);
  // A 2 by 2 marquee only clears the marking, as the plain click outside did.
  press = press_at(45, 40);
  script_drag({{47, 42}});
  frisket_edit_mouse_down(press, true);
  EXPECT_FALSE(a->flags & kFrisketMarked);
  EXPECT_FALSE(b->flags & kFrisketMarked);
}

TEST_F(FrisketEditor, WithoutFrisketsAPressInsideDragsTheMaskByWholePixels) {
  make_rectangle_selection(c, ShortRect{20, 20, 40, 40}, kCombineNew);
  c->selection_active = 1;
  DocMousePoint press = press_at(30, 30);
  script_drag({{35, 32}, {40, 37}});
  frisket_edit_mouse_down(press, false);
  EXPECT_EQ(mask_at(c, 45, 45), 0);
  EXPECT_EQ(mask_at(c, 25, 25), 255);
  EXPECT_EQ(c->mask_bounds.left, 30);
  EXPECT_EQ(c->mask_bounds.top, 27);
  // Outside the selection nothing happens.
  press = press_at(5, 5);
  EXPECT_EQ(frisket_edit_mouse_down(press, false), 0);
  EXPECT_EQ(c->mask_bounds.left, 30);
}

}  // namespace
