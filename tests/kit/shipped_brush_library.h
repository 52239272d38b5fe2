// The brush library the program ships, made current for a test: the program's content folder
// is the built program's own (its Resources/Brushes), the user's folders lie in a folder of the
// test's own, and the library starts as the program starts it, with its default or remembered
// variant chosen. The test needs the program's main resource file open for the library's texts
// (program_alerts.h) and the tile engine and brush engine running. stop() leaves no selector,
// name or contents manager behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "brush_parameters.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/library_switching.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "content/contents_manager.h"
#include "paint/brush_host.h"
#include "tbx_file_sandbox.h"

namespace testkit {

class ShippedBrushLibrary {
 public:
  // The shipped library made current; false when it could not be.
  bool start() {
    // A test run before may have made selectors while no library was current (choosing the
    // cloner makes the category selector): the program starts with none.
    forget_library_state();
    folder_ = tbxtest::test_folder("shipped-brushes-");
    const char* before = getenv("XDG_CONFIG_HOME");
    had_config_home_ = before != nullptr;
    config_home_ = before ? before : "";
    setenv("XDG_CONFIG_HOME", (folder_ + "/cfg").c_str(), 1);
    set_program_folder(TQZStringUTF8(BRISAL_SHIPPED_PROGRAM_FOLDER));
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    return switch_to_remembered_brush_library() && start_brush_library();
  }
  void stop() {
    forget_library_state();
    delete_contents_manager();
    set_program_folder(TQZStringUTF8());
    // Later tests of the same process see the user's configuration folder as it was.
    if (had_config_home_)
      setenv("XDG_CONFIG_HOME", config_home_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  // The user's copy of the libraries.
  const std::string& folder() const { return folder_; }

 private:
  static void forget_library_state() {
    destroy_brush_category_selectors();
    destroy_variant_selectors();
    delete_selector_cell_cache();
    forget_brush_library_choice();
    current_brush_variant = default_brush_record();
  }

  std::string folder_;
  std::string config_home_;
  bool had_config_home_ = false;
};

}  // namespace testkit
