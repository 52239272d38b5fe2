// The recent-files list: at most 15 entries, newest first, in the Recent sub-menu or after a
// separator of the File menu, kept in the preferences between runs and loaded back into a menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/run_loop.h"
#include "commands/menu_item_refs.h"
#include "content/contents_manager.h"
#include "desktop.h"
#include "Framework/Menu.h"
#include "prefs/recent_files.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"

namespace {

using tbxtest::PStr;

// Builds the lower-case path of document i; the case test below relies on it, as
// "/PICTURES/DOC1.RIF" differs from path_of(1) in nothing but letter case.
std::wstring path_of(int i) { return L"/pictures/doc" + std::to_wstring(i) + L".rif"; }

// Gives each test an empty list, in memory and stored, and a File menu of four items: New, Open, a
// separator and Quit. The list, the menu references and the run-loop flags are global, so whatever
// a test changes in them has to be put back. A test that never calls use_recent_submenu gets its
// entries in the File menu itself.
class RecentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the contents manager is made anew below; the final 1 overwrites a value the
    // variable already has.
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("recent-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    // Emptied before the save, which writes out the list as it stands in memory.
    recent_files_list() = RecentFilesList{};
    save_recent_files();  // an empty stored list: what an earlier test stored goes
    file_ = tbx_create_menu(4501, PStr("File").bytes);
    // "(-" is the menu notation for a separator, which reads back as "-" in texts().
    for (const char* item : {"New", "Open", "(-", "Quit"}) tbx_append_menu_item(file_, PStr(item).bytes);
    set_menu_item_ref_menu("MenuFile|File", file_);
  }
  // Each menu reference is cleared before its menu is freed, so the global table never holds a
  // dead handle.
  void TearDown() override {
    use_recent_submenu(false);
    set_menu_item_ref_menu("MenuFile|File", nullptr);
    tbx_free_menu(file_);
    recent_files_list() = RecentFilesList{};
    run_loop_flags().quitInProgress = 0;
    delete_contents_manager();
  }
  // Does nothing when the sub-menu is already in the wanted state, so TearDown can call it with
  // false even if no test made one.
  void use_recent_submenu(bool on) {
    if (on && !recent_) {
      recent_ = tbx_create_menu(4502, PStr("Recent").bytes);
      set_menu_item_ref_menu("MenuFile|Recent", recent_);
    } else if (!on && recent_) {
      set_menu_item_ref_menu("MenuFile|Recent", nullptr);
      tbx_free_menu(recent_);
      recent_ = nullptr;
    }
  }
  // Menu items count from 1. An item without Unicode text is read as a Pascal string instead: t[0]
  // is the length and the characters start at t[1].
  static std::vector<std::wstring> texts(TbxMenuHandle menu) {
    std::vector<std::wstring> out;
    for (int16_t i = 1; i <= tbx_count_menu_items(menu); ++i) {
      std::wstring text;
      Vantyr::Brisal::Framework::get_menu_item_text_unicode(menu, i, text);
      if (text.empty()) {
        unsigned char t[256] = {};
        tbx_get_menu_item_text(menu, i, t);
        text.assign(t + 1, t + 1 + t[0]);
      }
      out.push_back(text);
    }
    return out;
  }
  static std::vector<std::wstring> paths() {
    std::vector<std::wstring> out;
    for (int16_t i = 0; i < recent_files_list().count; ++i) out.push_back(recent_files_list().entries[i].path);
    return out;
  }

  plat::test::Desktop desktop_;
  TbxMenuHandle file_ = nullptr;
  TbxMenuHandle recent_ = nullptr;
};

// Sixteen adds leave documents 16 down to 2. Document 1, the oldest, loses both its entry and its
// menu item.
TEST_F(RecentFiles, TheNewestComesFirstAndASixteenthDropsTheOldestWithItsItem) {
  use_recent_submenu(true);
  restore_recent_files();
  // In the sub-menu the entries start at the very top, so no items come before them.
  EXPECT_EQ(recent_files_list().base_item, 0);
  for (int i = 1; i <= 16; ++i) add_recent_file(path_of(i), L"Doc " + std::to_wstring(i), "frame", false);
  EXPECT_EQ(recent_files_list().count, 15);
  ASSERT_EQ(tbx_count_menu_items(recent_), 15);
  EXPECT_EQ(texts(recent_).front(), L"Doc 16");
  EXPECT_EQ(texts(recent_).back(), L"Doc 2");
  EXPECT_EQ(paths().back(), path_of(2));
  EXPECT_TRUE(recent_files_list().entries[0].open);
}

TEST_F(RecentFiles, AListedDocumentIsMarkedOpenInPlaceUnlessItMovesToTheTop) {
  use_recent_submenu(true);
  restore_recent_files();
  add_recent_file(path_of(1), L"One", "a", false);
  add_recent_file(path_of(2), L"Two", "b", false);
  // The list is now Two, One, so index 1 is document 1; clearing its flag lets the next add show
  // that it sets it again.
  recent_files_list().entries[1].open = false;
  // With false as the last argument a listed path keeps its place, and only its open mark and
  // frame are renewed; true, further down, moves it to the top.
  add_recent_file(path_of(1), L"One", "moved", false);
  EXPECT_EQ(paths(), (std::vector<std::wstring>{path_of(2), path_of(1)}));
  EXPECT_TRUE(recent_files_list().entries[1].open);
  EXPECT_EQ(recent_files_list().entries[1].frame, "moved");
  add_recent_file(path_of(1), L"One", "top", true);
  EXPECT_EQ(paths(), (std::vector<std::wstring>{path_of(1), path_of(2)}));
  EXPECT_EQ(texts(recent_), (std::vector<std::wstring>{L"One", L"Two"}));
  // Letter case makes another document; an empty title shows the path; a long one is cut.
  add_recent_file(L"/PICTURES/DOC1.RIF", L"", "", false);
  EXPECT_EQ(recent_files_list().count, 3);
  EXPECT_EQ(texts(recent_).front(), L"/PICTURES/DOC1.RIF");
  add_recent_file(path_of(3), L"A very long document title here", "", false);
  // The 31 characters are cut to the first 11, three dots and the last 11. Only the menu text is
  // shortened; the entry keeps the full title.
  EXPECT_EQ(texts(recent_).front(), L"A very long... title here");
  EXPECT_EQ(recent_files_list().entries[0].title, L"A very long document title here");
  remove_recent_file_by_path(path_of(2));
  // Four entries less one; the menu must lose its item as well.
  EXPECT_EQ(recent_files_list().count, 3);
  EXPECT_EQ(find_recent_file(path_of(2)), -1);
  EXPECT_EQ(tbx_count_menu_items(recent_), 3);
}

// The File menu's Recent item is greyed while there is nothing to reopen, rather than opening an
// empty menu: at start-up, and again when the last entry is taken out.
TEST_F(RecentFiles, TheRecentItemIsGreyedWhileTheListIsEmpty) {
  // Inserted after item 2, Recent becomes item 3, the number given to its reference below.
  tbx_insert_menu_item(file_, PStr("Recent").bytes, 2);
  use_recent_submenu(true);
  menu_item_ref_by_name("MenuFile|Recent").item = 3;
  restore_recent_files();
  EXPECT_FALSE(tbx_menu_item_enabled(file_, 3));
  EXPECT_TRUE(tbx_menu_item_enabled(file_, 2));
  add_recent_file(path_of(1), L"One", "", false);
  EXPECT_TRUE(tbx_menu_item_enabled(file_, 3));
  add_recent_file(path_of(2), L"Two", "", false);
  remove_recent_file_by_path(path_of(1));
  EXPECT_TRUE(tbx_menu_item_enabled(file_, 3));
  remove_recent_file_by_path(path_of(2));
  EXPECT_FALSE(tbx_menu_item_enabled(file_, 3));
  // A stored list brings the item back at the next start.
  add_recent_file(path_of(3), L"Three", "", false);
  // Greyed by hand, so that only the restore can be what enables it again.
  tbx_disable_menu_item(file_, 3);
  restore_recent_files();
  EXPECT_TRUE(tbx_menu_item_enabled(file_, 3));
  // The reference outlives the test, and TearDown clears its menu but not its item number.
  menu_item_ref_by_name("MenuFile|Recent").item = 0;
}

TEST_F(RecentFiles, InTheFileMenuTheListHasASeparatorOnlyWhileItHoldsEntries) {
  restore_recent_files();  // the File menu before its last two items
  // Four items less the last two: the list goes in after item 2, Open.
  EXPECT_EQ(recent_files_list().base_item, 2);
  add_recent_file(path_of(1), L"One", "", false);
  EXPECT_EQ(texts(file_), (std::vector<std::wstring>{L"New", L"Open", L"-", L"One", L"-", L"Quit"}));
  // Removing the only entry also takes its separator away and brings the base back from 3 to 2.
  remove_recent_file_at(0);
  EXPECT_EQ(texts(file_), (std::vector<std::wstring>{L"New", L"Open", L"-", L"Quit"}));
  EXPECT_EQ(recent_files_list().base_item, 2);
  add_recent_file(path_of(2), L"Two", "", false);
  EXPECT_EQ(texts(file_), (std::vector<std::wstring>{L"New", L"Open", L"-", L"Two", L"-", L"Quit"}));
  // The list's own separator is now item 3, so the entries start after it.
  EXPECT_EQ(recent_files_list().base_item, 3);
}

TEST_F(RecentFiles, TheStoredListComesBackIntoTheMenuAndALaterLoadReplacesTheItems) {
  use_recent_submenu(true);
  restore_recent_files();
  add_recent_file(path_of(1), L"One", "f1", false);
  add_recent_file(path_of(2), L"Two", "f2", false);
  note_recent_file_closed(path_of(1), "closed");  // no longer open
  // While quitting, closing a document still records its frame but leaves it marked open. TearDown
  // clears the flag.
  run_loop_flags().quitInProgress = 1;
  note_recent_file_closed(path_of(2), "at quit");  // stays marked open for the next start
  // Emptied in memory only, so what the load brings back must come from the stored list.
  recent_files_list().count = 0;
  load_recent_files(recent_, tbx_count_menu_items(recent_));
  EXPECT_EQ(paths(), (std::vector<std::wstring>{path_of(2), path_of(1)}));
  EXPECT_TRUE(recent_files_list().entries[0].open);
  EXPECT_EQ(recent_files_list().entries[0].frame, "at quit");
  EXPECT_FALSE(recent_files_list().entries[1].open);
  EXPECT_EQ(recent_files_list().entries[1].frame, "closed");
  // Two items rather than four: the load replaced the old ones.
  EXPECT_EQ(texts(recent_), (std::vector<std::wstring>{L"Two", L"One"}));
  // A failed open of an entry takes it off.
  recent_files_list().opening_index = 1;
  // Index 1 is document 1, as the loaded list runs Two, One.
  remove_opened_recent_file();
  recent_files_list().opening_index = -1;
  EXPECT_EQ(paths(), std::vector<std::wstring>{path_of(2)});
  // Loading again shows that the removal reached the stored list too.
  load_recent_files(recent_, tbx_count_menu_items(recent_));
  EXPECT_EQ(texts(recent_), std::vector<std::wstring>{L"Two"});
}

}  // namespace
