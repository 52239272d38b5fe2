/*
 * Runs the Win32 module calls end to end against three kinds of module: ones registered in memory,
 * shared objects in the program folder, and a module file with a resource file beside it. Fixtures
 * register or write their module first and undo that afterwards, because registrations and files
 * outlive a single test. Handles are then used for entry look-ups, string loads and template
 * searches. Where a call must fail, several tests read GetLastError right after it, before another
 * call can change the value.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "builtin_module.h"
#include "module_resources.h"
#include "string_table_block.h"
#include "win32_module.h"
#include "win32_resource_types.h"
#include "win32_strings.h"

namespace {

// Entries are called through their real type, as callers of GetProcAddress do.
int (*as_int_function(FARPROC p))() { return reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(p)); }

// The two entries return different numbers, so a look-up that reaches the wrong one shows in the
// result of the call.
INT_PTR fake_open() { return 11; }
INT_PTR fake_by_ordinal() { return 22; }

// Holds the registration for the length of one test. SetUp asserts that registering succeeds, and
// a name that is still registered is refused, so TearDown must remove it each time.
class BuiltinModules : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::BuiltinModule m;
    m.name = "FAKEMAPI.DLL";
    // One export is reached by its string, the other has an empty name and is reached only as
    // ordinal 1.
    m.exports = {{"MAPISendMail", 0, fake_open}, {"", 1, fake_by_ordinal}};
    ASSERT_TRUE(plat::register_builtin_module(std::move(m)));
  }
  void TearDown() override { plat::unregister_builtin_module("fakemapi.dll"); }
};

// Three loads under three spellings give one handle with a count of three; GetModuleHandleA adds
// nothing to it. So the frees go 3, 2, 1, 0 and a fourth one is refused.
TEST_F(BuiltinModules, AnyCaseLoadsTheSameReferenceCountedModule) {
  HMODULE a = LoadLibraryA("FAKEMAPI.DLL");
  ASSERT_NE(a, nullptr);
  // By old Windows convention, load results below 32 are error codes, so a real handle must lie
  // above 31.
  EXPECT_GT(reinterpret_cast<uintptr_t>(a), 31u);
  EXPECT_EQ(LoadLibraryA("fakemapi"), a);
  EXPECT_EQ(LoadLibraryW(L"FakeMapi.dll"), a);
  EXPECT_EQ(GetModuleHandleA("fakemapi.DLL"), a);

  EXPECT_EQ(GetProcAddress(a, "MAPISendMail")(), 11);
  EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCEA(1))(), 22);
  // Clears the last error, so the value read below can only come from the failed look-up.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(a, "mapisendmail"), nullptr);  // export names keep their case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCEA(2)), nullptr);

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_NE(GetProcAddress(a, "MAPISendMail"), nullptr);  // one load still holds it
  EXPECT_TRUE(FreeLibrary(a));
  // The handle is stale from here on: the call must recognise that and report it, not use the
  // module behind it.
  EXPECT_EQ(GetProcAddress(a, "MAPISendMail"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(a));
  // Releasing the last load does not end the registration. The module is no longer found as
  // loaded, yet its name stays taken, and "FakeMapi" without extension counts as the same name.
  EXPECT_EQ(GetModuleHandleA("fakemapi"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(plat::register_builtin_module({"FakeMapi", {}, nullptr}));  // still registered
}

TEST(SharedObjects, BareNamesAreFoundInTheProgramFolder) {
  // "X.dll" built under that exact name, and "X.dll" built as libX.so.
  for (const char* name : {"TestExact.dll", "TESTPLAIN.DLL"}) {
    SCOPED_TRACE(name);
    HMODULE h = LoadLibraryA(name);
    ASSERT_NE(h, nullptr) << GetLastError();
    auto answer = as_int_function(GetProcAddress(h, "test_module_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // Ordinal 1 must lead to the library's brisal_ordinal_1, which returns 1.
    EXPECT_EQ(as_int_function(GetProcAddress(h, MAKEINTRESOURCEA(1)))(), 1);
    EXPECT_EQ(GetProcAddress(h, "absent_entry"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA(name), h);  // loaded once, counted twice
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
  }
  // After both frees the library can be loaded afresh, here with neither extension nor matching
  // case.
  HMODULE again = LoadLibraryA("testplain");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetModuleHandleA("TestPlain.dll"), again);
  FreeLibrary(again);
}

struct Refusal {
  const char* name;
  DWORD error;
};

// Separates two failures: a file that exists but is no loadable module gives ERROR_BAD_EXE_FORMAT,
// and a name that leads to no file gives ERROR_MOD_NOT_FOUND.
TEST(SharedObjects, FilesThatCannotLoadFailCleanly) {
  std::string text = std::filesystem::temp_directory_path() / ("brisal_text_" + std::to_string(::getpid()) + ".dll");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before LoadLibraryA reads it.
  std::ofstream(text) << "not a module\n";
  // The table keeps text.c_str(), so text must stay unchanged until the loop is done.
  const Refusal cases[] = {
      {"PeModule.dll", ERROR_BAD_EXE_FORMAT},  // a Windows PE file in the program folder
      {text.c_str(), ERROR_BAD_EXE_FORMAT},
      {"NoSuchModule.dll", ERROR_MOD_NOT_FOUND},
      {"/nonexistent/folder/X.dll", ERROR_MOD_NOT_FOUND},
      {"", ERROR_MOD_NOT_FOUND},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  std::filesystem::remove(text);
}

TEST(SharedObjects, ProgramHandleIsStable) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_GT(reinterpret_cast<uintptr_t>(program), 31u);
  EXPECT_EQ(GetModuleHandleW(nullptr), program);
  // Freeing the program's own handle reports success but unloads nothing: the next line gets the
  // same handle.
  EXPECT_TRUE(FreeLibrary(program));
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
}

// A module file with its resource file beside it, in a folder of its own.
class ModuleWithResources : public ::testing::Test {
 protected:
  // The process id in the folder name keeps parallel runs apart. The resource file shares the base
  // name "Plugin" with the module and lies in the same folder.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("brisal_mod_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::copy_file(BRISAL_TEST_PLAIN_SO, dir_ / "Plugin.dll",
                               std::filesystem::copy_options::overwrite_existing);
    plat::ResourceFile res;
    plat::ResourceEntry rsrc;
    rsrc.type = *plat::win32_resource_type_code(plat::resource_name_from("rsrc"));
    rsrc.id = 1985;
    const char name[] = "plugin.rsr";
    // sizeof counts the terminating zero: 10 characters + 1 = 11 bytes. The test expects that size
    // and can compare the locked data as a C string.
    rsrc.data.assign(name, name + sizeof name);
    ASSERT_TRUE(res.add(rsrc));
    ASSERT_TRUE(res.write((dir_ / "Plugin.rsr").string()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ModuleWithResources, CustomResourceIsReadThroughTheModule) {
  std::string path = (dir_ / "Plugin.dll").string();
  HMODULE h = LoadLibraryA(path.c_str());
  ASSERT_NE(h, nullptr) << GetLastError();
  HRSRC r = FindResourceA(h, MAKEINTRESOURCEA(1985), "RSRC");  // type names ignore case
  ASSERT_NE(r, nullptr);
  // "#1985" is parsed to the number 1985, so both forms must give the same resource handle.
  EXPECT_EQ(FindResourceA(h, "#1985", "rsrc"), r);
  EXPECT_EQ(SizeofResource(h, r), 11u);
  EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(h, r))), "plugin.rsr");
  // The type exists but the id does not, which gives the name error; no menu is stored at all, so
  // the RT_MENU look-up below gives the type error.
  EXPECT_EQ(FindResourceA(h, MAKEINTRESOURCEA(1986), "rsrc"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceA(h, MAKEINTRESOURCEA(1), RT_MENU), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);  // a resource of another module
  FreeLibrary(h);

  // Loaded as a data file, the module still gives its resources but no entry points.
  HMODULE data = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_NE(FindResourceA(data, MAKEINTRESOURCEA(1985), "rsrc"), nullptr);
  EXPECT_EQ(GetProcAddress(data, "test_module_answer"), nullptr);
  FreeLibrary(data);
}

// Strings and templates of a built-in module whose resources are registered from memory.
class StringResources : public ::testing::Test {
 protected:
  // Runs once per suite, and the LoadStringA_ suite inherits it. The module is therefore
  // registered again for that suite, which works only because TearDownTestSuite has unregistered
  // it.
  static void SetUpTestSuite() {
    auto res = std::make_shared<plat::ResourceFile>();
    plat::StringTableBlock block;  // strings 16..31
    block.strings[0] = L"Brisal";     // 16
    block.strings[1] = L"caf\u00e9";  // 17
    block.strings[4] = L"a\u65e5";    // 20: two bytes in Shift-JIS for the second character
    plat::ResourceEntry e;
    e.type = fourcc_of(RT_STRING);
    // String 16 lies in block 16 / 16 + 1 = 2 at position 0; string 20 is in the same block at
    // position 20 & 15 = 4.
    e.id = plat::string_block_number(16);
    e.data = plat::encode_string_table_block(block);
    ASSERT_TRUE(res->add(e));
    plat::MenuTemplate menu;
    menu.items = {{L"&File", 0, plat::kMenuItemPopup, {{L"E&xit", 1002, 0, {}}}}};
    plat::ResourceEntry named;
    named.type = fourcc_of(RT_MENU);
    named.id = 1;
    named.name = "MAINMENU";
    // The entry carries id 1 but must answer to its name only.
    named.attributes = plat::kResourceNameOnly;
    named.data = plat::encode_menu_template(menu);
    ASSERT_TRUE(res->add(named));
    plat::ResourceEntry broken;
    broken.type = fourcc_of(RT_DIALOG);
    broken.id = 102;
    // Too short for a dialog template. The resource file stores data without parsing it, so add()
    // succeeds and the damage shows only when the template is decoded.
    broken.data = {0, 1, 2};
    ASSERT_TRUE(res->add(broken));
    ASSERT_TRUE(plat::register_builtin_module({"Strings.dll", {}, res}));
    module_ = LoadLibraryA("strings.dll");
  }
  static void TearDownTestSuite() {
    FreeLibrary(module_);
    plat::unregister_builtin_module("strings.dll");
  }
  static plat::FourCC fourcc_of(LPCSTR rt) { return *plat::win32_resource_type_code(plat::resource_name_from(rt)); }
  static inline HMODULE module_ = nullptr;
};

// One LoadStringA call: size is the buffer size including the terminator, result the returned
// length without it.
struct LoadStringCase {
  const char* what;
  UINT id;
  int size;
  int result;
  const char* text;
};

// GoogleTest finds this by argument type and prints the case's label instead of the raw bytes of
// the struct.
void PrintTo(const LoadStringCase& c, std::ostream* os) { *os << c.what; }

class LoadStringA_ : public StringResources, public ::testing::WithParamInterface<LoadStringCase> {};

TEST_P(LoadStringA_, CopiesWhatFits) {
  const LoadStringCase& c = GetParam();
  char buf[32];
  // The filler ensures that a terminator the call did not write is not mistaken for a zero already
  // in the buffer.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(LoadStringA(module_, c.id, buf, c.size), c.result);
  EXPECT_STREQ(buf, c.text);
}

// "Brisal" needs 6 + 1 = 7 bytes, so size 7 holds it whole and size 6 leaves room for 5
// characters. An empty slot and an absent block look alike: result 0 and an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, LoadStringA_,
                         ::testing::Values(LoadStringCase{"roomy", 16, 32, 6, "Brisal"},
                                           LoadStringCase{"exactly full", 16, 7, 6, "Brisal"},
                                           LoadStringCase{"one short", 16, 6, 5, "Brisa"},
                                           LoadStringCase{"only a terminator fits", 16, 1, 0, ""},
                                           LoadStringCase{"code page", 17, 32, 4, "caf\xe9"},
                                           LoadStringCase{"empty slot", 18, 32, 0, ""},
                                           LoadStringCase{"no block", 500, 32, 0, ""}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores here, so "one
                           // short" becomes "one_short". The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The text is 'a' plus the two bytes 93 FA. With size 3 only the first of those would fit beside
// the terminator, so the character is dropped whole and the result is 1; size 4 holds all three
// bytes.
TEST_F(StringResources, NarrowCopyNeverSplitsADoubleByteCharacter) {
  plat::set_japanese_system(true);
  char buf[8];
  EXPECT_EQ(LoadStringA(module_, 20, buf, 3), 1);
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(LoadStringA(module_, 20, buf, 4), 3);
  EXPECT_STREQ(buf, "a\x93\xfa");
  plat::set_japanese_system(false);
}

TEST_F(StringResources, WideStringsAndTheReadOnlyPointer) {
  wchar_t buf[8];
  EXPECT_EQ(LoadStringW(module_, 17, buf, 8), 4);
  EXPECT_STREQ(buf, L"caf\u00e9");
  EXPECT_EQ(LoadStringW(module_, 16, buf, 4), 3);
  EXPECT_STREQ(buf, L"Bri");
  const wchar_t* direct = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, which receives the string
  // in place. Nothing is copied, so the text is compared by the returned length and not by a
  // terminator.
  EXPECT_EQ(LoadStringW(module_, 16, reinterpret_cast<LPWSTR>(&direct), 0), 6);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::wstring(direct, 6), L"Brisal");
  // A string that does not exist must also reset the pointer, which still holds the address from
  // the call above.
  EXPECT_EQ(LoadStringW(module_, 19, reinterpret_cast<LPWSTR>(&direct), 0), 0);
  EXPECT_EQ(direct, nullptr);
}

// Names match in any case, and a resource that is found but cannot be decoded gives
// ERROR_INVALID_DATA, distinct from the error for a type that is absent.
TEST_F(StringResources, TemplatesByNameAndDamagedData) {
  auto menu = plat::find_menu_template(module_, "mainmenu");
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0].children.at(0).id, 1002u);
  EXPECT_FALSE(plat::find_menu_template(module_, MAKEINTRESOURCEA(1)));  // name only
  EXPECT_FALSE(plat::find_dialog_template(module_, MAKEINTRESOURCEA(102)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(plat::find_accelerator_table(module_, MAKEINTRESOURCEA(1)));
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

}  // namespace
