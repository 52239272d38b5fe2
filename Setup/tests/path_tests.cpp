/*
 * Checks how CUtlPath normalises, splits, joins and tests path text, and how it creates folders
 * and finds the shell's folders. The splitting and joining tests work on text alone, while the
 * others use a medium folder on disk. Some of them change the working folder or the environment,
 * which belong to the whole process, and so put them back before they end.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "utl_path.h"
#include "win32_shell.h"

TEST(Path, TrailingSeparatorsFolderAndFileName) {
  struct Case {
    const wchar_t* text;
    const wchar_t* path;
    const wchar_t* with_slash;
    const wchar_t* folder;
    const wchar_t* file_name;
  };
  // Backslashes become forward slashes and trailing separators go before the path is split, so
  // "/media/disc///" gives the folder "/media/" and the name "disc". A separator at the very start
  // is not cut from the name: "/ReadMe.htm" has the folder "/" but keeps its slash in the file
  // name.
  const Case cases[] = {
      {L"/media/disc///", L"/media/disc", L"/media/disc/", L"/media/", L"disc"},
      {L"/media/disc", L"/media/disc", L"/media/disc/", L"/media/", L"disc"},
      {L"\\media\\disc\\Startdeck.xml", L"/media/disc/Startdeck.xml", L"/media/disc/Startdeck.xml/", L"/media/disc/",
       L"Startdeck.xml"},
      {L"setup.sh", L"setup.sh", L"setup.sh/", L"", L"setup.sh"},
      {L"/ReadMe.htm", L"/ReadMe.htm", L"/ReadMe.htm/", L"/", L"/ReadMe.htm"},
  };
  for (const Case& c : cases) {
    const CUtlPath p(c.text);
    EXPECT_EQ(c.path, p.GetPath()) << c.text;
    EXPECT_EQ(c.with_slash, p.GetPathWithSlash()) << c.text;
    EXPECT_EQ(c.folder, p.GetFolder()) << c.text;
    EXPECT_EQ(c.file_name, p.GetFileName()) << c.text;
  }
  CUtlPath file(L"/media/disc/Startdeck/Startdeck.xml");
  // The separator goes with the file name. A path without any separator is all file name, so the
  // second case below ends up empty.
  file.RemoveFileSpec();
  EXPECT_EQ(L"/media/disc/Startdeck", file.Text());
  CUtlPath bare(L"bare");
  bare.RemoveFileSpec();
  EXPECT_EQ(L"", bare.Text());
}

TEST(Path, AppendJoinsWithExactlyOneSeparator) {
  CUtlPath p(L"/media/disc///");
  p.Append(L"%ls%ls.xml", L"Startdeck", L"EN");
  // The three trailing slashes shrink to one, and the formatted pieces "Startdeck" and "EN" form a
  // single component.
  EXPECT_EQ(L"/media/disc/StartdeckEN.xml", p.Text());
  CUtlPath empty;
  // Leading separators of the appended part are dropped even when the path is empty, so the result
  // stays relative instead of becoming rooted.
  empty.Append(L"%ls", L"\\\\pages\\Startdeck.htm");
  EXPECT_EQ(L"pages/Startdeck.htm", empty.Text());
  // A component from a page is taken as it stands, never as a format.
  CUtlPath literal(L"/media");
  literal.AppendComponent(L"100%s%n.png");
  EXPECT_EQ(L"/media/100%s%n.png", literal.Text());
}

TEST(Path, Tests) {
  setup_test::MediumFolder medium;
  medium.write("Startdeck.resources/file.txt", "x");
  const std::wstring folder = utf8_to_w(medium.resources());
  EXPECT_TRUE(CUtlPath(folder).Test(PathTest::Exists));
  EXPECT_TRUE(CUtlPath(folder + L"/").Test(PathTest::Exists));
  EXPECT_TRUE(CUtlPath(folder + L"/file.txt").Test(PathTest::Exists));
  EXPECT_FALSE(CUtlPath(folder + L"/none.txt").Test(PathTest::Exists));
  // A relative path never counts, even when it exists from the working folder.
  const auto previous = std::filesystem::current_path();
  // Moving into the folder that holds file.txt makes the relative name resolvable, so the refusal
  // below comes from the path being relative and not from a missing file.
  std::filesystem::current_path(medium.resources());
  EXPECT_FALSE(CUtlPath(L"file.txt").Test(PathTest::Exists));
  std::filesystem::current_path(previous);
  // The scheme matches in either case, and ftp does not count as an address.
  EXPECT_TRUE(CUtlPath(L"HTTP://example").Test(PathTest::Address));
  EXPECT_FALSE(CUtlPath(L"ftp://example").Test(PathTest::Address));
  EXPECT_TRUE(CUtlPath(L"/x").Test(PathTest::Rooted));
  EXPECT_FALSE(CUtlPath(L"x/y").Test(PathTest::Rooted));
  // No such file exists here: the ending alone decides, in either case.
  EXPECT_TRUE(CUtlPath(L"SETUP.EXE").Test(PathTest::Program));
  // An empty path fails the kinds 0 to 3.
  for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(CUtlPath(L"").Test(kind));
}

TEST(Path, CreatesFoldersUpToTheLastSeparator) {
  setup_test::MediumFolder medium;
  const std::wstring base = utf8_to_w(medium.root());
  // What follows the last separator is taken as a file name and not created, so a caller can pass
  // the full path of a file it is about to write.
  EXPECT_EQ(0, CUtlPath::CreateFolders(base + L"/logs/deep/final.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(medium.root() + "/logs/deep"));
  EXPECT_FALSE(std::filesystem::exists(medium.root() + "/logs/deep/final.xml"));
  // The trailing slash makes "logs" itself the last folder to create, and it is already there from
  // the first call. A result other than 0 therefore does not mean that the folder is missing.
  EXPECT_EQ(EEXIST, CUtlPath::CreateFolders(base + L"/logs/"));
}

TEST(Path, ShellAndTemporaryFolders) {
  setup_test::MediumFolder medium;
  // The application data folder follows XDG_CONFIG_HOME and the temporary folder TMPDIR. Both come
  // back with a trailing slash.
  setenv("XDG_CONFIG_HOME", medium.root().c_str(), 1);
  setenv("TMPDIR", medium.resources().c_str(), 1);
  CUtlPath appdata, temp, favourites(L"kept");
  EXPECT_TRUE(appdata.SetSpecialFolder(CSIDL_APPDATA));
  EXPECT_EQ(utf8_to_w(medium.root()) + L"/", appdata.Text());
  EXPECT_TRUE(temp.SetTempFolder());
  EXPECT_EQ(utf8_to_w(medium.resources()) + L"/", temp.Text());
  // A folder that cannot be found leaves the path's earlier text untouched, so the return value
  // must be checked before the text is used.
  EXPECT_FALSE(favourites.SetSpecialFolder(CSIDL_FAVORITES));
  EXPECT_EQ(L"kept", favourites.Text());
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("TMPDIR");
}

TEST(Path, RegisterServerOfAMissingLibraryIsNotImplemented) {
  EXPECT_EQ(kRegisterServerNotImplemented, CUtlPath(L"/nonexistent/JScript.dll").RegisterServer());
}
