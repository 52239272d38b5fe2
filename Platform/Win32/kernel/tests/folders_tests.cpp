/*
 * Checks how Win32 paths reach POSIX files, and the calls that search, name, move and describe
 * files, folders and disks. Tables drive the path mapping, wildcard and module name tests; the
 * others work mainly on files they create in a scratch folder. Several tests change settings of
 * the whole process, such as drive roots, case-insensitive folders, the cache folder variable and
 * the Windows directory. Those have to be put back afterwards, because later tests in the same run
 * rely on the defaults.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using kernel_test::ScratchFolder;

// ---- Path mapping ----------------------------------------------------------------------------

struct MappingCase {
  const char* name;
  const char* drive_c_root;  // "" for the default
  const char* in;
  const char* out;
};

// The drive root outlives a single test, so it is put back after every row. The full path test
// further down expects drive C to map to its default.
class PathMapping : public ::testing::TestWithParam<MappingCase> {
 protected:
  void TearDown() override { plat::set_drive_root('C', ""); }
};

TEST_P(PathMapping, MapsSeparatorsAndDrives) {
  const MappingCase& c = GetParam();
  // Set for every row, so that no row depends on the order in which they run.
  plat::set_drive_root('C', c.drive_c_root);
  EXPECT_EQ(plat::map_path(c.in), c.out);
}

// The drive prefix gives way to the root and backslashes turn into slashes: with /mnt/c, "C:\x\y"
// becomes /mnt/c/x/y. The drive letter matches in either case, and a slash at the end of the root
// is not doubled. A drive with no root of its own just loses its letter, so "D:\x" becomes /x.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMapping,
    ::testing::Values(MappingCase{"DefaultRoot", "", "C:\\x\\y", "/x/y"},
                      MappingCase{"ConfiguredRoot", "/mnt/c", "C:\\x\\y", "/mnt/c/x/y"},
                      MappingCase{"RootWithSlash", "/mnt/c/", "c:/x", "/mnt/c/x"},
                      MappingCase{"DriveAlone", "/mnt/c", "C:", "/mnt/c"},
                      MappingCase{"OtherDrive", "/mnt/c", "D:\\x", "/x"},
                      MappingCase{"Relative", "", "rel\\a\\b.txt", "rel/a/b.txt"},
                      MappingCase{"Posix", "", "/already/posix", "/already/posix"}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds two folders of the same kind but registers only Resources, so that Other shows lookups
// outside it staying exact.
class CaseInsensitiveLookup : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    mkdir(path("Resources").c_str(), 0755);
    mkdir(path("Resources/Brushes").c_str(), 0755);
    write_text("Resources/Brushes/Round.txt", "r");
    mkdir(path("Other").c_str(), 0755);
    write_text("Other/Data.txt", "d");
    plat::set_case_insensitive_roots({path("Resources")});
  }
  void TearDown() override {
    // The registered folder is about to go away with the scratch folder, so the list is emptied
    // first.
    plat::set_case_insensitive_roots({});
    ScratchFolder::TearDown();
  }
};

TEST_F(CaseInsensitiveLookup, FindsNamesOnlyInsideTheRegisteredFolders) {
  // Folder and file are both misspelled in case and the separators are mixed; the result must
  // carry the spelling on disk.
  EXPECT_EQ(plat::resolve_path(dir_ + "\\Resources\\BRUSHES\\round.TXT"),
            path("Resources/Brushes/Round.txt"));
  // The attribute call has to find the file through the same lookup, without the caller resolving
  // the path first.
  EXPECT_NE(GetFileAttributesA((dir_ + "/Resources/brushes/ROUND.txt").c_str()),
            INVALID_FILE_ATTRIBUTES);
  // A name that does not exist in any case keeps its tail as written.
  EXPECT_EQ(plat::resolve_path(path("Resources/brushes/New.txt")),
            path("Resources/Brushes/New.txt"));
  // Fails only because the file is really named Data.txt and its folder is not registered.
  EXPECT_EQ(GetFileAttributesA(path("Other/data.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// ---- Searches ---------------------------------------------------------------------------------

struct FindCase {
  const char* name;
  const char* pattern;
  std::set<std::string> names;  // empty: no match
  DWORD error;                  // when nothing matches
};

class FindFiles : public ScratchFolder, public ::testing::WithParamInterface<FindCase> {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    // Each file holds one byte, which the size check in the search loop relies on.
    for (const char* n : {"a.txt", "B.TXT", "ab.bmp", "noext"}) write_text(n, "x");
    mkdir(path("sub").c_str(), 0755);
  }
};

TEST_P(FindFiles, MatchWildcardsWithoutRegardToCase) {
  const FindCase& c = GetParam();
  WIN32_FIND_DATAA fd;
  std::string pattern = dir_ + "\\" + c.pattern;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  // A search that matches nothing yields no handle, so there is nothing to step through or close.
  if (c.names.empty()) {
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::set<std::string> found;
  // FindFirstFileA has already delivered the first match, so the body must run once before
  // FindNextFileA is asked for more.
  do {
    found.insert(fd.cFileName);
    bool is_dir = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    std::string n = fd.cFileName;
    // The entries "." and ".." count as folders too and appear when the pattern lets them through.
    EXPECT_EQ(is_dir, n == "sub" || n == "." || n == "..") << n;
    if (!is_dir) {
      EXPECT_EQ(fd.nFileSizeLow, 1u);
    }
  } while (FindNextFileA(h, &fd));
  // Tells a finished search from a broken one. It is read before FindClose, which could change the
  // last error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  // Compared as sets, since the order in which a folder lists its names is not fixed.
  EXPECT_EQ(found, c.names);
}

// Some patterns follow the old Windows rules: "*.*" also matches names without a dot, and "*."
// matches only names without an extension, here noext and sub. A pattern that fits nothing in an
// existing folder gives ERROR_FILE_NOT_FOUND, while a missing folder gives ERROR_PATH_NOT_FOUND.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFiles,
    ::testing::Values(
        FindCase{"Extension", "*.txt", {"a.txt", "B.TXT"}, 0},
        FindCase{"OneCharacter", "?.TxT", {"a.txt", "B.TXT"}, 0},
        FindCase{"Prefix", "a*", {"a.txt", "ab.bmp"}, 0},
        FindCase{"Star", "*", {".", "..", "a.txt", "B.TXT", "ab.bmp", "noext", "sub"}, 0},
        FindCase{"StarDotStar", "*.*", {".", "..", "a.txt", "B.TXT", "ab.bmp", "noext", "sub"}, 0},
        FindCase{"NoExtension", "*.", {"noext", "sub"}, 0},
        FindCase{"ExactName", "A.TXT", {"a.txt"}, 0},
        FindCase{"NoMatch", "zz*", {}, ERROR_FILE_NOT_FOUND},
        FindCase{"MissingFolder", "missing\\*", {}, ERROR_PATH_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Temp and module paths ----------------------------------------------------------------

class TempFiles : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    const char* old = getenv("XDG_CACHE_HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    saved_ = old ? old : "";
    had_ = old != nullptr;
    // Points the cache folder at the scratch folder, so temp files created by the tests disappear
    // with it.
    setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset must become unset again; setting it to an empty text would not be
    // the same.
    if (had_)
      setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    ScratchFolder::TearDown();
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(TempFiles, TempPathIsTheScratchFolderWithASeparator) {
  char buf[MAX_PATH];
  DWORD n = GetTempPathA(MAX_PATH, buf);
  std::string expected = dir_ + "/Vantyr/Brisal/11.0/";
  // On success the count leaves out the terminator. The call must also have created the folder, as
  // the check on exists shows.
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_TRUE(exists("Vantyr/Brisal/11.0"));
  char tiny[4] = "abc";
  // With too little room the call returns the size needed, terminator included, and leaves the
  // buffer as it was.
  EXPECT_EQ(GetTempPathA(4, tiny), expected.size() + 1);
  EXPECT_STREQ(tiny, "abc");
}

TEST_F(TempFiles, TempFileNamesAreUniqueAndReserved) {
  char a[MAX_PATH], b[MAX_PATH];
  // The number 0 asks the call to choose one and to create the file. The prefix is cut to three
  // characters, so "scratch" and "scr" share a prefix and only the numbers can keep the names
  // apart.
  UINT ua = GetTempFileNameA(dir_.c_str(), "scratch", 0, a);
  UINT ub = GetTempFileNameA((dir_ + "/").c_str(), "scr", 0, b);
  ASSERT_NE(ua, 0u);
  ASSERT_NE(ub, 0u);
  EXPECT_NE(std::string(a), std::string(b));
  char expected[16];
  // The returned number is the one in the name, as at least four upper-case hex digits: 26 would
  // give scr001A.TMP.
  snprintf(expected, sizeof expected, "scr%04X.TMP", ua);
  EXPECT_EQ(std::string(a), dir_ + "/" + expected);
  EXPECT_NE(GetFileAttributesA(a), INVALID_FILE_ATTRIBUTES);  // created to reserve the name

  char c[MAX_PATH];
  // A number other than 0 is used as given, and no file is created or looked for.
  EXPECT_EQ(GetTempFileNameA(dir_.c_str(), "rif", 0x1A2B, c), 0x1A2Bu);
  EXPECT_EQ(std::string(c), dir_ + "/rif1A2B.TMP");
  EXPECT_EQ(GetFileAttributesA(c), INVALID_FILE_ATTRIBUTES);  // only built

  EXPECT_EQ(GetTempFileNameA(path("missing").c_str(), "x", 0, c), 0u);
  // A folder name of MAX_PATH characters leaves no room for the file name, so the call fails
  // before any file matters.
  std::string long_folder(MAX_PATH, 'd');
  EXPECT_EQ(GetTempFileNameA(long_folder.c_str(), "x", 1, c), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

struct ModuleNameCase {
  const char* name;
  int size;  // the buffer size: relative to the name's length, or as it stands
  bool absolute;
};

class ModuleFileName : public ::testing::TestWithParam<ModuleNameCase> {};

TEST_P(ModuleFileName, FollowsTheBufferSizeRules) {
  char real[PATH_MAX];
  // readlink does not terminate its result, so the string below is built from the returned length.
  ssize_t len = readlink("/proc/self/exe", real, sizeof real);
  ASSERT_GT(len, 0);
  std::string exe(real, static_cast<size_t>(len));
  // Relative sizes are needed because the length of the test program's path differs from one
  // machine to another.
  int size = GetParam().absolute ? GetParam().size : static_cast<int>(exe.size()) + GetParam().size;
  // Filled with '#' so that the zero-size case can show that nothing was written.
  std::vector<char> buf(exe.size() + 8, '#');
  std::vector<wchar_t> wbuf(exe.size() + 8, L'#');
  DWORD r = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(size));
  DWORD rw = GetModuleFileNameW(nullptr, wbuf.data(), static_cast<DWORD>(size));
  EXPECT_EQ(r, rw);
  // For a path of L characters a size of L + 1 is the smallest that fits, and the result is then L
  // without the terminator.
  if (size > static_cast<int>(exe.size())) {
    EXPECT_EQ(r, exe.size());
    EXPECT_EQ(std::string(buf.data()), exe);
  } else if (size == 0) {
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buf[0], '#');
  } else {
    // A cut name is still terminated: a size of L keeps L - 1 characters and returns L. A result
    // equal to the size therefore signals the cut. With size 1 only the terminator fits, and the
    // text is empty.
    EXPECT_EQ(r, static_cast<DWORD>(size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buf.data()), exe.substr(0, size - 1));
    EXPECT_EQ(std::wstring(wbuf.data()).size(), static_cast<size_t>(size - 1));
  }
}

// "Exact" and "NoRoomForTerminator" stand on either side of the limit, L + 1 and L.
INSTANTIATE_TEST_SUITE_P(Sizes, ModuleFileName,
                         ::testing::Values(ModuleNameCase{"Roomy", 10, false},
                                           ModuleNameCase{"Exact", 1, false},
                                           ModuleNameCase{"NoRoomForTerminator", 0, false},
                                           ModuleNameCase{"Short", -5, false},
                                           ModuleNameCase{"One", 1, true},
                                           ModuleNameCase{"Zero", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Names and folders ---------------------------------------------------------------------

using FileNames = ScratchFolder;

TEST_F(FileNames, MoveNeverReplacesUnlessAskedAndCopyKeepsContent) {
  write_text("a", "first");
  write_text("b", "second");
  EXPECT_FALSE(MoveFileA(path("a").c_str(), path("b").c_str()));
  // Moving onto an existing name and copying onto one fail with different errors, so the two codes
  // must not be merged.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(read_text("b"), "second");
  // The last argument asks the copy to fail if the target exists; the copy to "c" below passes
  // with the same flag as that name is free.
  EXPECT_FALSE(CopyFileA(path("a").c_str(), path("b").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileA(path("a").c_str(), path("c").c_str(), TRUE));
  EXPECT_EQ(read_text("c"), "first");
  // With the replace flag the same move succeeds, overwrites "b" and takes the name "a" away, so
  // the delete that follows finds nothing.
  EXPECT_TRUE(MoveFileExA(path("a").c_str(), path("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read_text("b"), "first");
  EXPECT_FALSE(exists("a"));
  EXPECT_FALSE(DeleteFileA(path("a").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A name the code page keeps goes over in it; one it lacks (an artist's own name in the home
// folder) goes over whole, and the file calls reach it by that text.
TEST_F(FileNames, APathTheCodePageLacksComesBackWholeAndReachesTheFile) {
  const std::string cafe = path("caf\xC3\xA9");
  // The accented letter is two bytes in UTF-8 and one in the code page, and the way back must
  // restore both bytes.
  EXPECT_EQ(plat::ansi_from_path(cafe), path("caf\xE9"));
  EXPECT_EQ(plat::path_from_ansi(plat::ansi_from_path(cafe).c_str()), cafe);
  for (const char* name : {"\xD0\x9F\xD1\x91\xD1\x82\xD1\x80", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
    const std::string folder = path(name);
    const std::string ansi = plat::ansi_from_path(folder);
    // A '?' would mean that a letter was replaced, and the path could not be turned back into the
    // real one.
    EXPECT_EQ(ansi.find('?'), std::string::npos) << ansi;
    EXPECT_EQ(plat::path_from_ansi(ansi.c_str()), folder);
    // The folder is made through the ANSI text itself, so the file calls have to undo the
    // conversion on their own. Later steps need it, hence the ASSERT.
    ASSERT_TRUE(CreateDirectoryA(ansi.c_str(), nullptr)) << name;
    EXPECT_EQ(GetFileAttributesA(ansi.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    const std::string file = plat::ansi_from_path(folder + "/f");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    CloseHandle(h);
    EXPECT_EQ(read_text(std::string(name) + "/f"), "");
    EXPECT_EQ(GetFileAttributesA(path("?").c_str()), INVALID_FILE_ATTRIBUTES) << "never a folder named '?'";
  }
}

// What a person reads of a path: the code page's own letters, and '?' for those it lacks, never
// the mark of a whole path and its UTF-8 read as code-page letters.
TEST(PathDisplay, AWholePathIsShownInTheCodePagesLetters) {
  // Each pair holds a UTF-8 path and the text a person should see. One '?' stands for a whole
  // letter and not for a byte: six bytes become two marks in the second row. The backslash between
  // those two marks stops older compilers from reading the marks and the slash as a trigraph.
  const struct {
    std::string utf8;
    std::string shown;
  } cases[] = {
      {"/tmp/caf\xC3\xA9/x", "/tmp/caf\xE9/x"},
      {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC/x/Brisal Preferences", "/tmp/?\?/x/Brisal Preferences"},
      {"/tmp/caf\xC3\xA9/\xD0\x9F\xD1\x91\xD1\x82\xD1\x80", "/tmp/caf\xE9/????"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::display_text_from_path(plat::ansi_from_path(c.utf8)), c.shown) << c.utf8;
}

TEST_F(FileNames, FoldersAndAttributes) {
  std::string sub = path("sub");
  EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The call makes one level only; a missing parent is an error and is not created.
  EXPECT_FALSE(CreateDirectoryA(path("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  write_text("sub/f", "x");
  // NORMAL is reported alone and only when no other attribute applies, so setting READONLY
  // replaces it below.
  EXPECT_EQ(GetFileAttributesA(path("sub/f").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(SetFileAttributesA(path("sub/f").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(path("sub/f").c_str()), FILE_ATTRIBUTE_READONLY);
  // A folder that still holds a file is refused, which is why the file is deleted before the
  // second attempt.
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileA(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The file still carries the read-only attribute here, and the deletion is expected to succeed
  // all the same.
  EXPECT_TRUE(DeleteFileA(path("sub/f").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetFileAttributesA(sub.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FullPathName, ResolvesDotsAndPointsAtTheLastComponent) {
  char buf[MAX_PATH];
  LPSTR file_part = nullptr;
  // ".." cancels b and "." drops out, which leaves "/a/c.rif" with 8 characters. file_part points
  // into buf and is valid only as long as buf is.
  EXPECT_EQ(GetFullPathNameA("C:\\a\\b\\..\\.\\c.rif", MAX_PATH, buf, &file_part), 8u);
  EXPECT_STREQ(buf, "/a/c.rif");
  EXPECT_STREQ(file_part, "c.rif");
  // "/a/b" needs 4 characters and a terminator, so a buffer of 3 gets the answer 5. The pointer to
  // the file part may be null.
  EXPECT_EQ(GetFullPathNameA("C:\\a\\b", 3, buf, nullptr), 5u);
}

// ---- Disks ---------------------------------------------------------------------------------

TEST(Disks, DriveTypeIsFixedUnlessOverridden) {
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_FIXED);
  // The override is set for "E:\" and found through "e:\", so the letter's case must not matter.
  // It holds for the whole process until it is cleared.
  plat::set_drive_type_override("E:\\", DRIVE_REMOVABLE);
  EXPECT_EQ(GetDriveTypeA("e:\\"), DRIVE_REMOVABLE);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  plat::clear_drive_type_overrides();
  EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
}

TEST(Disks, SectorSizeIsAPowerOfTwoEvenForMissingPaths) {
  // A missing folder and an empty path must still give a usable size, since callers may ask before
  // the file exists.
  for (const char* p : {"/tmp", "/tmp/no/such/folder", ""}) {
    uint32_t s = plat::sector_size_for_path(p);
    EXPECT_GE(s, 512u) << p;
    // A power of two has a single bit set, so 4096 & 4095 is 0, while 6 & 5 would be 4.
    EXPECT_EQ(s & (s - 1), 0u) << p;
  }
  DWORD spc = 0, bps = 0, free_clusters = 0, total = 0;
  EXPECT_TRUE(GetDiskFreeSpaceA("/tmp", &spc, &bps, &free_clusters, &total));
  // Both ways of asking must agree, or buffers sized by one would not suit the other.
  EXPECT_EQ(bps, plat::sector_size_for_path("/tmp"));
  EXPECT_GE(spc, 1u);
  ULARGE_INTEGER avail, size, all_free;
  EXPECT_TRUE(GetDiskFreeSpaceExA("/tmp", &avail, &size, &all_free));
  EXPECT_GE(size.QuadPart, avail.QuadPart);
}

}  // namespace

namespace {

using OpenFileCall = kernel_test::ScratchFolder;

TEST_F(OpenFileCall, ExistDeleteAndTheSystemFolder) {
  // The scratch folder plays the system folder, so the module can be created and deleted there.
  plat::set_windows_directory(dir_);
  char windir[160];
  ASSERT_EQ(GetWindowsDirectoryA(windir, sizeof windir), dir_.size());
  write_text("TWAIN_32.DLL", "module");
  OFSTRUCT of;
  std::string dll = std::string(windir) + "\\TWAIN_32.DLL";
  EXPECT_NE(OpenFile(dll.c_str(), &of, OF_EXIST), HFILE_ERROR);
  // The record receives the mapped path with forward slashes, although the name was passed with a
  // backslash.
  EXPECT_EQ(std::string(of.szPathName), path("TWAIN_32.DLL"));
  EXPECT_EQ(OpenFile((std::string(windir) + "\\MISSING.DLL").c_str(), &of, OF_EXIST), HFILE_ERROR);
  // A failure is also noted in the record itself, next to the return value.
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  // Opening for reading is refused even though the file exists: of the modes tried here, only the
  // existence check and deletion work.
  EXPECT_EQ(OpenFile(dll.c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_NE(OpenFile(dll.c_str(), &of, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(exists("TWAIN_32.DLL"));
  // Puts the setting back, after which the folder reported is the one that holds the running
  // program.
  plat::set_windows_directory("");
  char exe_dir[PATH_MAX];
  ASSERT_GT(GetWindowsDirectoryA(exe_dir, sizeof exe_dir), 0u);
  char exe[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
  // rfind with position 0 tests for a prefix. The added slash keeps /a/bin from matching a program
  // in /a/bin2.
  EXPECT_EQ(std::string(exe).rfind(std::string(exe_dir) + "/", 0), 0u);
}

}  // namespace
