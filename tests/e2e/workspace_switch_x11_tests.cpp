// A switch of workspace through the whole program on the X11 backend, as a person makes it from
// the Workspace menu: the program goes on running in the new workspace, its name is checked in
// the menu, the brush library's category list, the image portfolio and the palettes are the new
// workspace's (a palette that had been dragged off every monitor is back on the screen, below the
// menu bar and the docked bars), and the old workspace's file was saved. The screen after the
// switch is written as a PNG file for people to look at.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/custom/custom_palettes.h"
#include "content/image_portfolio.h"
#include "content/papers/paper_selector.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "files/file_paths.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_list.h"
#include "palettes/top_bar_docking.h"
#include "palettes/score_card_object.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

std::string checked_workspace(CWorkspaceManager* manager) {
  TbxMenuHandle menu = manager->WorkspaceMenu();
  if (!menu) return {};
  for (int16_t i = static_cast<int16_t>(manager->FixedItemCount() + 1); i <= tbx_count_menu_items(menu); ++i) {
    if (tbx_get_menu_item_mark(menu, i) != kTbxCheckMark) continue;
    unsigned char t[256] = {};
    tbx_get_menu_item_text(menu, i, t);
    return text_of(t);
  }
  return {};
}

PaletteRecord* first_shown_palette() {
  for (PaletteRecord* palette : palette_list())
    if (palette && palette->window && palette->window->visible) return palette;
  return nullptr;
}

ShortRect frame_of(TbxWindowRecord* window) {
  ShortRect frame{};
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  return frame;
}

bool on_some_monitor(TbxWindowRecord* window) {
  const ShortRect frame = frame_of(window);
  return frame.right > 0 && frame.bottom > 0 && frame.left < 4000 && frame.top < 4000;
}

// The custom palettes as a person finds them: each name with whether its window shows.
std::vector<std::string> custom_palettes_shown() {
  std::vector<std::string> shown;
  for (score_card_object* card : custom_palette_cards()) {
    const bool visible = card->palette && card->palette->window && card->palette->window->visible;
    shown.push_back(text_of(card->control_name) + (visible ? "" : " (hidden)"));
  }
  return shown;
}

class WorkspaceSwitchX11 : public ProgramRun {};

TEST_F(WorkspaceSwitchX11, TheProgramGoesOnInTheNewWorkspaceWithItsBrushesAndPalettes) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  bool switched = false, again = false;
  std::string before_name, checked, old_file;
  std::string category_before, category_after, library_before, library_after;
  int32_t categories_after = 0;
  // The workspace's papers group against the catalogue it is made from.
  uint32_t papers_in_group = 0;
  int32_t papers_in_catalogue = -1;
  std::string first_paper_shown, first_paper_listed;
  std::string portfolio_after;
  std::vector<std::string> custom_before, custom_after, custom_back;
  bool palette_moved_off = false, palette_back = false;
  ShortRect palette_frame{}, menu_bar{}, screen_rect{};
  int16_t bars_bottom = 0;
  plat::test::RgbImage screen;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    CWorkspaceManager* manager = CWorkspaceManager::Instance();
    switch (step++) {
      case 0:
        return;
      case 1: {
        before_name = manager->GetCurrentName().Bytes();
        library_before = text_of(current_brush_library_name);
        category_before = text_of(current_category_name);
        manager->CreateWorkspace(TQZStringUTF8("Studio"), TQZStringUTF8());
        // A custom palette made here, and one the new workspace keeps in its own file.
        new_custom_palette(ShortRect{200, 300, 264, 500}, -1, reinterpret_cast<const unsigned char*>("\x04Mine"), 64, true);
        custom_before = custom_palettes_shown();
        {
          const std::string folder = manager->GetWorkspaceFilePath();
          const std::string studio = folder.substr(0, folder.rfind('/', folder.rfind('/') - 1)) + "/Studio/";
          std::ofstream(studio + "CustomPalettes.pal", std::ios::binary) << "<card>47,64,Studio Tools</card>\r\r";
        }
        if (PaletteRecord* palette = first_shown_palette()) {
          tbx_move_window_frame(palette->window, -6000, -6000);
          palette_moved_off = !on_some_monitor(palette->window);
        }
        switched = manager->SwitchWorkspace(TQZStringUTF8("Studio"), true);
        return;
      }
      case 2:
        return;  // the palettes redraw
      case 3: {
        checked = checked_workspace(manager);
        library_after = text_of(current_brush_library_name);
        category_after = text_of(current_category_name);
        custom_after = custom_palettes_shown();
        if (CBrushCategorySelector* categories = brush_category_selector_slot()) categories_after = categories->cell_count;
        if (CWSMElement* papers = manager->GetRootElement()->Find("papers", "")) {
          papers_in_group = papers->GetChildCount();
          papers_in_catalogue = paper_catalog_selector()->cell_count;
          if (papers_in_group > 0) first_paper_shown = papers->GetChild(0)->GetKey();
          if (papers_in_catalogue > 0) {
            const unsigned char* first = paper_catalog_selector()->GetCellName(0);
            first_paper_listed.assign(reinterpret_cast<const char*>(first + 1), first[0]);
          }
        }
        {
          const ImagePortfolioState& images = image_portfolio_state();
          TQZStringUTF8 where;
          if (path_from_folder_and_name(where, images.volume, images.folder_id, images.library_name)) portfolio_after = where.Bytes();
        }
        PaletteRecord* palette = first_shown_palette();
        palette_back = palette && on_some_monitor(palette->window);
        if (palette) palette_frame = frame_of(palette->window);
        menu_bar = tbx::menu_bar_rect();
        // A Brush Selector that floats below the bar on a narrower screen is a palette, not a
        // docked bar, and lies at the right, away from where palettes are put back.
        for (size_t which : {kPropertyBar, kBrushSelectorBar})
          if (PaletteRecord* bar = bars_list()[which];
              bar && bar->window && bar->window->visible &&
              (which == kPropertyBar ? property_bar_docked() : brush_selector_docked()))
            bars_bottom = std::max<int16_t>(bars_bottom, frame_of(bar->window).bottom);
        screen_rect = tbx_screen_port()->portRect;
        RECT whole{};
        GetWindowRect(main, &whole);
        screen = x_screen(probe, whole);
        const std::string folder = manager->GetWorkspaceFilePath();
        old_file = folder.substr(0, folder.rfind("/Studio/")) + "/" + before_name + "/Workspace.xml";
        // Back to where the run began, so that the user's next start is as before.
        again = manager->SwitchWorkspace(TQZStringUTF8(before_name), true);
        custom_back = custom_palettes_shown();
        return;
      }
      default:
        step = 99;
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_TRUE(switched);
  EXPECT_TRUE(again);
  EXPECT_EQ(checked, "Studio");
  EXPECT_TRUE(fs::exists(old_file)) << old_file;
  EXPECT_EQ(library_after, library_before);
  EXPECT_EQ(category_after, category_before);
  EXPECT_GT(categories_after, 0);
  // The selectors and their catalogues were made again: the new workspace's papers group lists
  // its library whole, in the catalogue's order.
  EXPECT_GT(papers_in_catalogue, 0);
  EXPECT_EQ(papers_in_group, static_cast<uint32_t>(papers_in_catalogue));
  EXPECT_EQ(first_paper_shown, first_paper_listed);
  // The image portfolio is the new workspace's own library.
  EXPECT_NE(portfolio_after.find("/Studio/"), std::string::npos) << portfolio_after;
  // The custom palettes are the workspace's: the old ones go, the new one's show, and each comes
  // back once with its workspace.
  EXPECT_EQ(custom_before, std::vector<std::string>{"Mine"});
  EXPECT_EQ(custom_after, std::vector<std::string>{"Studio Tools"});
  EXPECT_EQ(custom_back, std::vector<std::string>{"Mine"});
  EXPECT_TRUE(palette_moved_off);
  EXPECT_TRUE(palette_back);
  // The palette put back is whole on the screen, below the menu bar and the docked bars, its
  // title bar free.
  ASSERT_FALSE(tbx_rect_is_empty(&menu_bar));
  EXPECT_GE(palette_frame.top, menu_bar.bottom);
  EXPECT_GT(bars_bottom, menu_bar.bottom);
  EXPECT_GE(palette_frame.top, bars_bottom);
  EXPECT_GE(palette_frame.left, screen_rect.left);
  EXPECT_LE(palette_frame.bottom, screen_rect.bottom);
  EXPECT_LE(palette_frame.right, screen_rect.right);
  ASSERT_FALSE(screen.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "workspace_switch_x11.png", screen));
}

}  // namespace
