// The recent-files list through the whole program: a document saved with Save As shows in the
// File menu's Open Recent sub-menu, choosing its item there opens it again after it was closed,
// and the next run's sub-menu lists it again from the preferences.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "Framework/Menu.h"
#include "prefs/recent_files.h"
#include "program_run.h"
#include "QZCharset.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

// A menu's items as a person reads them.
std::vector<std::wstring> menu_texts(const char* name) {
  std::vector<std::wstring> out;
  TbxMenuHandle menu = menu_item_ref_by_name(name).menu;
  for (int16_t i = 1; menu && i <= tbx_count_menu_items(menu); ++i) {
    std::wstring text;
    Vantyr::Brisal::Framework::get_menu_item_text_unicode(menu, i, text);
    if (text.empty()) {
      unsigned char t[256] = {};
      tbx_get_menu_item_text(menu, i, t);
      text = utf8_to_w(std::string(reinterpret_cast<const char*>(t + 1), t[0]));
    }
    out.push_back(text);
  }
  return out;
}

std::vector<std::wstring> file_menu_texts() { return menu_texts("MenuFile|File"); }
std::vector<std::wstring> recent_menu_texts() { return menu_texts("MenuFile|Recent"); }

bool lists(const std::vector<std::wstring>& texts, const std::wstring& text) {
  for (const std::wstring& t : texts)
    if (t == text) return true;
  return false;
}

class RecentFilesRun : public ProgramRun {};

TEST_F(RecentFilesRun, ASavedDocumentIsListedUnderOpenRecentReopensFromItAndIsListedInTheNextRun) {
  const std::string folder = e2e::private_runtime_folder() + "/recent-files";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/sketch.rif";
  std::remove(path.c_str());

  std::vector<std::wstring> before, file_before, file_after_save, after_save, next_run;
  bool reopened = false;
  recent_files_list() = RecentFilesList{};  // as a new process has it
  run_until_up([&](HWND) {
    before = recent_menu_texts();
    file_before = file_menu_texts();
    canvas* c = create_canvas(60, 80, "sketch", 0x00FFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return;
    tbxtest_push_file_answer(1, path.c_str());
    save_as_command();
    after_save = recent_menu_texts();
    file_after_save = file_menu_texts();
    close_current_document(false);
    // The list's first item opens the document again.
    CommandInvocation choice = performed_invocation(0, static_cast<int16_t>(recent_files_list().base_item + 1));
    run_command_by_name("MenuFile|OpenRecent", &choice);
    reopened = current_canvas && current_canvas->file_name == "sketch.rif";
    if (current_canvas) close_current_document(false);
    tbxtest_clear_answers();
  });
  recent_files_list() = RecentFilesList{};
  run_until_up([&](HWND) { next_run = recent_menu_texts(); });

  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(lists(before, L"sketch.rif"));
  ASSERT_TRUE(lists(after_save, L"sketch.rif"));
  // The sub-menu holds the list alone, and the File menu itself keeps its own items.
  EXPECT_EQ(after_save.size(), before.size() + 1);
  EXPECT_TRUE(lists(file_before, L"Open Recent"));
  EXPECT_EQ(file_after_save, file_before);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(lists(next_run, L"sketch.rif"));
  recent_files_list() = RecentFilesList{};
}

}  // namespace
