// The open dialog as the program lays it out (its part of the chooser comes from the language
// library): which choices each kind of open offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop.h"
#include "files/open_flow.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "TbxInitRecord.h"
#include "kernel_files.h"
#include "win32_module.h"
#include "win32_types.h"
#include "win32_user.h"

namespace {

class OpenDialogChoices : public ::testing::Test {
 protected:
  void SetUp() override {
    char exe[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string intl(exe, n);
    intl = intl.substr(0, intl.rfind('/') + 1) + "Resources/EN/BrisalIntl.dll";
    localisation_ = LoadLibraryA(intl.c_str());
    ASSERT_NE(localisation_, nullptr) << intl;
    // The layer is handed a program record where no start-up ran, as the program's start does.
    static TbxInitRecord record;  // the layer keeps it for the rest of the run
    if (!tbx_init_record()) tbxtest::install_hand_over(&record);
    ASSERT_NE(tbx_init_record(), nullptr);
    before_ = tbx_init_record()->localisationInstance;
    tbx_init_record()->localisationInstance = localisation_;
  }
  void TearDown() override {
    tbxtest_set_answer_watch(nullptr);
    tbxtest_clear_answers();
    if (tbx_init_record()) tbx_init_record()->localisationInstance = before_;
    if (localisation_) FreeLibrary(localisation_);
  }
  // Whether the numbered-files box was there to press, as the chooser was cancelled.
  static bool numbered_files_offered(const OpenRequest& request) {
    int offered = -1;
    tbxtest_set_answer_watch([&](const TbxShownDialog& shown) {
      if (shown.kind != "open" || shown.item != 2) return;
      // The chooser has the keys; the program's controls lie in a dialog of its own inside it.
      for (HWND c = GetWindow(GetActiveWindow(), GW_CHILD); c && offered < 0; c = GetWindow(c, GW_HWNDNEXT))
        if (HWND box = GetDlgItem(c, 1041)) offered = (GetWindowLongW(box, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
    });
    // The prompt line "pressed" first, which does nothing, only brings the chooser up.
    tbxtest_push_file_answer(1100, "");
    tbxtest_push_answer(2);
    EXPECT_EQ(open_document(nullptr, request), nullptr);
    tbxtest_set_answer_watch(nullptr);
    EXPECT_GE(offered, 0) << "no numbered-files box in the chooser";
    return offered == 1;
  }
  plat::test::Desktop desktop_;
  HMODULE localisation_ = nullptr;
  HINSTANCE before_ = nullptr;
};

// Only the File menu's open can open numbered files: an open of native files alone (the image
// hose's nozzle) and one for placing do not offer the choice.
TEST_F(OpenDialogChoices, OnlyTheFileMenusOpenOffersNumberedFiles) {
  OpenRequest file_menu;
  file_menu.remember_recent = false;
  EXPECT_TRUE(numbered_files_offered(file_menu));
  OpenRequest nozzle = file_menu;
  nozzle.native_only = true;
  EXPECT_FALSE(numbered_files_offered(nozzle));
  OpenRequest place = file_menu;
  place.for_place = true;
  EXPECT_FALSE(numbered_files_offered(place));
}

}  // namespace
