/*
 * Saves, applies, replaces and deletes layouts of palette windows, then checks the stored
 * resources, the menu items and the windows' rectangles. Each test starts from a fixture with two
 * visible palettes and a menu whose first item is fixed, so the first user layout appears at item
 * 2. Answers to alerts and dialogs are queued before the call that uses them, so the order of
 * those lines matters. The preferences file, the palette list and the menu globals are shared with
 * the code under test, and TearDown resets the globals between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/window_layouts.h"
#include "preferences_file.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// Puts the length in one byte before the text: "Evening" becomes 7 and its seven letters. The
// length has to fit that byte, so the text may have at most 255 characters.
const unsigned char* pstr(const char* text) {
  static std::vector<std::string> kept;
  kept.push_back(std::string(1, static_cast<char>(std::strlen(text))) + text);
  return reinterpret_cast<const unsigned char*>(kept.back().data());
}

// Two palettes with windows, the preferences' file of the contents manager, the program's own
// dialogs and messages, and an Arrange Palettes menu with its one fixed item.
class WindowLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here ends SetUp and keeps the test body from running, but TearDown still
    // runs.
    ASSERT_TRUE(alerts_.open());
    ASSERT_GT(prefs_.ref(), 0);
    file_ = prefs_.ref();
    init_palette_list();
    init_background_record();
    // The rectangles are given as top, left, bottom, right. This one has its left at 900 and its
    // top at 100 and is 200 by 200; the next starts 20 below its bottom.
    colours_ = add(30, ShortRect{100, 900, 300, 1100});
    layers_ = add(31, ShortRect{320, 900, 520, 1100});
    menu_ = tbx_create_menu(3001, pstr("Arrange Palettes"));
    tbx_append_menu_item(menu_, pstr("Default"));
    menu_bar_globals().arrangePalettesMenu = menu_;
    // Menu items count from 1 and Default is item 1, so added layouts begin at 2.
    menu_bar_globals().firstAddedArrangeItem = 2;
    rebuild_layout_menu();
  }
  // The global menu pointer is cleared before the menu is freed, and the palette list is reset
  // before the windows and handlers go, because both hold plain pointers. The hidden flag is
  // global too and would otherwise carry over into the next test.
  void TearDown() override {
    menu_bar_globals().arrangePalettesMenu = nullptr;
    menu_bar_globals().firstAddedArrangeItem = 0;
    tbx_free_menu(menu_);
    init_palette_list();
    for (auto& p : palettes_) {
      if (p->handlers->forget) p->handlers->forget(p->handlers);
      delete p->handlers;
      tbx_dispose_window(p->window);
    }
    init_background_record();
    set_palettes_hidden_flag(0);
  }
  // The palette list gets a plain pointer while palettes_ keeps the ownership. Moving the
  // unique_ptr leaves the record at the same address, so the pointer already in the list stays
  // good.
  PaletteRecord* add(int16_t id, const ShortRect& content) {
    auto p = std::make_unique<PaletteRecord>();
    p->id = id;
    p->width = static_cast<int16_t>(content.right - content.left);
    p->height = static_cast<int16_t>(content.bottom - content.top);
    p->window = tbx_new_window(&content, pstr("P"), true, kTbxPaletteFrameProc, kTbxInFront, true, 0);
    p->handlers = new WindowHandlerRecord();
    set_window_handlers_for_kind(p->handlers, kWindowKindPalette);
    // Assigned after the kind's handlers are filled in, so this is the show handler that stays.
    p->handlers->show = toggle_palette_window_record;
    if (p->handlers->attach) p->handlers->attach(p->handlers, p->window);
    p->handlers->shown = 1;
    palette_list().push_back(p.get());
    palettes_.push_back(std::move(p));
    return palettes_.back().get();
  }
  static ShortRect content_of(PaletteRecord* p) {
    ShortRect r{};
    tbx_window_screen_rect(p->window, kTbxContentRect, &r);
    return r;
  }
  // Resource indices start at 1 and the first null ends the list, with 40 as the upper limit. The
  // lookup covers the current file only, so file_ is selected first, and it remains selected
  // afterwards.
  std::vector<int16_t> stored_ids() const {
    std::vector<int16_t> ids;
    tbx_select_resource_file(file_);
    for (int16_t n = 1; n <= 40; ++n) {
      TbxHandle h = tbx_find_resource_by_index_in_current_file(kWindowLayoutType, n);
      if (!h) break;
      int16_t id = 0;
      uint32_t type = 0;
      unsigned char name[256] = {};
      tbx_read_resource_info(h, &id, &type, name);
      ids.push_back(id);
    }
    return ids;
  }
  std::string menu_item(int16_t item) const {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu_, item, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  // Members are destroyed in reverse order, so the desktop outlives the alerts and the preferences
  // file.
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  PreferencesFile prefs_{"layouts-"};
  int16_t file_ = -1;
  TbxMenuHandle menu_ = nullptr;
  PaletteRecord* colours_ = nullptr;
  PaletteRecord* layers_ = nullptr;
  // Owns the records that colours_ and layers_ point to; the vector may grow without moving them.
  std::vector<std::unique_ptr<PaletteRecord>> palettes_;
};

TEST_F(WindowLayouts, ASavedLayoutIsListedAndChosenPutsThePalettesBackAsTheyWere) {
  save_layout(pstr("Evening"));
  EXPECT_EQ(stored_ids(), std::vector<int16_t>{kFirstUserLayoutId});
  ASSERT_EQ(user_layout_count(), 1);
  EXPECT_EQ(tbx_count_menu_items(menu_), 2);
  EXPECT_EQ(menu_item(2), "Evening");
  // The user moves and sizes one palette and closes the other.
  tbx_move_window(colours_->window, 200, 150, false);
  // The record's height changes together with the window's, so both differ from the saved 200 when
  // the layout is applied.
  colours_->height = 120;
  tbx_size_window(colours_->window, colours_->width, colours_->height, true);
  toggle_palette_window(layers_);
  ASSERT_FALSE(layers_->window->visible);
  // Chosen twice: the windows come back as saved, not a pixel taller each time.
  for (int n = 0; n < 2; ++n) {
    arrange_palettes(1, nullptr);
    EXPECT_EQ(content_of(colours_).left, 900);
    EXPECT_EQ(content_of(colours_).top, 100);
    EXPECT_EQ(content_of(colours_).bottom, 300);
    EXPECT_EQ(content_of(colours_).right, 1100);
  }
  EXPECT_TRUE(layers_->window->visible);
  EXPECT_EQ(content_of(layers_).top, 320);
  EXPECT_EQ(current_palette_layout_record(), nullptr);  // only current while applied
  EXPECT_TRUE(alerts_.shown().empty());
}

TEST_F(WindowLayouts, SavingUnderAnExistingNameAsksAndReplacesWithTheLowestFreeId) {
  save_layout(pstr("Morning"));
  save_layout(pstr("Evening"));
  // A companion of the first layout goes with it.
  tbx_select_resource_file(file_);
  TbxHandle companion = nullptr;
  const uint8_t byte = 0;
  // A single byte will do, since the test looks only at the companion's id.
  tbx_ptr_to_handle(&byte, &companion, 1);
  tbx_add_resource_to_file(companion, kWindowLayoutType, kFirstUserLayoutId + kCompanionLayoutOffset, pstr("Morning+"));
  alerts_.answer({2});  // Cancel: nothing changes
  save_layout(pstr("Morning"));
  // Morning, Evening and the companion.
  EXPECT_EQ(stored_ids().size(), 3u);
  alerts_.answer({1});  // Replace
  save_layout(pstr("Morning"));
  EXPECT_EQ(alerts_.shown(), (std::vector<int16_t>{kReplaceLayoutAlert, kReplaceLayoutAlert}));
  const std::vector<int16_t> ids = stored_ids();
  // The old Morning and its companion are gone and the new Morning is added: 3 - 2 + 1.
  EXPECT_EQ(ids.size(), 2u);
  // Evening still holds its own id, so the first id, just freed, is the lowest one available.
  EXPECT_NE(std::find(ids.begin(), ids.end(), kFirstUserLayoutId), ids.end());  // taken again
  EXPECT_EQ(std::find(ids.begin(), ids.end(), kFirstUserLayoutId + kCompanionLayoutOffset), ids.end());
  EXPECT_EQ(user_layout_count(), 2);
}

TEST_F(WindowLayouts, TheReservedNameAndASeventeenthLayoutAreRefused) {
  alerts_.answer({1});
  save_layout(pstr("Default"));
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kReservedLayoutNameMessage});
  EXPECT_TRUE(stored_ids().empty());
  // The refused name stored nothing, so this loop fills the file from empty exactly to the limit.
  for (int i = 0; i < kMostUserLayouts; ++i) save_layout(pstr(("Layout " + std::to_string(i)).c_str()));
  ASSERT_EQ(user_layout_count(), kMostUserLayouts);
  // Drops the message about the reserved name, so that the next comparison sees only the one about
  // the limit.
  alerts_.clear();
  alerts_.answer({1});
  save_layout(nullptr);  // the name dialog does not open
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kTooManyLayoutsMessage});
  EXPECT_EQ(stored_ids().size(), static_cast<size_t>(kMostUserLayouts));
}

TEST_F(WindowLayouts, TheNameDialogRefusesALongNameAndDeletingRemovesTheChosenLayout) {
  // 64 characters are one too many: the message, then a shorter name.
  tbxtest_push_text_answer(1, std::string(64, 'x').c_str());
  alerts_.answer({1});
  tbxtest_push_text_answer(1, "Night");
  // Without a name the dialog supplies it, and this one call uses up both queued texts: the
  // refused one and "Night".
  save_layout(nullptr);
  EXPECT_EQ(alerts_.messages().size(), 1u);
  EXPECT_EQ(menu_item(2), "Night");
  save_layout(pstr("Day"));
  // The second row ("Day") chosen in the delete dialog.
  tbxtest_push_list_answer(1, 1);
  delete_layout_dialog();
  EXPECT_EQ(user_layout_count(), 1);
  // Night was saved first and keeps item 2 after Day is removed.
  EXPECT_EQ(menu_item(2), "Night");
  EXPECT_EQ(stored_ids().size(), 1u);
  // An older record chosen is removed and nothing moves.
  tbx_select_resource_file(file_);
  std::vector<uint8_t> old(40, 0);
  old[0] = 6;
  TbxHandle h = nullptr;
  tbx_ptr_to_handle(old.data(), &h, static_cast<int32_t>(old.size()));
  tbx_add_resource_to_file(h, kWindowLayoutType, 10500, pstr("Old"));
  // The result is true although the record is discarded: the file holds Night and Old before the
  // call and only Night after it.
  EXPECT_TRUE(apply_layout_resource(kWindowLayoutType, 10500));
  EXPECT_EQ(stored_ids().size(), 1u);
  // No resource was added under this id, so there is nothing to apply and the result is false.
  EXPECT_FALSE(apply_layout_resource(kWindowLayoutType, 10501));
}

}  // namespace
