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
    for (score_card_object* card : cards_) delete card;
    score_card_list().resize(saved_cards_);
    brush_control_bar() = nullptr;
    bars_list() = saved_bars_;
    for (PaletteRecord* p : {toolbox_, selector_, column_, home_})
      if (p != nullptr) dispose_palette(p);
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

}  // namespace
