// The stroke designer's card list: cards collected in the fixed order of the brush-control
// palettes, reordered by drag steps, their order and the current card kept through the saved
// state, and dimmed when nothing on them can be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RarozOda/brush_creator_state.h"
#include "RarozOda/views/BLVerticalTab.h"
#include "RarozOda/views/brush_control_cards.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/score_card_object.h"

namespace {

class CardList : public ::testing::Test {
 protected:
  void TearDown() override {
    for (score_card_object* card : made) delete card;  // each takes itself out of the list
    score_card_list().resize(saved_size);
    brush_control_current_card() = BrushControlCurrentCard{};
  }
  void SetUp() override {
    saved_size = score_card_list().size();
    brush_control_current_card() = BrushControlCurrentCard{};
  }
  score_card_object* MakeCard(int16_t number) {
    auto* card = new score_card_object(number, nullptr, 40);
    card->card_index = number;
    auto& list = score_card_list();
    if (list.size() <= static_cast<size_t>(number)) list.resize(static_cast<size_t>(number) + 1, nullptr);
    list[static_cast<size_t>(number)] = card;
    made.push_back(card);
    return card;
  }
  static push_btn_object* AddButton(score_card_object* card, bool disabled) {
    static const unsigned char kLabel[] = {2, 'O', 'K'};
    auto* button = new push_btn_object(1, nullptr, ShortRect{0, 0, 20, 40}, kLabel);
    button->disabled = disabled ? 1 : 0;
    queue_append(card->members, button);
    return button;
  }
  static std::vector<int16_t> Ids(const BLVerticalTab& list) {
    std::vector<int16_t> ids;
    for (const score_card_object* card : list.cards) ids.push_back(brush_control_card_id(card));
    return ids;
  }
  std::vector<score_card_object*> made;
  size_t saved_size = 0;
};

TEST_F(CardList, CardsComeInTheBrushControlOrderAndTheFirstBecomesCurrent) {
  // Made in another order than the table's; palette 5 is not a brush-control palette.
  MakeCard(46);
  MakeCard(5);
  score_card_object* size = MakeCard(12);
  BLVerticalTab list(ShortRect{0, 0, 200, 150}, nullptr);
  EXPECT_EQ(Ids(list), (std::vector<int16_t>{12, 46}));
  EXPECT_EQ(brush_control_current_card().id, 12);
  EXPECT_EQ(brush_control_current_card().card, size);
}

TEST_F(CardList, DraggingTheFirstCardDownThreeRowsMovesTheOthersUpOnePlace) {
  for (int16_t id : {24, 12, 13, 25, 14}) MakeCard(id);
  BLVerticalTab list(ShortRect{10, 0, 200, 150}, nullptr);
  // The drag steps one row at a time, as the pointer crosses the rows.
  int32_t v = list.RowAt(10 + 2);
  for (int16_t pointer : {10 + 20, 10 + 36, 10 + 52}) {
    const int32_t to = list.RowAt(pointer);
    ASSERT_TRUE(list.SwapCards(v, to));
    v = to;
  }
  EXPECT_EQ(Ids(list), (std::vector<int16_t>{12, 13, 25, 24, 14}));
  // Rows past either end are ignored.
  EXPECT_FALSE(list.SwapCards(4, 5));
  EXPECT_FALSE(list.SwapCards(0, -1));
  // Just above the list truncates to row 0.
  EXPECT_EQ(list.RowAt(10 - 5), 0);
}

TEST_F(CardList, SavingKeepsTheFirstTwentyAndRestoringPutsThemBackBeforeTheRest) {
  // 21 brush-control cards exist; four more palettes (not in the table) have none.
  for (int16_t id : kBrushControlPaletteOrder) MakeCard(id);
  BLVerticalTab list(ShortRect{0, 0, 400, 150}, nullptr);
  ASSERT_EQ(list.cards.size(), 21u);
  // The artist reversed the list and chose card 38.
  std::reverse(list.cards.begin(), list.cards.end());
  list.ChooseCard(6);
  const std::vector<int16_t> arranged = Ids(list);
  ASSERT_EQ(brush_control_current_card().id, arranged[6]);

  BrushCreatorState record{};
  list.SaveCardOrder(record);
  EXPECT_EQ(read_state_i32(record, BrushCreatorStateLayout::kCardCount), 20);
  EXPECT_EQ(read_state_i32(record, BrushCreatorStateLayout::kCurrentCard), arranged[6]);

  // After a restart the list is collected in the table's order again.
  brush_control_current_card() = BrushControlCurrentCard{};
  BLVerticalTab restored(ShortRect{0, 0, 400, 150}, nullptr);
  ASSERT_EQ(Ids(restored)[0], 24);
  restored.RestoreCardOrder(record);
  EXPECT_EQ(Ids(restored), arranged);
  EXPECT_EQ(brush_control_current_card().id, arranged[6]);
  EXPECT_EQ(brush_control_current_card().card, restored.cards[6]);
}

TEST_F(CardList, SavedIdentifiersWithoutACardLeaveThatPlaceAlone) {
  for (int16_t id : {24, 12, 13}) MakeCard(id);
  BLVerticalTab list(ShortRect{0, 0, 200, 150}, nullptr);
  BrushCreatorState record{};
  write_state_i32(record, BrushCreatorStateLayout::kCardCount, 3);
  write_state_i32(record, BrushCreatorStateLayout::kCardIds + 0, 13);
  write_state_i32(record, BrushCreatorStateLayout::kCardIds + 4, 99);  // a palette since removed
  write_state_i32(record, BrushCreatorStateLayout::kCardIds + 8, 24);
  list.RestoreCardOrder(record);
  EXPECT_EQ(Ids(list), (std::vector<int16_t>{13, 12, 24}));
}

TEST_F(CardList, ACardIsDimmedWhenNoneOfItsControlsCanBeUsed) {
  score_card_object* unused = MakeCard(21);
  AddButton(unused, true);
  AddButton(unused, true);
  score_card_object* partly = MakeCard(24);
  AddButton(partly, true);
  AddButton(partly, false);
  score_card_object* empty = MakeCard(12);
  EXPECT_TRUE(BLVerticalTab::IsCardDimmed(unused));
  EXPECT_FALSE(BLVerticalTab::IsCardDimmed(partly));
  EXPECT_TRUE(BLVerticalTab::IsCardDimmed(empty));
}

}  // namespace
