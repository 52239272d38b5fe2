// The cards of the palettes in the running program: every card that draws an options arrow in
// its title has a menu behind it, and a press on the Layers card's arrow pops the Layers
// palette's menu up there.
#include <gtest/gtest.h>

#include "app/dialogs/legacy_popup.h"
#include "commands/menu_item_refs.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "TbxEventRecord.h"

#include <vector>

namespace {

using e2e::ProgramRun;

TbxMenuHandle g_popped = nullptr;

int32_t note_the_menu(TbxMenuHandle menu, int16_t, int16_t, int16_t) {
  g_popped = menu;
  return 0;
}

}  // namespace

TEST_F(ProgramRun, EveryCardsOptionsArrowPopsItsPalettesMenuUp) {
  int cards_with_arrows = 0;
  std::vector<int16_t> without_menu;
  bool pressed = false;
  TbxMenuHandle layers_menu = nullptr;
  const bool done = run_steps({
      [&] {
        for (score_card_object* card : score_card_list()) {
          if (!card || card->options_menu_id == -1) continue;
          ++cards_with_arrows;
          if (!card_options_menu(card->options_menu_id)) without_menu.push_back(card->card_index);
        }
        score_card_object* layers = score_card_at(kLayersCard);
        if (!layers || layers->Hidden()) return false;
        layers_menu = palette_menu(layers->options_menu_id);
        const PopupMenuTracker saved = popup_menu_tracker();
        popup_menu_tracker() = note_the_menu;
        TbxEventRecord press{};
        press.what = kTbxMouseDown;
        press.where = ShortPoint{static_cast<int16_t>(layers->bounds.top + 5), static_cast<int16_t>(layers->bounds.right - 6)};
        pressed = layers->Click(&press);
        popup_menu_tracker() = saved;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_GT(cards_with_arrows, 0);
  EXPECT_TRUE(without_menu.empty()) << "card " << (without_menu.empty() ? 0 : without_menu.front()) << " has no menu";
  EXPECT_TRUE(pressed);
  EXPECT_NE(g_popped, nullptr);
  EXPECT_EQ(g_popped, layers_menu);
}
