/*
 * Drives the registry calls the way a program would and checks return codes, sizes and raw bytes
 * against fixed expectations. The tree, the file behind it and the read-only switch are shared by
 * the whole process, so the fixture returns them to an empty, writable, in-memory state around its
 * tests. A typical test creates a key, writes through that handle and reads back, often through
 * another spelling, another handle or a reloaded file. The buffer-size rules are a table of cases
 * run through one parameterised body. Temporary files carry the process id in their names, so test
 * processes running side by side do not share them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "win32_registry.h"

namespace {

constexpr const char* kProgramKey = "SOFTWARE\\Vantyr\\Brisal\\11.0";

// Isolates tests from each other: a tree, backing file or read-only switch left by one test would
// otherwise show up in the next. Both ends do the cleaning, so a test also starts clean after one
// that does not use this fixture.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::registry_reset();
    plat::registry_set_machine_read_only(false);
  }
  void TearDown() override {
    plat::registry_set_machine_read_only(false);
    // Besides emptying the tree, this detaches any file a test attached with registry_use_file, so
    // later changes are not written to it.
    plat::registry_reset();
  }

  // Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function
  // returning void. On failure the test goes on with whatever handle the call left, null if it
  // wrote none.
  static HKEY create(HKEY root, const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // A failed ASSERT here leaves only this helper, not the calling test, which carries on and
  // reports its own failures as well.
  static void set(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
};

// The size protocol of RegQueryValueExA, case by case.
struct QueryCase {
  const char* what;
  DWORD type;
  // A std::string with an explicit length, so zero bytes count: std::string("EN", 3) holds E, N
  // and the terminator.
  std::string stored;  // bytes as written
  bool null_data;
  // The size the call is told, which is less than the memory really provided.
  DWORD buffer;        // buffer size given
  LONG result;
  // Expected on failure too: a 3-byte value offered 2 bytes still reports 3, so the caller can
  // retry with enough room.
  DWORD size_out;
  // False where no data is delivered, for a size query or a buffer that is too small; the buffer
  // is then not examined.
  bool data_matches;   // the buffer holds the stored bytes
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's label instead
// of a dump of the struct's bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.what; }

class RegistryQuery : public Registry, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(RegistryQuery, FollowsTheSizeProtocol) {
  const QueryCase& c = GetParam();
  HKEY key = create(HKEY_LOCAL_MACHINE, kProgramKey);
  set(key, "Value", c.type, c.stored.data(), static_cast<DWORD>(c.stored.size()));
  // Eight spare bytes beyond the announced size, filled with a marker, turn an overrun into a
  // failed check instead of corrupted memory. They also keep buf.data() usable when the announced
  // size is 0.
  std::vector<BYTE> buf(c.buffer + 8, 0xCC);
  DWORD size = c.buffer, type = 0;
  LONG err = RegQueryValueExA(key, "Value", nullptr, &type, c.null_data ? nullptr : buf.data(), &size);
  EXPECT_EQ(err, c.result);
  EXPECT_EQ(size, c.size_out);
  EXPECT_EQ(type, c.type);  // the stored type is reported whatever the caller wanted
  if (c.data_matches) {
    EXPECT_EQ(std::memcmp(buf.data(), c.stored.data(), c.stored.size()), 0);
    // In bounds because a matching value is never longer than the announced size: 256 stored bytes
    // sit in a 264-byte vector, and index 256 must still hold the marker. For the empty value this
    // checks index 0.
    EXPECT_EQ(buf[c.stored.size()], 0xCC);  // nothing written past the value
  }
  RegCloseKey(key);
}

// Exactly 256 characters with no terminator among them, so the value fills a 256-byte buffer
// completely; the persistence test reuses it to check that no terminator is added on the way
// through the file.
const std::string k256(256, 'x');
const std::string k257(257, 'x');

// The cases pin both sides of the limit: 3 bytes fit in 3 but not in 2, and 256 fit in 256 while
// 257 do not. The two switch cases model a caller that offers 4 bytes expecting a DWORD: a 2-byte
// string succeeds and is recognisable only by its type and size, while 8 bytes of binary give
// ERROR_MORE_DATA.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryQuery,
    ::testing::Values(
        QueryCase{"exactly full", REG_SZ, std::string("EN", 3), false, 3, ERROR_SUCCESS, 3, true},
        QueryCase{"roomy", REG_SZ, std::string("EN", 3), false, 256, ERROR_SUCCESS, 3, true},
        QueryCase{"one short", REG_SZ, std::string("EN", 3), false, 2, ERROR_MORE_DATA, 3, false},
        QueryCase{"size query", REG_SZ, std::string("EN", 3), true, 0, ERROR_SUCCESS, 3, false},
        QueryCase{"256 without terminator", REG_SZ, k256, false, 256, ERROR_SUCCESS, 256, true},
        QueryCase{"257 into 256", REG_SZ, k257, false, 256, ERROR_MORE_DATA, 257, false},
        QueryCase{"string read as switch", REG_SZ, std::string("1", 2), false, 4, ERROR_SUCCESS, 2, true},
        QueryCase{"binary too long for a switch", REG_BINARY, std::string(8, '\1'), false, 4,
                  ERROR_MORE_DATA, 8, false},
        QueryCase{"dword", REG_DWORD, std::string("\x2a\0\0\0", 4), false, 4, ERROR_SUCCESS, 4, true},
        QueryCase{"empty binary", REG_BINARY, std::string(), false, 4, ERROR_SUCCESS, 0, true}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in these names, so "one short"
      // becomes "one_short". Labels must therefore still differ after the replacement. The cast
      // matters because isalnum is undefined for negative char values.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(Registry, MissingValueAndBadArguments) {
  HKEY key = create(HKEY_CURRENT_USER, kProgramKey);
  DWORD size = 4;
  BYTE buf[4];
  EXPECT_EQ(RegQueryValueExA(key, "absent", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  set(key, "v", REG_DWORD, "\1\0\0\0", 4);
  // A data buffer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  // Closing makes the handle itself invalid, for queries and for a second close alike. This
  // differs from ERROR_KEY_DELETED, which an open handle gives once its key is gone.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buf, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nobody", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  HKEY bad = nullptr;
  // A line break in a key path is refused; in the text format a key's section header takes up a
  // single line.
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Line\nBreak", &bad), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, AnsiAndWideCallsCountTheirOwnUnits) {
  HKEY key = create(HKEY_CURRENT_USER, kProgramKey);
  const wchar_t text[] = L"caf\u00e9";
  // sizeof counts bytes and includes the terminator: five wchar_t units, which is 20 bytes where
  // wchar_t takes 4.
  ASSERT_EQ(RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  char narrow[16];
  DWORD size = sizeof narrow;
  ASSERT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size),
            ERROR_SUCCESS);
  // Four characters and the terminator, one byte each in the narrow code page, although the value
  // was written as wide text.
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(narrow, "caf\xe9");  // Windows-1252
  wchar_t wide[8];
  size = sizeof wide;
  ASSERT_EQ(RegQueryValueExW(key, L"NAME", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(std::wstring(wide), text);
  RegCloseKey(key);
}

TEST_F(Registry, KeysAndValueNamesIgnoreCase) {
  HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Vantyr\\Brisal\\11.0");
  set(key, "UILanguage", REG_SZ, "FR", 3);
  RegCloseKey(key);
  HKEY again = nullptr;
  DWORD disposition = 0;
  // The create call must find the existing key despite the different case; the disposition tells
  // opening from creating.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VANTYR\\brisal\\11.0", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  char buf[8];
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(again, "uilanguage", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "FR");
  set(again, "UILANGUAGE", REG_SZ, "IT", 3);  // replaces, keeps one value
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(again, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // A name match that respected case would have left two values here, UILanguage and UILANGUAGE.
  EXPECT_EQ(values, 1u);
  // The key keeps the case it was created with.
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "software\\vantyr\\brisal", &parent), ERROR_SUCCESS);
  char name[16];
  DWORD chars = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(parent, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "11.0");
  RegCloseKey(parent);
  RegCloseKey(again);
}

TEST_F(Registry, ReadOnlyMachineHiveRefusesEveryChange) {
  HKEY key = create(HKEY_LOCAL_MACHINE, kProgramKey);
  set(key, "Kept", REG_DWORD, "\1\0\0\0", 4);
  // Switched on while a handle with full access is already open, so the refusals below show that
  // the switch applies at the time of the change and not just when a key is opened.
  plat::registry_set_machine_read_only(true);
  EXPECT_EQ(RegSetValueExA(key, "New", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4),
            ERROR_ACCESS_DENIED);
  // The code is built from the failure bit 0x80000000, facility 7 shifted left by 16, and error 5,
  // giving 0x80070005.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), static_cast<HRESULT>(0x80070005));
  EXPECT_EQ(RegDeleteValueA(key, "Kept"), ERROR_ACCESS_DENIED);
  HKEY created = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(created, nullptr);
  // This key has no sub-keys, so the refusal comes from the read-only switch and not from the rule
  // against deleting a key that still has some.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kProgramKey), ERROR_ACCESS_DENIED);
  // Reading still works, and opening an existing key through the create call too.
  HKEY existing = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, KEY_READ, nullptr,
                            &existing, nullptr),
            ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(existing, "Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  // The user's hive is not affected.
  HKEY user = create(HKEY_CURRENT_USER, kProgramKey);
  set(user, "New", REG_DWORD, "\1\0\0\0", 4);
  RegCloseKey(user);
  RegCloseKey(existing);
  RegCloseKey(key);
}

TEST_F(Registry, KeyOpenedForReadingRefusesWrites) {
  // The key has to exist first, because the open call does not create it.
  RegCloseKey(create(HKEY_CURRENT_USER, kProgramKey));
  HKEY key = nullptr;
  // KEY_QUERY_VALUE lacks the KEY_SET_VALUE bit. The user's hive is writable here, so the refusal
  // below comes from the handle's own access rights.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2),
            ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(Registry, PersistsEveryKindThroughItsFile) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("brisal_registry_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The folder "sub" does not exist yet, so the first write has to create the missing folders.
  std::string file = (dir / "sub" / "registry.txt").string();
  plat::registry_use_file(file);
  // The bracket in the name must not end the section header early when the file is read back.
  HKEY key = create(HKEY_CURRENT_USER, "SOFTWARE\\Vantyr\\Brisal\\11.0\\Odd ]Name");
  struct Stored {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  // Covers what a text format loses most easily: a missing terminator, inner zeros, quotes and
  // backslashes, non-ASCII names, a DWORD of one byte, and a type number with no constant in the
  // header. The lengths count the terminators, so the path's seven characters are stored as 8
  // bytes.
  const std::vector<Stored> stored = {
      {"", REG_SZ, std::string("default", 8)},
      {"UILanguage", REG_SZ, k256},  // no terminator
      {"Path", REG_EXPAND_SZ, std::string("%1\\x\"y\"", 8)},
      {"List", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"Switch", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
      {"Blob", REG_BINARY, std::string("\0\xff\n", 3)},
      {"Short dword", REG_DWORD, std::string("\x05", 1)},
      {"Odd \"name\" \\ \xe9", REG_SZ, std::string("\xe9t\xe9\n", 5)},
      {"Kind 11", 11, std::string("\x10\x20", 2)},
  };
  for (const Stored& s : stored) set(key, s.name, s.type, s.bytes.data(), static_cast<DWORD>(s.bytes.size()));
  RegCloseKey(create(HKEY_CLASSES_ROOT, ".rif"));  // an empty key survives too
  // The changes above have been written by now, and no temporary file may remain beside the real
  // one.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  plat::registry_use_file(file);  // drops memory, reads the file again
  // The handle was never closed, so it is still known, but its key belonged to the dropped tree.
  EXPECT_EQ(RegQueryValueExA(key, "Switch", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  HKEY reread = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\vantyr\\brisal\\11.0\\odd ]name", 0,
                          KEY_READ, &reread),
            ERROR_SUCCESS);
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.name);
    // Larger than the longest stored value, 256 bytes, so no read can fail for lack of room.
    std::vector<BYTE> buf(300);
    // Set again on each pass, because the call overwrites the size with the length of the value it
    // returned.
    DWORD size = static_cast<DWORD>(buf.size()), type = 0;
    ASSERT_EQ(RegQueryValueExA(reread, s.name, nullptr, &type, buf.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, s.type);
    // Comparing by length rather than as C strings makes inner zeros and missing terminators
    // count.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), size), s.bytes);
  }
  HKEY empty = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, ".RIF", &empty), ERROR_SUCCESS);
  RegCloseKey(empty);
  RegCloseKey(reread);
  // Detaches the file before its folder is removed, so nothing can write there again.
  plat::registry_reset();
  std::filesystem::remove_all(dir);
}

TEST_F(Registry, ChangeThatCannotBeWrittenIsUndone) {
  plat::registry_use_file("/proc/brisal-registry/registry.txt");  // no file can be made there
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Unsaved", &key), ERROR_CANTWRITE);
  // The failed creation must leave no key in memory, or the tree would differ from what the file
  // can hold.
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Unsaved", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4),
            ERROR_CANTWRITE);
  // With no type, data or size requested, the query only tests whether the value exists.
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_CANTWRITE);
}

TEST(RegistryFile, LivesInTheUsersConfigurationFolder) {
  // Copied into strings because a later setenv or unsetenv may invalidate the pointer getenv
  // returned.
  std::string saved_xdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(plat::registry_default_file_path(), "/cfg/Vantyr/Brisal/11.0/registry.txt");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(plat::registry_default_file_path(), "/home/u/.config/Vantyr/Brisal/11.0/registry.txt");
  // The variable is unset at this point, so nothing has to be restored if it had no value before.
  if (!saved_xdg.empty()) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(Registry, SeedFileFeedsTheReadersOfTheProgram) {
  // The macro must expand to a string literal, which the compiler joins with the file name.
  ASSERT_TRUE(plat::registry_load_seed_file(BRISAL_TEST_DATA "/seed.txt"));
  char path[1024];
  LONG size = sizeof path;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Photoshop.Plugin\\DefaultIcon", path, &size), ERROR_SUCCESS);
  EXPECT_STREQ(path, "C:\\Icons\\plugin.ico,0");
  // The path has 21 characters, so the size is 22 with its terminator; the 4 bytes offered next
  // are too few.
  EXPECT_EQ(size, static_cast<LONG>(std::strlen(path) + 1));
  size = 4;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Photoshop.Plugin\\DefaultIcon", path, &size), ERROR_MORE_DATA);
  // A key without a default value reads as the empty string.
  size = sizeof path;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Photoshop.Plugin", path, &size), ERROR_SUCCESS);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(size, 1);

  // The value enumeration the colour-engine probe runs: sizes from the key's info.
  HKEY matchers = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM\\ICMatchers", 0,
                            nullptr, 0, KEY_READ, nullptr, &matchers, nullptr),
            ERROR_SUCCESS);
  DWORD longest_name = 0, longest_data = 0, count = 0;
  ASSERT_EQ(RegQueryInfoKeyA(matchers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                             &longest_name, &longest_data, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(longest_name, 5u);   // "Other"
  EXPECT_EQ(longest_data, 16u);  // "missing_cmm.dll" + terminator
  // The reported name length leaves out the terminator, so "Other" needs 6 characters. The data
  // length already includes it.
  std::vector<char> name(longest_name + 1);
  std::vector<BYTE> data(longest_data + 1);
  std::vector<std::string> seen;
  // Stops at the first call that does not succeed, whatever the reason; the comparison of the
  // whole list afterwards exposes a loop that ended early.
  for (DWORD i = 0;; ++i) {
    DWORD name_chars = static_cast<DWORD>(name.size()), data_size = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueA(matchers, i, name.data(), &name_chars, nullptr, &type, data.data(), &data_size) !=
        ERROR_SUCCESS)
      break;
    EXPECT_EQ(name_chars, std::strlen(name.data()));
    seen.push_back(std::string(name.data()) + "/" + std::to_string(type) + "/" + std::to_string(data_size));
  }
  // Each entry is name/type/size: ADBE is a REG_SZ of 16 bytes, Other a REG_BINARY of 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"ADBE/1/16", "Other/3/2"}));
  DWORD small = 3;
  // No data is requested, so only the name can be too long: "Other" needs 6 characters and 3 are
  // offered.
  EXPECT_EQ(RegEnumValueA(matchers, 1, name.data(), &small, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(matchers);
}

TEST_F(Registry, BadSeedLineIsReportedAndTheRestKept) {
  std::string path = std::filesystem::temp_directory_path() / ("brisal_seed_" + std::to_string(::getpid()));
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before it is loaded. The letters zz are not hexadecimal digits, which makes the second
  // line the bad one.
  std::ofstream(path) << "[HKCU\\A]\n\"x\"=dword:zz\n\"y\"=dword:00000002\n";
  std::string error;
  EXPECT_FALSE(plat::registry_load_seed_file(path, &error));
  // Lines count from 1 and the section header is counted.
  EXPECT_EQ(error, "line 2: bad value line");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "A", &key), ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "y", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u);
  RegCloseKey(key);
  std::filesystem::remove(path);
}

TEST_F(Registry, DeletingKeysAndValues) {
  HKEY parent = create(HKEY_CURRENT_USER, "Tree");
  HKEY leaf = create(HKEY_CURRENT_USER, "Tree\\Leaf");
  set(leaf, "v", REG_DWORD, "\0\0\0\0", 4);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree"), ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(RegDeleteValueA(leaf, "v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(leaf, "v"), ERROR_FILE_NOT_FOUND);
  // The path is relative to the opened parent, and its case is ignored as in the other calls.
  EXPECT_EQ(RegDeleteKeyA(parent, "LEAF"), ERROR_SUCCESS);
  // The handle is still open although its key is gone, hence this error and not
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegSetValueExA(leaf, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\0\0\0\0"), 4),
            ERROR_KEY_DELETED);
  char name[8];
  DWORD chars = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(parent, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(leaf);
  RegCloseKey(parent);
}

TEST_F(Registry, SubKeysEnumerateInNameOrder) {
  HKEY root = create(HKEY_CURRENT_USER, "Order");
  // Created out of order, so the expected list cannot come from creation order.
  for (const char* n : {"beta", "Alpha", "gamma"}) RegCloseKey(create(root, n));
  std::vector<std::string> names;
  char name[8];
  for (DWORD i = 0;; ++i) {
    DWORD chars = sizeof name;
    if (RegEnumKeyExA(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  DWORD chars = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExA(root, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(root);
}

// Four threads write 100 values each through one shared handle under names that never repeat, such
// as "2-57", so a single lost update brings the count below 400.
TEST_F(Registry, ConcurrentWritersLoseNothing) {
  HKEY key = create(HKEY_CURRENT_USER, "Threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([key, t] {
      for (int i = 0; i < 100; ++i) {
        std::string name = std::to_string(t) + "-" + std::to_string(i);
        // The result is not checked here; a failed write shows up as a missing value in the final
        // count.
        RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
      }
    });
  // The count is only meaningful once all writers have finished.
  for (auto& th : threads) th.join();
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(values, 400u);
  RegCloseKey(key);
}

}  // namespace
