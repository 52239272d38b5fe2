// The branded windows' shipped files (the splash screen's folder and the welcome folder) in a
// program folder of the test's own, with the main resource file open for the string lists that
// name them. The copy is the test's to change; the program folder and the resource chain are
// put back when the object goes.
//
//   testkit::BrandedResources branded;
//   ASSERT_TRUE(splash_open());
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "app/graphics/gdiplus_bridge.h"
#include "branding/welcome_window.h"
#include "desktop.h"
#include "tbx_resource.h"
#include "user_constants.h"
#include "win32_user.h"

namespace testkit {

class BrandedResources {
 public:
  // Without the string lists (a test whose own resource files must answer first), the welcome
  // folder has no name and only the splash screen is found.
  explicit BrandedResources(bool with_string_lists = true)
      : ref_(with_string_lists ? open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1) : kNoResourceFile) {
    static std::atomic<int> serial{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("brisal_branded_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    const std::filesystem::path shipped = std::filesystem::path(BRISAL_SOURCE_FOLDER) / "Resources";
    std::filesystem::create_directories(folder_ / "Resources");
    for (const char* name : {"Splash Screen", "Welcome"})
      std::filesystem::copy(shipped / name, folder_ / "Resources" / name, std::filesystem::copy_options::recursive);
    set_program_folder(TQZStringUTF8(folder_.string() + "/"));
    gdiplus_startup();
  }
  ~BrandedResources() {
    set_program_folder(TQZStringUTF8());
    if (ref_ != kNoResourceFile) tbx_close_resource_file(ref_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  BrandedResources(const BrandedResources&) = delete;
  BrandedResources& operator=(const BrandedResources&) = delete;

  // Escape from the input script once the modal welcome window is up (a key pressed while the
  // window is being made goes to the program's dispatcher, not to the window's loop).
  static void press_escape_when_welcome_is_up(plat::test::Desktop& desktop) {
    static plat::test::Desktop* target = nullptr;
    target = &desktop;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
      CWelcomeDialog* w = welcome_window();
      if (!w || !w->Window() || !IsWindowVisible(w->Window())) return;
      KillTimer(nullptr, timer);
      target->input().at(plat::test::ms(0)).key_down(VK_ESCAPE, 27).after(plat::test::ms(50)).key_up(VK_ESCAPE);
    });
  }

  // A path below the copied Resources folder.
  std::filesystem::path resources(const std::string& below = "") const { return folder_ / "Resources" / below; }
  bool open() const { return ref_ != kNoResourceFile; }

 private:
  int16_t ref_;
  std::filesystem::path folder_;
};

}  // namespace testkit
