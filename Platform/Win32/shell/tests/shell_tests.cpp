/*
 * Checks the command-line splitter on its own, and the folder, launch and mail calls through a
 * fixture. The fixture points HOME and XDG_CONFIG_HOME at a temporary folder and holds a headless
 * desktop, so launches are recorded instead of started and the tests read them back from
 * plat::shell_launches. That list and the environment belong to the whole process, which is why
 * each test starts by clearing the one and ends by restoring the other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "win32_mapi.h"
#include "win32_module.h"
#include "win32_shell.h"

namespace {

namespace fs = std::filesystem;

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::shell_launches().clear();
    // The process id keeps test processes running side by side out of each other's folders.
    folder_ = fs::temp_directory_path() / ("shell-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // Copied into strings before setenv runs, since setenv may invalidate the pointer getenv
    // returned.
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    saved_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("HOME", folder_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("HOME", saved_home_.c_str(), 1);
    // An empty saved value stands for an unset variable; shell_folder treats the two alike.
    if (saved_config_.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
    fs::remove_all(folder_);
  }
  // A member is built before SetUp and destroyed after TearDown, so the headless backend is in
  // place for the whole test.
  plat::test::Desktop desktop_;
  fs::path folder_;
  std::string saved_home_, saved_config_;
};

TEST(CommandLines, SplitAsAProgramsStartUpWould) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // In the sixth case two backslashes before a quote leave one backslash and an opening quote, so
  // the space is kept and the result is one argument.
  const Case cases[] = {
      {"", {}},
      {"a b", {"a", "b"}},
      {"\"/home/me/My Pictures/cat.jpg\"", {"/home/me/My Pictures/cat.jpg"}},
      {"  one\t\"two three\"  ", {"one", "two three"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"back\\slash", {"back\\slash"}},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::split_command_line(c.line), c.args) << c.line;
}

TEST_F(Shell, ThePicturesFolderIsTheUsersOrTheirHomesPictures) {
  char path[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::string(path), (folder_ / "Pictures").string());
  fs::create_directories(folder_ / "config");
  // The first call found no file and fell back to Pictures under HOME. The file is read anew on
  // each call, so writing it is enough to change the second answer.
  std::ofstream(folder_ / "config" / "user-dirs.dirs") << "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::string(path), (folder_ / "Bilder").string());
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(Shell, OpeningAProgramHandsItItsParametersWithoutAShell) {
  // The file check runs under the headless backend too, so /bin/true has to exist. With no shell
  // in between, the semicolon is an ordinary character of the argument ;rm.
  const HINSTANCE started = ShellExecuteA(nullptr, "open", "/bin/true", "\"a b\" ;rm -rf x", nullptr, 5);
  EXPECT_GT(reinterpret_cast<uintptr_t>(started), 32u);
  ASSERT_EQ(plat::shell_launches().size(), 1u);
  EXPECT_EQ(plat::shell_launches()[0].program, "/bin/true");
  EXPECT_EQ(plat::shell_launches()[0].arguments, (std::vector<std::string>{"a b", ";rm", "-rf", "x"}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", "/no/such/program", "", nullptr, 5)), 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "print", "/bin/true", "", nullptr, 5)), 31u);
}

TEST_F(Shell, MailGoesToTheMailClientWithItsAttachment) {
  // Reached by module and export name, so the registration of the built-in module is tested along
  // with the call.
  HMODULE mapi = LoadLibraryA("MAPI32.DLL");
  ASSERT_NE(mapi, nullptr);
  auto send = plat::proc_cast<LPMAPISENDMAIL>(GetProcAddress(mapi, "MAPISendMail"));
  ASSERT_NE(send, nullptr);
  // The space in the name shows that the path stays one argument.
  const std::string attachment = (folder_ / "Sea wall.png").string();
  std::ofstream(attachment) << "png";
  MapiFileDesc file;
  file.nPosition = static_cast<ULONG>(-1);
  file.lpszPathName = const_cast<char*>(attachment.c_str());
  file.lpszFileName = const_cast<char*>("Sea wall.png");
  MapiMessage message;
  message.nFileCount = 1;
  message.lpFiles = &file;
  EXPECT_EQ(send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), SUCCESS_SUCCESS);
  ASSERT_EQ(plat::shell_launches().size(), 1u);
  EXPECT_EQ(plat::shell_launches()[0].program, "xdg-email");
  EXPECT_EQ(plat::shell_launches()[0].arguments, (std::vector<std::string>{"--attach", attachment}));
  const std::string missing = (folder_ / "gone.png").string();
  // The message still points at this descriptor, so changing the path here changes what the next
  // send sees.
  file.lpszPathName = const_cast<char*>(missing.c_str());
  EXPECT_EQ(send(0, 0, &message, 0, 0), MAPI_E_ATTACHMENT_NOT_FOUND);
  FreeLibrary(mapi);
}

}  // namespace
