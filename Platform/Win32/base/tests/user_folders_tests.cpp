/*
 * Steers the folder lookups through environment variables and compares each result with an exact
 * path. The parameterised suite feeds home values through all three lookups; the other tests cover
 * base folder variables and the desktop's directory list. Environment variables belong to the
 * whole process, so each change goes through a guard object whose destructor undoes it before the
 * next test starts.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <optional>
#include <string>

#include "user_folders.h"
#include "scratch_root.h"

namespace {

// Sets (or, with nullopt, unsets) a variable for one test and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string before the change, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

std::string password_home() {
  passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

struct HomeCase {
  // Becomes the suffix of the generated test name, so it must be unique and made of characters
  // gtest accepts there.
  const char* name;
  std::optional<std::string> home;
  // May be false only when home holds a value, since the test then dereferences it for the
  // expected path.
  bool from_password_entry;
};

class HomeFolder : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeFolder, AnUnusableHomeFallsBackToThePasswordEntry) {
  ScopedVariable home("HOME", GetParam().home);
  ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  ScopedVariable cache("XDG_CACHE_HOME", "relative/cache");  // ignored: not absolute
  const std::string expected = GetParam().from_password_entry ? password_home() : *GetParam().home;
  // An account without a home folder in its password entry stops here, as there is nothing to
  // compare with.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(plat::home_folder(), expected);
  EXPECT_EQ(plat::user_config_folder(), expected + "/.config/Vantyr/Brisal/11.0");
  EXPECT_EQ(plat::user_cache_folder(), expected + "/.cache/Vantyr/Brisal/11.0");
}

INSTANTIATE_TEST_SUITE_P(
    Homes, HomeFolder,
    ::testing::Values(HomeCase{"Unset", std::nullopt, true}, HomeCase{"Empty", "", true},
                      HomeCase{"Relative", "some/where", true},
                      HomeCase{"Absolute", "/srv/painter", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserFolders, AnAbsoluteBaseFolderWins) {
  ScopedVariable home("HOME", "/srv/painter");
  // The trailing slash checks that joining gives no double slash in the result.
  ScopedVariable config("XDG_CONFIG_HOME", "/etc/painter-config/");
  EXPECT_EQ(plat::user_config_folder(), "/etc/painter-config/Vantyr/Brisal/11.0");
  EXPECT_EQ(plat::xdg_base_folder("XDG_DATA_HOME_FOR_NOBODY", ".local/share"),
            "/srv/painter/.local/share");
}

// The documents folder as the desktop's user-dirs.dirs names it, unless the variable says.
TEST(UserFolders, TheDocumentsFolderComesFromTheUsersDirectoryList) {
  const std::string made = testkit::make_unique_folder("user-dirs-");
  const std::string config = made + "/config";
  ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
  {
    std::ofstream dirs(config + "/user-dirs.dirs");
    dirs << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  }
  ScopedVariable home("HOME", "/srv/painter");
  ScopedVariable base("XDG_CONFIG_HOME", config);
  ScopedVariable documents("XDG_DOCUMENTS_DIR", std::nullopt);
  EXPECT_EQ(plat::xdg_user_folder("DOCUMENTS", "Documents"), "/srv/painter/Papers");
  {
    // The guard's scope ends with this block, so the variable is unset again afterwards.
    ScopedVariable forced("XDG_DOCUMENTS_DIR", "/data/papers");
    EXPECT_EQ(plat::xdg_user_folder("DOCUMENTS", "Documents"), "/data/papers");
  }
  // The list has no line for MUSIC, so the default below the home folder applies.
  EXPECT_EQ(plat::xdg_user_folder("MUSIC", "Music"), "/srv/painter/Music");
  // Removed from the inside out, because rmdir takes only empty folders.
  std::remove((config + "/user-dirs.dirs").c_str());
  rmdir(config.c_str());
  rmdir(made.c_str());
}

}  // namespace
