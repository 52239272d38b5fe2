// The Selection List palette in the running program: made at start-up and hidden, listing the
// paths of the user's library (a new user's copy of the shipped one), the Window menu's command
// shows it with its list and hides it again, and the palette menu's two commands switch the list
// between rows and thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layer_canvas.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/score_card_object.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "palettes/small_pixmap.h"
#include "program_run.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;

TEST_F(ProgramRun, TheWindowMenuShowsAndHidesTheSelectionListAndItsMenuSwitchesTheView) {
  bool made = false, hidden_at_start = false, shown = false, hidden_again = false, has_list = false;
  int16_t view_after_list = 0, view_after_thumbnails = 0;
  bool came_up = false, library_open = false;
  std::vector<std::string> paths;
  size_t with_thumbnails = 0;
  uint32_t circle_middle = 0, circle_corner = 0;
  run_until_up(
      [&](HWND) {
        // The start opened the user's default library for the list.
        library_open = selection_library_res_file() != -1 && selection_library_name()[0] > 0;
        PaletteRecord* palette = palette_at_index(kSelectionListPalette);
        made = palette && palette->window;
        if (!made) return;
        hidden_at_start = !palette->window->visible;
        e2e::command("MenuWindow|S_H_Selection_Portfolio");
        shown = palette->window->visible;
        CSelectionBuddy* list = find_selection_list_buddy();
        has_list = list != nullptr;
        for (int32_t i = 0; list && i < list->ItemCount(); ++i) {
          const CSelectionListItem& item = *list->Item(i);
          paths.emplace_back(reinterpret_cast<const char*>(item.name + 1), item.name[0]);
          with_thumbnails += item.icon ? 1 : 0;
          if (paths.back() == "Circle" && item.icon) {
            circle_middle = small_pixmap_pixels(item.icon)[15 * kThumbnailSide + 15];
            circle_corner = small_pixmap_pixels(item.icon)[0];
          }
        }
        e2e::command("MenuSelectionsPal|List_Selection");
        if (list) view_after_list = list->Mode();
        e2e::command("MenuSelectionsPal|Thumbnails_Sel");
        if (list) view_after_thumbnails = list->Mode();
        e2e::command("MenuWindow|S_H_Selection_Portfolio");
        hidden_again = !palette->window->visible;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(library_open);
  ASSERT_TRUE(made);
  EXPECT_TRUE(hidden_at_start);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(has_list);
  // A new user's library is a copy of the shipped one, with its paths and their thumbnails.
  EXPECT_EQ(paths.size(), 10u);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "Circle"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "Star"), paths.end());
  EXPECT_EQ(with_thumbnails, paths.size());
  EXPECT_EQ(circle_middle, kThumbnailInk);
  EXPECT_EQ(circle_corner, kThumbnailPaper);
  EXPECT_EQ(view_after_list, kSelectionListView);
  EXPECT_EQ(view_after_thumbnails, kSelectionThumbnailView);
  EXPECT_TRUE(hidden_again);
}

// The Channels palette comes up as a closed card below the Layers card, with its list, and the
// Window menu's command hides its card and shows it again.
TEST_F(ProgramRun, TheWindowMenuHidesAndShowsTheChannelsCardWithItsList) {
  bool came_up = false, shown_at_start = false, closed_at_start = false, hidden = false, shown_again = false;
  bool has_list = false, beside_layers = false;
  run_until_up(
      [&](HWND) {
        score_card_object* card = score_card_at(kChannelsPalette);
        if (!card || !card->palette || !card->palette->window) return;
        shown_at_start = !card->Hidden() && card->palette->window->visible;
        closed_at_start = card->closed;
        const score_card_object* layers = score_card_at(30);
        beside_layers = layers && layers->palette == card->palette;
        e2e::command("MenuWindow|ShowHide_Channels");
        hidden = card->Hidden();
        e2e::command("MenuWindow|ShowHide_Channels");
        shown_again = !card->Hidden() && card->palette->window->visible;
        has_list = find_channels_list() != nullptr;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(shown_at_start);
  EXPECT_TRUE(closed_at_start);
  EXPECT_TRUE(beside_layers);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(shown_again);
  EXPECT_TRUE(has_list);
}

}  // namespace
