// The Selection List palette: its window made from the program's palette resource and shown by
// the Window menu's command, listing the open library's paths with their thumbnails; a click on a
// path makes it the current library path, the list and thumbnail views, the scroll values, the
// preview of the chosen path and the drop rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "desktop.h"
#include "frisket_squares.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "palette_bar_click.h"
#include "port_pixels.h"
#include "program_alerts.h"
#include "selection/library/library_choice.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "TbxWindowRecord.h"

namespace {

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The "Current Selection" field that names the chosen path.
const text_object* current_selection_field() {
  for (palette_obj* o = next_bound_control(nullptr, kSelectionPreviewControl); o;
       o = next_bound_control(o, kSelectionPreviewControl))
    if (auto* field = dynamic_cast<const text_object*>(o)) return field;
  return nullptr;
}

class SelectionListPalette : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    ASSERT_TRUE(program_.open());
    register_selection_list_areas();
    folder_ = tbxtest::test_folder("selection-list");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
  }
  void TearDown() override {
    close_selection_list_palette();
    ContentsManager::Instance()->SelectionLibrary().Close();
    current_path_id = 0;
    current_path_name[0] = 0;
    clear_control_bindings();
  }
  // Paths named "Path 1" ... in a new library, each a rectangle as wide as its number.
  void store_paths(const char* library, int count) {
    for (int i = 1; i <= count; ++i) {
      TbxHandle image = seltest::rect_image(0, 0, 2 + 2 * i, 10);
      unsigned char name[256] = {};
      const std::string text = "Path " + std::to_string(i);
      name[0] = static_cast<unsigned char>(text.size());
      std::memcpy(name + 1, text.data(), text.size());
      ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr(library), volume_, folder_id_, name, image));
      tbx_free_handle(image);
    }
  }
  TbxEventRecord press(ShortPoint where) const {
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.where = where;
    return e;
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(SelectionListPalette, TheWindowListsTheLibrarysPathsAndAClickMakesOneTheCurrentPath) {
  // Before start-up made it there is no list, and every routine does nothing.
  EXPECT_EQ(find_selection_list_buddy(), nullptr);
  TbxWindowRecord* window = nullptr;
  ShortRect target{};
  EXPECT_FALSE(selection_list_target_area(&window, &target));
  int32_t minimum = 1, maximum = 1, value = 1, visible = 1;
  selection_list_scroll_info(&minimum, &maximum, &value, &visible);
  EXPECT_EQ(maximum + value + visible, 0);

  store_paths("Paths.lib", 3);
  ASSERT_TRUE(open_selection_list_palette());
  PaletteRecord* palette = palette_at_index(kSelectionListPalette);
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->window, nullptr);
  EXPECT_FALSE(palette->window->visible);
  CSelectionBuddy* list = find_selection_list_buddy();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ItemCount(), 0);  // no library open yet
  // Opening the library lists its paths at once.
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Paths.lib"), volume_, folder_id_));
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(text_of(list->ItemName(0)), "Path 1");
  EXPECT_EQ(text_of(list->ItemName(2)), "Path 3");
  EXPECT_EQ(list->Selection(), 1);

  // The Window menu's command shows the window.
  toggle_palette(kSelectionListPalette);
  ASSERT_TRUE(palette->window->visible);
  ASSERT_TRUE(selection_list_target_area(&window, &target));
  EXPECT_EQ(window, palette->window);
  // Five cells a line sharing their edges, and at the right the scroll bar's strip.
  EXPECT_EQ(target.right - target.left, 186);
  EXPECT_EQ(target.bottom - target.top, 140);

  // Thumbnails five to a line: a click on the second makes its path the current one.
  const ShortRect second = list->ItemRect(target, 1);
  ASSERT_FALSE(tbx_empty_rect(second));
  TbxEventRecord e = press(ShortPoint{static_cast<int16_t>(second.top + 17), static_cast<int16_t>(second.left + 17)});
  palette_window_click(palette->handlers, &e);
  EXPECT_EQ(list->Selection(), 2);
  EXPECT_EQ(current_path_id, list->Item(1)->id);
  EXPECT_EQ(text_of(current_path_name), "Path 2");
  // Its name shows in the "Current Selection" field.
  const text_object* field = current_selection_field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(text_of(field->control_name), "Path 2");
  // Every cell is framed in grey; the chosen one shows the highlight round its thumbnail, the
  // others white; the rectangle's ink is black.
  redraw_palette_rect(palette, nullptr, 0);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, second.left, second.top), 0x999999u);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, second.left + 1, second.top + 1), highlight_color_packed());
  const ShortRect first = list->ItemRect(target, 0);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, first.left + 1, first.top + 1), 0xFFFFFFu);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, second.left + 17, second.top + 17), 0x000000u);
  // Past the last path a click chooses nothing.
  const ShortRect last = list->ItemRect(target, 2);
  e = press(ShortPoint{static_cast<int16_t>(last.top + 5), static_cast<int16_t>(last.right + 5)});
  palette_window_click(palette->handlers, &e);
  EXPECT_EQ(list->Selection(), 2);

  // The preview shows the chosen path's thumbnail in a grey frame.
  auto* preview = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kSelectionPreviewControl));
  ASSERT_NE(preview, nullptr);
  tbx_set_current_port(&palette->window->port);
  EXPECT_EQ(draw_selection_list_preview(preview), 1);
  const ShortRect frame = preview->content_rect;
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, frame.left, frame.top), 0x999999u);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, frame.left + 16, frame.top + 16), 0x000000u);

  // One line of thumbnails; as rows the list has three lines, the chosen one first in view.
  selection_list_scroll_info(&minimum, &maximum, &value, &visible);
  EXPECT_EQ(maximum, 1);
  EXPECT_EQ(visible, 4);
  set_selection_list_view(kSelectionListView);
  EXPECT_EQ(list->Mode(), kSelectionListView);
  selection_list_scroll_info(&minimum, &maximum, &value, &visible);
  EXPECT_EQ(maximum, 3);
  EXPECT_EQ(value, 0);  // all three fit: nothing to scroll
  // Rows follow each other every 24 pixels; the strip of the scroll bar holds no row.
  EXPECT_EQ(list->ItemAt(target, ShortPoint{static_cast<int16_t>(target.top + 2 * 24 + 3),
                                             static_cast<int16_t>(target.left + 100)}), 2);
  EXPECT_EQ(list->ItemAt(target, ShortPoint{static_cast<int16_t>(target.top + 5),
                                             static_cast<int16_t>(target.right - 3)}), -1);
}

// The library is open before the palette is made (as at start-up): the path chosen at first,
// the first, is named in the "Current Selection" field beside its thumbnail.
TEST_F(SelectionListPalette, ThePathChosenWhenThePaletteIsMadeIsNamedBesideItsThumbnail) {
  store_paths("Paths.lib", 3);
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Paths.lib"), volume_, folder_id_));
  ASSERT_TRUE(open_selection_list_palette());
  CSelectionBuddy* list = find_selection_list_buddy();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->Selection(), 1);
  const text_object* field = current_selection_field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(text_of(field->control_name), "Path 1");
}

TEST_F(SelectionListPalette, ALongListScrollsWithinItsLinesAndAPathWithoutThumbnailIsNotListed) {
  store_paths("Long.lib", 12);
  // One path loses its thumbnail while the library is open (opening would make it again).
  ASSERT_TRUE(open_selection_list_palette());
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Long.lib"), volume_, folder_id_));
  CSelectionBuddy* list = find_selection_list_buddy();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 12);
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(selection_library_res_file());
  TbxHandle thumbnail = tbx_find_resource_in_current_file(kThumbnailResourceType, list->Item(4)->id);
  ASSERT_NE(thumbnail, nullptr);
  tbx_detach_resource(thumbnail);
  tbx_free_handle(thumbnail);
  tbx_select_resource_file(saved);
  refresh_selection_list();
  ASSERT_EQ(list->ItemCount(), 11);
  EXPECT_EQ(text_of(list->ItemName(4)), "Path 6");

  set_selection_list_view(kSelectionListView);
  int32_t minimum = 0, maximum = 0, value = 0, visible = 0;
  selection_list_scroll_info(&minimum, &maximum, &value, &visible);
  EXPECT_EQ(maximum, 11);
  EXPECT_EQ(visible, 5);
  // The first visible line stays where the last lines fill the view.
  list->SetFirstRow(20);
  EXPECT_EQ(list->FirstRow(), 6);
  list->SetFirstRow(-3);
  EXPECT_EQ(list->FirstRow(), 0);
  // Back to thumbnails the chosen path's line comes first (here the first line).
  set_selection_list_view(kSelectionThumbnailView);
  EXPECT_EQ(list->FirstRow(), 0);
  selection_list_scroll_info(&minimum, &maximum, &value, &visible);
  EXPECT_EQ(maximum, 3);
}

// The scroll bar's page step is the smaller of half its range and the lines in view (at least
// 2); the arrows move by a line, and nothing moves past either end.
TEST_F(SelectionListPalette, TheScrollBarPagesByTheLinesInViewAndStopsAtTheEnds) {
  store_paths("Scroll.lib", 12);
  ASSERT_TRUE(open_selection_list_palette());
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Scroll.lib"), volume_, folder_id_));
  PaletteRecord* palette = palette_at_index(kSelectionListPalette);
  toggle_palette(kSelectionListPalette);
  set_selection_list_view(kSelectionListView);
  CSelectionBuddy* list = find_selection_list_buddy();
  ASSERT_NE(list, nullptr);
  redraw_palette_rect(palette, nullptr, 0);
  // A press on the bar (left 175, five pixels wider than its 11) at a height of the list.
  auto click_bar = [&](int16_t v) { seltest::click_palette_at(desktop_, palette, 183, v); };
  click_bar(5);  // the up arrow at the top: nothing above
  EXPECT_EQ(list->FirstRow(), 0);
  click_bar(110);  // below the thumb: a page, 3 lines (half the range of 7; 5 lines in view)
  EXPECT_EQ(list->FirstRow(), 3);
  click_bar(134);  // the down arrow
  EXPECT_EQ(list->FirstRow(), 4);
  click_bar(134);
  click_bar(134);
  click_bar(134);
  EXPECT_EQ(list->FirstRow(), 7);  // the last lines fill the view
  click_bar(134);
  EXPECT_EQ(list->FirstRow(), 7);
}

}  // namespace

namespace {

// The list follows the workspace's selection portfolio: the order of a file read before the
// portfolio was built, and the paths the file hides once the open library rebuilt it.
TEST_F(SelectionListPalette, TheListKeepsTheWorkspacesOrderAndLeavesOutThePathsItHides) {
  delete_workspace_manager();
  const std::string workspaces = tbxtest::test_folder("selection-workspace");
  CWorkspaceManager* workspace = CWorkspaceManager::Instance();
  // Listing the brush libraries looks up the content folders, which points the workspaces at the
  // user's folder: the tree is made before the test's folder is set.
  workspace->GetRootElement();
  workspace->SetWorkspacesFolder(workspaces);
  std::filesystem::create_directories(workspaces + "/" + workspace->GetCurrentName().Bytes());
  tbxtest::write_file(workspace->GetWorkspaceFilePath(),
                      "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                      "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">\n"
                      "<portfolios key=\"Portfolios\" visible=\"1\" name=\"\">\n"
                      "<selectionportfolio key=\"Selections\" visible=\"1\" name=\"\">\n"
                      "<selection key=\"Path 3\" visible=\"1\" name=\"\"></selection>\n"
                      "<selection key=\"Path 1\" visible=\"0\" name=\"\"></selection>\n"
                      "<selection key=\"Gone\" visible=\"1\" name=\"\"></selection>\n"
                      "</selectionportfolio></portfolios></document>\n");
  ASSERT_TRUE(workspace->LoadWorkspaceFile());
  store_paths("Ordered.lib", 3);
  ASSERT_TRUE(open_selection_list_palette());
  CSelectionBuddy* list = find_selection_list_buddy();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(open_selection_library(tbxtest::PStr("Ordered.lib"), volume_, folder_id_));
  auto names = [&] {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->ItemCount(); ++i) out.push_back(text_of(list->Item(i)->name));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Path 3", "Path 2"}));

  // Rebuilt from the library, the portfolio keeps the library's order; the file still hides.
  refresh_selection_library_view(true);
  CWSMElement* portfolio = workspace->GetRootElement()->Find("selectionportfolio", "");
  ASSERT_NE(portfolio, nullptr);
  EXPECT_EQ(portfolio->GetRealChildCount(), 3u);
  EXPECT_EQ(names(), (std::vector<std::string>{"Path 2", "Path 3"}));
  delete_workspace_manager();
}

}  // namespace
