// The palettes arranged around the brush creator: the Brush Selector Bar put away, the other
// palettes hidden, the Toolbox shown and lined up at the top of the document area, and the
// brush-control cards that the brush creator shows in its own column left where they are.
#include <gtest/gtest.h>

#include <vector>

#include "RarozOda/views/brush_control_cards.h"
#include "RarozOda/views/brush_creator_workspace.h"
#include "TbxWindowRecord.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_palettes.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_file_sandbox.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"

namespace {

class Workspace : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    saved_bars_ = bars_list();
    saved_cards_ = score_card_list().size();
    toolbox_ = new_palette_record(ShortPoint{300, 400}, ShortPoint{500, 460});
    selector_ = new_palette_record(ShortPoint{300, 600}, ShortPoint{340, 800});
    column_ = new_palette_record(ShortPoint{200, 900}, ShortPoint{400, 1100});
    home_ = new_palette_record(ShortPoint{500, 900}, ShortPoint{700, 1100});
    ASSERT_TRUE(toolbox_ && selector_ && column_ && home_);
    ASSERT_TRUE(toolbox_->window && selector_->window && column_->window && home_->window);
    bars_list() = {nullptr, toolbox_, selector_, nullptr};
    tbx_hide_window(toolbox_->window);
    tbx_show_window(selector_->window);
    tbx_show_window(column_->window);
    tbx_show_window(home_->window);
    brush_control_bar() = column_;
  }
  void TearDown() override {
    // Each card leaves the window that holds it, which would otherwise free it a second time.
    for (score_card_object* card : cards_) {
      queue_unlink(card);
      delete card;
    }
    score_card_list().resize(saved_cards_);
    brush_control_bar() = nullptr;
    bars_list() = saved_bars_;
    for (PaletteRecord* p : {toolbox_, selector_, column_, home_})
      if (p != nullptr) dispose_palette(p);
  }
  static int frame_width(PaletteRecord* p) {
    ShortRect frame{};
    tbx_window_screen_rect(p->window, kTbxStructureRect, &frame);
    return frame.right - frame.left;
  }
  score_card_object* Card(int16_t number, PaletteRecord* in) {
    auto* card = new score_card_object(number, in, 40);
    card->card_index = number;
    card->Show(true);
    auto& list = score_card_list();
    if (list.size() <= static_cast<size_t>(number)) list.resize(static_cast<size_t>(number) + 1, nullptr);
    list[static_cast<size_t>(number)] = card;
    cards_.push_back(card);
    return card;
  }

  std::vector<PaletteRecord*> saved_bars_;
  size_t saved_cards_ = 0;
  std::vector<score_card_object*> cards_;
  PaletteRecord* toolbox_ = nullptr;
  PaletteRecord* selector_ = nullptr;
  PaletteRecord* column_ = nullptr;
  PaletteRecord* home_ = nullptr;
};

TEST_F(Workspace, TheSelectorGoesTheToolboxLinesUpAndTheBrushCreatorsCardsStay) {
  score_card_object* in_column = Card(12, column_);  // the Size card, shown in the brush creator
  score_card_object* elsewhere = Card(13, home_);    // a brush-control card in its own window
  score_card_object* colours = Card(kKeptColoursPalette, home_);

  arrange_brush_creator_workspace();

  EXPECT_FALSE(selector_->window->visible);
  EXPECT_TRUE(toolbox_->window->visible);
  ShortRect area{}, frame{};
  document_area_rect(area);
  tbx_window_screen_rect(toolbox_->window, kTbxStructureRect, &frame);
  EXPECT_EQ(frame.top, area.top + 1);
  EXPECT_FALSE(in_column->Hidden());
  EXPECT_TRUE(elsewhere->Hidden());
  EXPECT_FALSE(colours->Hidden());
}

// The Colors and Tracker windows the arrangement keeps shown, stacked on one monitor; the
// brush creator's bar is left where it was.
class StackedWorkspace : public Workspace {
 protected:
  struct Frames {
    ShortRect area, toolbox, colours, tracker, bar_before, bar_after;
  };
  Frames ArrangeOn(ShortRect monitor) {
    PaletteRecord* tracker_window = new_palette_record(ShortPoint{350, 300}, ShortPoint{550, 500});
    EXPECT_TRUE(tracker_window != nullptr && tracker_window->window != nullptr);
    Frames f{};
    if (tracker_window == nullptr || tracker_window->window == nullptr) return f;
    Card(12, column_);
    Card(kKeptColoursPalette, home_);
    Card(kKeptTrackerPalette, tracker_window);
    tbx_window_screen_rect(column_->window, kTbxStructureRect, &f.bar_before);
    // The fixture's bars are card windows of the table; the program's are not.
    unregister_palette_window(toolbox_);
    unregister_palette_window(selector_);
    ScreenGeometry& screens = get_screen_geometry();
    const ScreenGeometry saved = screens;
    screens.monitors = {monitor};
    screens.primary_monitor_index = 0;

    arrange_brush_creator_workspace();
    screens = saved;

    document_area_rect(f.area);
    tbx_window_screen_rect(toolbox_->window, kTbxStructureRect, &f.toolbox);
    tbx_window_screen_rect(home_->window, kTbxStructureRect, &f.colours);
    tbx_window_screen_rect(tracker_window->window, kTbxStructureRect, &f.tracker);
    tbx_window_screen_rect(column_->window, kTbxStructureRect, &f.bar_after);
    queue_unlink(cards_.back());
    delete cards_.back();
    cards_.pop_back();
    dispose_palette(tracker_window);
    return f;
  }
};

TEST_F(StackedWorkspace, TheWindowsLeftShownStackUpBesideTheToolboxAndTheBrushCreatorsBarStays) {
  // One monitor with room for both windows in one column.
  const Frames f = ArrangeOn(ShortRect{0, 0, 1000, 1600});
  EXPECT_EQ(f.colours.left, f.toolbox.right + 1);
  EXPECT_EQ(f.colours.top, f.area.top + 1);
  EXPECT_EQ(f.tracker.left, f.colours.left);
  EXPECT_EQ(f.tracker.top, f.colours.bottom + 1);
  EXPECT_EQ(f.bar_after.left, f.bar_before.left);
  EXPECT_EQ(f.bar_after.top, f.bar_before.top);
}

TEST_F(StackedWorkspace, AColumnWithNoRoomLeftOfTheMonitorsRightEdgeKeepsToThatEdge) {
  // The monitor ends before the windows beside the Toolbox would: as at 800x600, where the brush
  // creator takes the whole width.
  const int16_t toolbox_width = static_cast<int16_t>(frame_width(toolbox_));
  const auto right = static_cast<int16_t>(toolbox_width + frame_width(home_) - 20);
  const Frames f = ArrangeOn(ShortRect{0, 0, 1000, right});
  for (const ShortRect& w : {f.colours, f.tracker}) {
    EXPECT_EQ(w.right, right);
    EXPECT_GE(w.left, 0);
  }
  EXPECT_EQ(f.colours.top, f.area.top + 1);
  EXPECT_EQ(f.tracker.top, f.colours.bottom + 1);
}

// The brush creator takes every brush-control card out of its window; a window left empty is
// put away as the palette commands put a palette away, so that what its handler record says
// (read by the Window menu, a group hide and a stored layout) is what the screen shows.
class Gathering : public Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    Card(12, home_);
    Card(13, home_);
    set_palettes_hidden_flag(0);
  }
  void TearDown() override {
    gather_brush_control_palettes(false);
    set_palettes_hidden_flag(0);
    Workspace::TearDown();
  }
  WindowHandlerRecord& Home() const { return *home_->handlers; }
};

TEST_F(Gathering, TheEmptiedWindowIsRecordedHiddenAndShownAgainOnRelease) {
  Home().savedVisible = 0;
  gather_brush_control_palettes(true);
  EXPECT_FALSE(home_->window->visible);
  EXPECT_EQ(home_->shown, 0);
  EXPECT_EQ(Home().shown, 0);
  EXPECT_EQ(Home().savedVisible, 0);

  // Hiding the palettes as a group and showing them again leaves the empty window out.
  toggle_hide_palettes();
  toggle_hide_palettes();
  EXPECT_FALSE(home_->window->visible);

  gather_brush_control_palettes(false);
  EXPECT_TRUE(home_->window->visible);
  EXPECT_EQ(home_->shown, 1);
  EXPECT_EQ(Home().shown, 1);
  EXPECT_EQ(Home().savedVisible, 0);
}

TEST_F(Gathering, AWindowTheGroupHidBeforeDoesNotComeBackEmptyWithTheGroup) {
  toggle_hide_palettes();
  ASSERT_FALSE(home_->window->visible);
  ASSERT_EQ(Home().savedVisible, 1);
  gather_brush_control_palettes(true);
  toggle_hide_palettes();
  EXPECT_FALSE(home_->window->visible);

  // Back with its cards, it is a window the group hid, as before.
  gather_brush_control_palettes(false);
  EXPECT_FALSE(home_->window->visible);
  EXPECT_EQ(Home().savedVisible, 1);
}

TEST_F(Gathering, AWindowReleasedWhileThePalettesAreHiddenComesBackWithThem) {
  gather_brush_control_palettes(true);
  toggle_hide_palettes();
  gather_brush_control_palettes(false);
  EXPECT_FALSE(home_->window->visible);
  EXPECT_EQ(Home().shown, 0);
  toggle_hide_palettes();
  EXPECT_TRUE(home_->window->visible);
}

// The bar lies in the brush creator's column and a card wider than the column is cut at its
// right edge; opening or closing the card from its title sizes the bar to the card again, and
// the bar must stay within the column all the same.
TEST_F(Gathering, TheBarStaysWithinItsColumnWhenItsCardOpensOrClosesFromItsTitle) {
  make_palette_frameless(column_);
  score_card_object* card = score_card_at(12);
  ASSERT_NE(card, nullptr);
  card->content_width = 208;
  brush_control_column() = ShortRect{200, 900, 400, 1100};
  gather_brush_control_palettes(true);
  ASSERT_EQ(card->palette, column_);
  place_brush_control_bar();
  ASSERT_EQ(frame_width(column_), 200);
  for (const bool close : {true, false}) {
    close ? card->Close(true) : card->Open(true);
    EXPECT_EQ(frame_width(column_), 200) << (close ? "closed" : "opened");
    ShortRect frame{};
    tbx_window_screen_rect(column_->window, kTbxStructureRect, &frame);
    EXPECT_EQ(frame.left, 900);
    EXPECT_EQ(frame.top, 200);
  }
  brush_control_column() = ShortRect{};
}

}  // namespace
