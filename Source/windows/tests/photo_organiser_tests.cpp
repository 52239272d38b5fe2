/*
 * Checks how a document is handed to an external photo organiser: finding the program through the
 * registry, enabling its menu item, and sending a JPEG copy. The fixture points HOME at a
 * temporary folder, so the copies land in that folder's Pictures. Dialog and alert answers must be
 * queued before send_to_photo_organiser runs, since the call takes them in order as it goes. The
 * tests then read the outcome from the files on disk and from the recorded shell launches.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "commands/MenuItemUpdateRecord.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "tile_engine_run.h"
#include "win32_registry.h"
#include "win32_shell.h"
#include "windows/photo_organiser.h"
#include "windows/tests/windows_fixture.h"

namespace {

namespace fs = std::filesystem;
using windowstest::WindowsTest;

class PhotoOrganiser : public WindowsTest {
 protected:
  // The registry, the launch list and the queued answers live outside the fixture, so they are
  // emptied here; a test may then take a launch or a key it finds as its own.
  void SetUp() override {
    WindowsTest::SetUp();
    alerts_ = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts_->open());
    ASSERT_TRUE(tiles_.start("organiser_test"));
    plat::registry_reset();
    plat::shell_launches().clear();
    tbxtest_clear_answers();
    home_ = fs::path(tbxtest::test_folder("organiser-"));
    fs::create_directories(home_ / "Pictures");
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  // The tile engine stops last, so it is still running while the base fixture tears down.
  void TearDown() override {
    ::setenv("HOME", saved_home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    plat::registry_reset();
    alerts_.reset();
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // Creating a key that exists opens it, so a second call overwrites both values. The type applies
  // to "Executable" alone. The directory is passed with its trailing slash.
  static void register_organiser(const char* directory, const char* executable, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPhotoOrganiserKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the terminating null, hence the + 1.
    RegSetValueExA(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(directory),
                   static_cast<DWORD>(std::strlen(directory) + 1));
    RegSetValueExA(key, "Executable", 0, type, reinterpret_cast<const BYTE*>(executable),
                   static_cast<DWORD>(std::strlen(executable) + 1));
    RegCloseKey(key);
  }
  canvas* open_document(const std::string& name) {
    canvas* c = create_document_canvas(40, 30, (home_ / "work" / name).string(), 72.0, 0, 0, 0, 0x00C08040, false);
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(open_document_window(c, false, ""));
    return c;
  }

  std::unique_ptr<testkit::ProgramAlerts> alerts_;
  riptest::TileEngineRun tiles_;
  fs::path home_;
  // Empty when HOME was not set.
  std::string saved_home_;
};

TEST_F(PhotoOrganiser, TheOrganiserIsFoundOnlyWithBothTextValues) {
  EXPECT_EQ(find_photo_organiser_executable(), "");
  register_organiser("/opt/snapfolio/", "snapfolio");
  EXPECT_EQ(find_photo_organiser_executable(), "/opt/snapfolio/snapfolio");
  // "Directory" is still valid text here, so the changed type of "Executable" alone makes the
  // lookup come back empty.
  register_organiser("/opt/snapfolio/", "snapfolio", REG_EXPAND_SZ);
  EXPECT_EQ(find_photo_organiser_executable(), "");
}

TEST_F(PhotoOrganiser, TheMenuItemNeedsADocumentAndTheOrganiser) {
  // A length byte leads each title. The literal is split because the F of "File" is a hex digit
  // and would otherwise be read as part of the \x04 escape.
  TbxMenuHandle menu = tbx_create_menu(1777, reinterpret_cast<const unsigned char*>("\x04""File"));
  tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x0cSend to Snap"));
  tbx_install_menu(menu, -1);
  const MenuItemUpdateRecord record{1, 1777, 1, nullptr};
  // The document is open for both updates, so registering the organiser is what turns the item
  // from disabled to enabled.
  open_document("Sunset.rif");
  update_send_to_organiser_item(&record);
  EXPECT_FALSE(tbx_menu_item_enabled(menu, 1));
  register_organiser("/opt/snapfolio/", "snapfolio");
  update_send_to_organiser_item(&record);
  EXPECT_TRUE(tbx_menu_item_enabled(menu, 1));
  tbx_uninstall_menu(1777);
  tbx_free_menu(menu);
}

TEST_F(PhotoOrganiser, ACopyGoesToThePicturesFolderAndTheOrganiserGetsItsPath) {
  // The space in the folder name shows that the program's path reaches the launch in one piece.
  const fs::path program = home_ / "snap folio" / "snapfolio";
  fs::create_directories(program.parent_path());
  std::ofstream(program) << "#!/bin/sh\n";
  const std::string directory = program.parent_path().string() + "/";
  register_organiser(directory.c_str(), "snapfolio");
  canvas* c = open_document("Sunset.rif");
  const std::string folder = c->folder_path();
  tbxtest_push_answer(1);  // the proposed name, Sunset
  send_to_photo_organiser(nullptr);
  const fs::path copy = home_ / "Pictures" / "Sunset.jpg";
  EXPECT_TRUE(fs::exists(copy));
  // Stops the test before the indexing below if nothing was launched.
  ASSERT_EQ(plat::shell_launches().size(), 1u);
  EXPECT_EQ(plat::shell_launches()[0].program, program.string());
  EXPECT_EQ(plat::shell_launches()[0].arguments, std::vector<std::string>{copy.string()});
  // Sending writes a copy; the open document keeps its own name, folder and file type. A document
  // without file_info passes the type check.
  EXPECT_EQ(c->file_name, "Sunset.rif");
  EXPECT_EQ(c->folder_path(), folder);
  EXPECT_EQ(c->file_info ? c->file_info->file_type : 1, 1);
}

TEST_F(PhotoOrganiser, AnExistingNameAsksAndACancelAsksForAnotherName) {
  register_organiser("/opt/snapfolio/", "snapfolio");
  open_document("Dunes.rif");
  // The temporary stream closes at the end of the statement, so "older" is on disk before the send
  // looks for the name.
  std::ofstream(home_ / "Pictures" / "Dunes.jpg") << "older";
  tbxtest_push_answer(1);            // Dunes
  alerts_->answer({2});              // do not replace it
  // Answers the name dialog's second showing. All 44 characters are expected in the file name,
  // with .jpg added.
  tbxtest_push_text_answer(1, "A name far too long for the organiser's copy");
  send_to_photo_organiser(nullptr);
  EXPECT_EQ(alerts_->shown(), std::vector<int16_t>{kOrganiserReplaceAlert});
  std::ifstream older(home_ / "Pictures" / "Dunes.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
  EXPECT_TRUE(fs::exists(home_ / "Pictures" / "A name far too long for the organiser's copy.jpg"));
}

TEST_F(PhotoOrganiser, CancellingTheNameWritesNothing) {
  register_organiser("/opt/snapfolio/", "snapfolio");
  open_document("Reeds.rif");
  // Item 2 cancels the name dialog, which must end the send before either the copy or the launch.
  tbxtest_push_answer(2);
  send_to_photo_organiser(nullptr);
  EXPECT_FALSE(fs::exists(home_ / "Pictures" / "Reeds.jpg"));
  EXPECT_TRUE(plat::shell_launches().empty());
}

}  // namespace
