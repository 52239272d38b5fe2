// The open and save dialogs' remembered folders through the whole program: the folder a file
// was opened from in one run is where File > Open starts in the next, and the quit leaves it in
// the preference file as a path, not as the run's own folder number.
#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "files/saved_sf_state.h"
#include "program_run.h"
#include "prefs/recent_files.h"
#include "tbx_dialog_answers.h"
#include "tbx_resource.h"
#include "win32_comdlg.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

class RememberedFoldersRun : public ProgramRun {};

// The path the stored record keeps for the open dialog, read from the preference file.
std::string stored_open_folder() {
  ResFileScope scope(preference_resource_file());
  TbxHandle h = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (!h) return "(no record)";
  tbx_load_resource_data(h);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*h);
  std::string path = tbx_resource_data_size(h) > 260 ? std::string(reinterpret_cast<const char*>(bytes + 5), bytes[4])
                                                     : "(short record)";
  tbx_release_resource_memory(h);
  return path;
}

std::wstring last_open_dialog_folder() {
  std::wstring folder = L"(no open dialog)";
  for (const plat::CommonDialogRecord& r : plat::common_dialog_answers().shown())
    if (r.kind == L"open") folder = r.folder;
  return folder;
}

TEST_F(RememberedFoldersRun, TheFolderOpenedFromInOneRunIsWhereFileOpenStartsInTheNext) {
  const std::string folder = e2e::private_runtime_folder() + "/remembered-folders/pictures";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/sketch.rif";
  std::filesystem::remove(path);
  recent_files_list() = RecentFilesList{};

  bool opened = false;
  ASSERT_EQ(run_until_up([&](HWND) {
              canvas* c = create_canvas(60, 80, "sketch", 0x00FFFFFF, false);
              if (!c || !open_document_window(c, false, "")) return;
              tbxtest_push_file_answer(1, path.c_str());
              save_as_command();
              close_current_document(false);
              tbxtest_push_file_answer(1, path.c_str());
              file_open_command();
              opened = current_canvas && current_canvas->file_name == "sketch.rif";
              if (current_canvas) close_current_document(false);
              tbxtest_clear_answers();
            }),
            0);
  ASSERT_TRUE(opened);

  std::string stored;
  std::wstring started_in;
  ASSERT_EQ(run_until_up([&](HWND) {
              stored = stored_open_folder();
              plat::common_dialog_answers().clear();
              tbxtest_push_answer(2);  // Cancel: only where it starts matters
              file_open_command();
              started_in = last_open_dialog_folder();
              tbxtest_clear_answers();
            }),
            0);
  EXPECT_EQ(stored, folder + "/");
  EXPECT_EQ(started_in, std::wstring(folder.begin(), folder.end()));
  recent_files_list() = RecentFilesList{};
}

}  // namespace
