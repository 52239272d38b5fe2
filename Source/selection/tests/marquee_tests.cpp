// The marquee switch, its menu text, its session commands and the selection bounds the Info
// palette is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "program_alerts.h"
#include "program_strings.h"
#include "window_fixture.h"
#include "scripts/script_player.h"
#include "selection/commands/select_all.h"
#include "document/undo/undo_checkpoint.h"
#include "scoped_override.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/selection_faults.h"
#include "selection/shape_selections.h"
#include "selection/frisket.h"
#include "selection/select_none.h"
#include "selection/selection_mask.h"
#include "frisket_squares.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/operation_rect.h"
#include "selection/selection_state.h"
#include "document/undo/undo_redo.h"
#include "selection/selection_outline.h"
#include "selection/selection_readouts.h"
#include "tbx_rect.h"
#include "palettes/info_palette.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

using seltest::play;

using Marquee = seltest::RecordingSelectionTest;
using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The area the marching ants go round: the bounds of the traced outline's segments.
ShortRect outline_bounds(const canvas* c) {
  const ListHead& h = c->selection_state.ants_outline;
  if (list_head_empty(h)) return ShortRect{};
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  for (const ListNode* n = h.next; n != &h; n = n->next) {
    const auto* s = reinterpret_cast<const OutlineSegment*>(n);
    for (const int32_t* p : {s->start, s->end}) {
      left = std::min(left, p[0] >> 16), right = std::max(right, p[0] >> 16);
      top = std::min(top, p[1] >> 16), bottom = std::max(bottom, p[1] >> 16);
    }
  }
  return ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(right)};
}

TEST_F(Marquee, TheFirstShowingTracesTheWholeMaskOnceAndHidingKeepsTheOutline) {
  set_mask(c, ShortRect{10, 20, 30, 50}, 0);
  forget_selection_outline(c);
  show_marquee(c, true);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_TRUE(same(c->mask_bounds, ShortRect{10, 20, 30, 50}));
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  const int32_t traced = selection_outline_length(c);
  EXPECT_GT(traced, 0);
  // A second showing traces nothing: a changed mask is not seen until the outline is rebuilt.
  set_mask(c, ShortRect{100, 100, 120, 120}, 0);
  show_marquee(c, true);
  EXPECT_TRUE(same(c->mask_bounds, ShortRect{10, 20, 30, 50}));
  show_marquee(c, false);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  EXPECT_EQ(selection_outline_length(c), traced);
}

TEST_F(Marquee, AnUnselectedMaskLeavesNoBoundsAndNoPixelSelection) {
  forget_selection_outline(c);
  show_marquee(c, true);
  EXPECT_TRUE(tbx_rect_is_empty(&c->mask_bounds));
  EXPECT_EQ(c->selection_state.mask_selection, 0);
}

TEST_F(Marquee, TheMenuTextOffersToHideWhileShownAndWithoutADocument) {
  testkit::ProgramStrings strings({{"General", "Hide Marquee", "Ants off"}, {"General", "Show Marquee", "Ants on"}});
  std::wstring text;
  show_marquee(c, true);
  marquee_menu_text(text);
  EXPECT_EQ(text, L"Ants off");
  show_marquee(c, false);
  marquee_menu_text(text);
  EXPECT_EQ(text, L"Ants on");
  current_canvas = nullptr;
  marquee_menu_text(text);
  EXPECT_EQ(text, L"Ants off");
  current_canvas = c;
}

TEST_F(Marquee, ShowAndHideCompileToBareHeadersAndPrintBack) {
  struct Case {
    const char* line;
    uint8_t sub_code;
  } cases[] = {{"show_marquee\n", 0}, {"hide_marquee\n", 1}};
  for (const Case& k : cases) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line;
    ASSERT_GE(s.bytes.size(), 8u);
    const std::vector<uint8_t> tail(s.bytes.end() - 8, s.bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0, 29, 0, k.sub_code, 0, 0, 0, 8})) << k.line;
    std::string printed;
    s.read_position = 0;
    ASSERT_TRUE(print_session(&s, &printed));
    EXPECT_EQ(printed, k.line);
    ScriptSession bad;
    bad.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(std::string(k.line, std::string(k.line).size() - 1) + " now\n", &bad));
  }
}

TEST_F(Marquee, PlayedBackWithoutADocumentWindowNothingChangesOrIsRecorded) {
  show_marquee(c, true);
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("hide_marquee\n", &s));
  s.read_position = 0;
  PlaybackNode node{};
  play_session(&s, &node);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(Marquee, TheInfoPaletteSeesTheRectangleOrTheFrisketBoundsButNotAPlainPixelSelection) {
  c->mask_bounds = ShortRect{5, 6, 70, 80};
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  report_selection_bounds(false);
  EXPECT_TRUE(tbx_rect_is_empty(&selection_readouts().selection_bounds));
  auto* f = new Frisket;
  f->flags = kFrisketActive;
  list_append(c->frisket_list, f->link);
  report_selection_bounds(false);
  EXPECT_TRUE(same(selection_readouts().selection_bounds, ShortRect{5, 6, 70, 80}));
  c->selection_active = 0;
  report_selection_bounds(false);
  EXPECT_TRUE(tbx_rect_is_empty(&selection_readouts().selection_bounds));
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{1, 2, 3, 4};
  report_selection_bounds(false);
  EXPECT_TRUE(same(selection_readouts().selection_bounds, ShortRect{1, 2, 3, 4}));
  // With a selection tool in hand the Info palette's geometry shows the same rectangle.
  namespace T = Vantyr::Brisal::Tools;
  const int16_t before = current_tool_id();
  ASSERT_EQ(tool_stack().select(T::kRectSelectionTool), T::kRectSelectionTool);
  set_info_geometry(ShortPoint{0, 0}, ShortPoint{0, 0});
  report_selection_bounds(false);
  EXPECT_EQ(info_readout().top_left.v, 1);
  EXPECT_EQ(info_readout().top_left.h, 2);
  EXPECT_EQ(info_readout().bottom_right.v, 3);
  EXPECT_EQ(info_readout().bottom_right.h, 4);
  tool_stack().select(before > 0 ? before : T::kBrushTool);
  free_frisket_list(c->frisket_list);
}

TEST_F(Marquee, SettingTheAntialiasingNotifiesOnlyAChange) {
  struct Counter : IDataListener {
    int heard = 0;
    void DataChanged(IDataSource*) override { ++heard; }
  } counter;
  const bool before = antialias_enabled();
  antialias_setting().AddListener(&counter, false);
  set_antialias_enabled(before);
  EXPECT_EQ(counter.heard, 0);
  set_antialias_enabled(!before);
  EXPECT_EQ(counter.heard, 1);
  EXPECT_EQ(antialias_enabled(), !before);
  set_antialias_enabled(before);
  antialias_setting().RemoveListener(&counter);
}

}  // namespace

namespace {

using MarqueeInWindow = seltest::WindowedSelectionTest;

// A path of one rectangle as the selection, drawn into the mask, in force and with its marquee
// shown, as the selection tools leave one.
void select_rectangle_path(canvas* c, int32_t left, int32_t top, int32_t width, int32_t height) {
  list_append(c->frisket_list, seltest::rect_frisket(left, top, width, height)->link);
  rasterize_selection(c);
  c->selection_active = 1;
  c->has_sel_rect = 0;
  c->selection_state.mask_selection = c->selection_state.pixel_mask = 0;
  apply_selection_draw_mode(2);
  show_marquee(c, true);
}

// Select All makes a rectangle selection of the whole canvas: that rectangle is recorded, shown
// in the Info palette and mapped into the window, also after an earlier, smaller rectangle.
TEST_F(MarqueeInWindow, SelectAllIsARectangleSelectionOfTheWholeCanvasShownInTheInfoPalette) {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t before = current_tool_id();
  ASSERT_EQ(tool_stack().select(T::kRectSelectionTool), T::kRectSelectionTool);
  c->selection_state.marquee = ShortRect{1, 2, 3, 4};
  c->has_sel_rect = 0;
  c->op_rect_window = ShortRect{};
  set_info_geometry(ShortPoint{0, 0}, ShortPoint{0, 0});
  recording.bytes.clear();
  select_all(0);
  const ShortRect whole{0, 0, c->height, c->width};
  EXPECT_EQ(c->has_sel_rect, 1);
  EXPECT_TRUE(same(c->selection_state.marquee, whole));
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_GE(bytes.size(), 16u);
  // Header (25, 0, 20), then top, left, bottom, right.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 16),
            (std::vector<uint8_t>{0, 0, 0, 0, static_cast<uint8_t>(c->height >> 8), static_cast<uint8_t>(c->height),
                                  static_cast<uint8_t>(c->width >> 8), static_cast<uint8_t>(c->width)}));
  EXPECT_EQ(info_readout().bottom_right.v, c->height);
  EXPECT_EQ(info_readout().bottom_right.h, c->width);
  EXPECT_FALSE(tbx_rect_is_empty(&c->op_rect_window));
  tool_stack().select(before > 0 ? before : T::kBrushTool);
}

// Select All without the memory for its shape: no undo step stands for it and no rectangle
// selection is recorded; the selection it starts by switching off stays off (recorded as such).
TEST_F(MarqueeInWindow, SelectAllWithoutItsShapeLeavesNoUndoStep) {
  select_rectangle_path(c, 20, 10, 30, 20);
  end_undo_checkpoint();
  const uint32_t order = newest_undo_order(c);
  testkit::ScopedOverride no_shape(selection_faults().make_outline_shape,
                                   [](canvas*, const ShortRect&, int16_t) -> shape* { return nullptr; });
  recording.bytes.clear();
  select_all(0);
  EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(c->has_sel_rect, 0);
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), 8u);  // the selection switched off, nothing more
  EXPECT_EQ(bytes[1], kSelectNoneOpcode);
}

// A played rectangle selection without the memory for its shape stops the playback with an alert
// before its step begins: no undo step stands for it, and the selection it would have replaced
// is still in force, unrecorded.
TEST_F(MarqueeInWindow, APlayedRectangleSelectionWithoutItsShapeLeavesNoUndoStep) {
  select_rectangle_path(c, 20, 10, 30, 20);
  end_undo_checkpoint();
  const uint32_t order = newest_undo_order(c);
  testkit::ProgramAlerts alerts({1});
  testkit::ScopedOverride no_shape(selection_faults().make_outline_shape,
                                   [](canvas*, const ShortRect&, int16_t) -> shape* { return nullptr; });
  recording.bytes.clear();
  EXPECT_FALSE(play("rectangle_selection top 5 left 6 bottom 20 right 30\n"));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_TRUE(point_in_selection(c, 25, 15, nullptr));
  EXPECT_TRUE(recorded().empty());
}

// Undo of a rectangle selection that replaced a path is recorded as the undo alone: the path comes
// back in force, drawn inside, without a draw-mode record beside the undo.
TEST_F(MarqueeInWindow, UndoOfASelectionStepIsRecordedAsTheUndoAlone) {
  select_rectangle_path(c, 20, 10, 30, 20);
  end_undo_checkpoint();
  ASSERT_TRUE(play("rectangle_selection top 60 left 70 bottom 90 right 120\n"));
  end_undo_checkpoint();
  recording.bytes.clear();
  undo_last_operation(false);
  EXPECT_TRUE(point_in_selection(c, 25, 15, nullptr));
  EXPECT_FALSE(point_in_selection(c, 100, 70, nullptr));
  EXPECT_EQ(c->selection_state.draw_mode, 2);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, kUndoOpcode, 0, 0, 0, 0, 0, 8}));
}

// Select All during playback: the whole canvas selected with no undo step and no record, and the
// canvas's row, the first of the channel list, made the selected one.
TEST_F(MarqueeInWindow, SelectAllQuietlySelectsTheCanvasRowOfTheChannelList) {
  if (!channel_entry_at(c, 0)) new_channel_entry(c, c, kChannelEntryCanvas, "RGB", nullptr);
  ASSERT_NE(channel_entry_at(c, 0), nullptr);
  select_channel(c, nullptr);
  end_undo_checkpoint();
  const uint32_t order = newest_undo_order(c);
  recording.bytes.clear();
  select_all_quietly();
  EXPECT_EQ(c->current_channel, channel_entry_at(c, 0));
  EXPECT_EQ(c->has_sel_rect, 1);
  EXPECT_TRUE(same(c->selection_state.marquee, ShortRect{0, 0, c->height, c->width}));
  EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
  EXPECT_TRUE(recorded().empty());
}

// Select All over a moved pixel-mask selection, taken back: the moved mask is in force again with
// its marquee and its draw mode, and is no longer taken for the whole-canvas rectangle that
// replaced it (an edit would otherwise act on the whole canvas); done again, the rectangle is
// back with its marquee, and so on however often the step is taken back and done again.
TEST_F(MarqueeInWindow, UndoOfSelectAllGivesBackAMovedPixelMaskAsAMaskSelection) {
  set_mask(c, ShortRect{10, 20, 30, 40}, 0);
  c->mask_bounds = ShortRect{10, 20, 30, 40};
  c->selection_active = 1;
  c->has_sel_rect = 0;
  c->selection_state.mask_selection = c->selection_state.pixel_mask = 1;
  apply_selection_draw_mode(2);  // painting kept inside the selection, the marquee shown
  ASSERT_TRUE(play("translate_selection dx 5 dy -3\n"));
  const ShortRect moved{7, 25, 27, 45};
  select_all(0);
  ASSERT_EQ(c->has_sel_rect, 1);
  ASSERT_EQ(mask_at(c, 100, 150), 0);
  const ShortRect whole{0, 0, c->height, c->width};
  for (int round = 0; round < 2; ++round) {
    undo_last_operation(false);
    EXPECT_EQ(mask_at(c, 25, 7), 0);
    EXPECT_EQ(mask_at(c, 100, 150), 0xFF);
    EXPECT_EQ(c->selection_active, 1);
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "round " << round;
    EXPECT_EQ(c->draw_restricted, 1) << "round " << round;
    EXPECT_GT(selection_outline_length(c), 0);
    uint8_t rectangular = 1;
    EXPECT_TRUE(canvas_has_selection(c, &rectangular));
    EXPECT_EQ(rectangular, 0) << "round " << round;
    ASSERT_TRUE(compute_operation_rect(c, &rectangular, nullptr, nullptr, nullptr, true));
    EXPECT_TRUE(same(c->operation_rect, moved)) << "round " << round;
    redo_last_operation();
    EXPECT_EQ(c->has_sel_rect, 1);
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "round " << round;
    EXPECT_EQ(c->draw_restricted, 1) << "round " << round;
    EXPECT_TRUE(same(c->selection_state.marquee, whole));
    EXPECT_EQ(mask_at(c, 100, 150), 0);
  }
}

// A path selection that Select All replaced: taken back, the path is the selection with its
// marquee; done again, the whole canvas is selected with its marquee shown, its rectangle path
// given back.
TEST_F(MarqueeInWindow, RedoOfSelectAllOverAPathShowsTheMarqueeOfTheWholeCanvas) {
  select_none(c);
  select_rectangle_path(c, 20, 10, 30, 20);
  ASSERT_EQ(c->selection_state.marquee_shown, 1);
  select_all(0);
  ASSERT_EQ(c->has_sel_rect, 1);
  const ShortRect whole{0, 0, c->height, c->width};
  for (int round = 0; round < 2; ++round) {
    undo_last_operation(false);
    EXPECT_FALSE(list_head_empty(c->frisket_list)) << "round " << round;
    EXPECT_EQ(c->has_sel_rect, 0) << "round " << round;
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "round " << round;
    EXPECT_EQ(c->draw_restricted, 1) << "round " << round;
    redo_last_operation();
    EXPECT_FALSE(list_head_empty(c->frisket_list)) << "round " << round;
    EXPECT_EQ(c->has_sel_rect, 1) << "round " << round;
    EXPECT_TRUE(canvas_has_selection(c, nullptr)) << "round " << round;
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "round " << round;
    EXPECT_EQ(c->draw_restricted, 1) << "round " << round;
    EXPECT_TRUE(same(c->selection_state.marquee, whole)) << "round " << round;
  }
}

// A rectangle selection that a paste switched off (kept for a reselect, its marquee hidden), then
// Select All: taken back, no selection is in force; done again, the whole canvas is selected, in
// the mask and in its marquee, not the rectangle switched off before; and so on however often.
// The rectangle as the selection tools leave it (a frisket drawn into the mask) and as a played
// rectangle selection leaves it (made from a rectangle shape turned into the selection).
TEST_F(MarqueeInWindow, RedoOfSelectAllAfterADroppedRectangleSelectsTheWholeCanvas) {
  for (const bool frisket : {true, false}) {
    SCOPED_TRACE(frisket ? "frisket" : "played rectangle shape");
    select_none(c);
    if (frisket) {
      select_rectangle_path(c, 20, 30, 60, 90);
    } else {
      ASSERT_TRUE(play("rectangle_selection top 30 left 20 bottom 120 right 80\n"));
    }
    select_none(c);
    ASSERT_FALSE(canvas_has_selection(c, nullptr));
    select_all(0);
    const ShortRect whole{0, 0, c->height, c->width};
    ASSERT_TRUE(same(c->selection_state.marquee, whole));
    for (int round = 0; round < 2; ++round) {
      undo_last_operation(false);
      EXPECT_FALSE(canvas_has_selection(c, nullptr)) << "round " << round;
      EXPECT_EQ(c->selection_state.marquee_shown, 0) << "round " << round;
      redo_last_operation();
      EXPECT_TRUE(canvas_has_selection(c, nullptr)) << "round " << round;
      EXPECT_EQ(c->selection_state.marquee_shown, 1) << "round " << round;
      EXPECT_TRUE(same(c->selection_state.marquee, whole)) << "round " << round;
      EXPECT_EQ(mask_at(c, 5, 5), 0) << "round " << round;
      EXPECT_EQ(mask_at(c, 150, 100), 0) << "round " << round;
      EXPECT_TRUE(same(outline_bounds(c), whole)) << "round " << round;
    }
  }
}

// A played rectangle selection that replaces the selection is the rectangle selection, mapped
// into the window; one that adds to the selection leaves none.
TEST_F(MarqueeInWindow, APlayedRectangleSelectionIsKeptOnlyWhenItReplacesTheSelection) {
  c->has_sel_rect = 0;
  c->op_rect_window = ShortRect{};
  ASSERT_TRUE(play("rectangle_selection top 5 left 6 bottom 20 right 30\n"));
  EXPECT_EQ(c->has_sel_rect, 1);
  EXPECT_TRUE(same(c->selection_state.marquee, ShortRect{5, 6, 20, 30}));
  EXPECT_FALSE(tbx_rect_is_empty(&c->op_rect_window));
  ASSERT_TRUE(play("rectangle_selection top 1 left 2 bottom 8 right 9 style 1\n"));
  EXPECT_EQ(c->has_sel_rect, 0);
}

TEST_F(MarqueeInWindow, TheMenuSwitchIsRecordedAndAPlayedBackSwitchIsRecordedAgain) {
  show_marquee(c, true);
  recording.bytes.clear();
  set_marquee_visible_recorded(area, false);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 29, 0, 1, 0, 0, 0, 8}));
  recording.bytes.clear();
  ASSERT_TRUE(play("show_marquee\n"));
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 29, 0, 0, 0, 0, 0, 8}));
}

}  // namespace
