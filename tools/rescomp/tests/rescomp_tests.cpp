/*
 * Checks the resource compiler from two sides. The CompiledBundle tests read resources that were
 * compiled into the test program, through Win32 calls, plat finders and raw entry bytes, so they
 * cover the compiler's output together with the code that loads it. The other tests compile short
 * texts or data files at run time and inspect the returned errors, entries and dependencies.
 * Expected bytes are spelled out by hand, so a change of layout shows up as a mismatch here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "module_resources.h"
#include "rescomp.h"
#include "win32_module.h"

namespace {

using plat::fourcc;

// The test program's bundle was compiled from data/sample.rdef at build time.
std::shared_ptr<const plat::ResourceFile> bundle() { return plat::module_resource_file(nullptr); }

// Taking ints lets callers mix character literals and values such as 0xFF without narrowing
// errors; the iterator pair converts each one to a byte.
std::vector<uint8_t> bytes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }
// Appends the characters alone, with neither length byte nor terminator; callers add those where
// the layout has them. The vector is taken by value, so the result has to be assigned back.
std::vector<uint8_t> with_text(std::vector<uint8_t> b, const char* text) {
  b.insert(b.end(), text, text + std::strlen(text));
  return b;
}

// The returned lengths leave out the terminator. Strings 16 and 17 share block 2, while 2193 is
// slot 1 of block 138, since 137 * 16 + 1 = 2193, so more than one block is looked up.
TEST(CompiledBundle, StringsReadBackThroughLoadString) {
  char buf[32];
  EXPECT_EQ(LoadStringA(nullptr, 16, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "Brisal");
  EXPECT_EQ(LoadStringA(nullptr, 17, buf, sizeof buf), 4);
  // The narrow call gives é as the single Windows-1252 byte 0xE9; the wide call below returns the
  // same text as UTF-16, also 4 units long.
  EXPECT_STREQ(buf, "caf\xe9");
  EXPECT_EQ(LoadStringA(nullptr, 2193, buf, sizeof buf), 14);
  EXPECT_STREQ(buf, "BrisalMain.rsr");
  wchar_t wide[8];
  EXPECT_EQ(LoadStringW(nullptr, 17, wide, 8), 4);
  EXPECT_STREQ(wide, L"caf\u00e9");
  // An id that the table does not define gives length 0.
  EXPECT_EQ(LoadStringA(nullptr, 18, buf, sizeof buf), 0);
}

TEST(CompiledBundle, MenuAndAccelerators) {
  auto menu = plat::find_menu_template(nullptr, MAKEINTRESOURCEA(101));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 2u);
  const auto& file = menu->items[0];
  EXPECT_EQ(file.text, L"&File");
  // Compared for equality rather than by mask, so a stray extra flag fails the test too.
  EXPECT_EQ(file.flags, plat::kMenuItemPopup);
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].text, L"&Open...\tCtrl+O");
  EXPECT_EQ(file.children[0].id, 1001u);
  EXPECT_EQ(file.children[1].flags, plat::kMenuItemSeparator);
  EXPECT_EQ(file.children[2].flags, plat::kMenuItemGrayed);
  EXPECT_EQ(menu->items[1].id, 1003u);
  EXPECT_EQ(menu->items[1].flags, plat::kMenuItemRightJustify);

  auto accel = plat::find_accelerator_table(nullptr, MAKEINTRESOURCEA(101));
  ASSERT_TRUE(accel);
  struct Want {
    uint8_t flags;
    uint16_t key, command;
  };
  // Order matters, because entries are compared by index. 0x70 is the code of VK_F1, and 0x11 is
  // 'Q' (0x51) less 0x40. Entries without the virtual-key flag hold a character code.
  const Want want[] = {{plat::kAccelVirtualKey | plat::kAccelControl, 'O', 1001},
                       {plat::kAccelVirtualKey, 0x70, 1003},
                       {0, 0x11, 1002},  // "^Q": the control character
                       {0, 'a', 1004}};
  // Asserted before the loop, so that a short table ends the test instead of being indexed past
  // its end.
  ASSERT_EQ(accel->entries.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(accel->entries[i].flags, want[i].flags);
    EXPECT_EQ(accel->entries[i].key, want[i].key);
    EXPECT_EQ(accel->entries[i].command, want[i].command);
  }
}

TEST(CompiledBundle, DialogTemplatesInDialogUnits) {
  auto d = plat::find_dialog_template(nullptr, MAKEINTRESOURCEA(102));
  ASSERT_TRUE(d);
  // The bits add up as 0x80000000 popup, 0x00C00000 caption, 0x80 modal frame and 0x40 set-font.
  EXPECT_EQ(d->style, 0x80C000C0u);  // popup, caption, modal frame, and set-font for the font
  EXPECT_EQ(d->title, L"About Brisal");
  ASSERT_TRUE(d->font);
  EXPECT_EQ(d->font->point_size, 8);
  EXPECT_EQ(d->font->face, L"MS Shell Dlg");
  EXPECT_EQ(d->cx, 200);
  EXPECT_EQ(d->cy, 90);
  struct Want {
    const wchar_t* window_class;
    uint32_t id, style;
    int16_t x, y, cx, cy;
  };
  // All five styles contain 0x50000000, child plus visible. On top of that come 0x10000 for a tab
  // stop, 0x20000 for a group start, and the class's own low bits, such as 1 for a default push
  // button or 3 for an icon. Id 0xFFFF is -1 kept in 16 bits.
  const Want want[] = {{L"BUTTON", 1, 0x50010001, 140, 70, 50, 14},
                       {L"STATIC", 0xFFFF, 0x50020000, 10, 10, 100, 8},
                       {L"STATIC", 0xFFFF, 0x50000003, 10, 30, 32, 32},
                       {L"EDIT", 300, 0x50810080, 10, 50, 100, 12},
                       {L"msctls_trackbar32", 301, 0x50010000, 10, 64, 100, 12}};
  ASSERT_EQ(d->items.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const auto& item = d->items[i];
    EXPECT_EQ(item.window_class, want[i].window_class);
    EXPECT_EQ(item.id, want[i].id);
    EXPECT_EQ(item.style, want[i].style);
    EXPECT_EQ(item.x, want[i].x);
    EXPECT_EQ(item.y, want[i].y);
    EXPECT_EQ(item.cx, want[i].cx);
    EXPECT_EQ(item.cy, want[i].cy);
  }
  EXPECT_EQ(d->items[0].text.text, L"OK");
  EXPECT_TRUE(d->items[2].text.is_number);  // the icon's resource number
  EXPECT_EQ(d->items[2].text.number, 100);
  EXPECT_TRUE(d->items[3].text.empty());

  auto named = plat::find_dialog_template(nullptr, "ABOUTBOX");  // names ignore case
  ASSERT_TRUE(named);
  // 0x80000000 popup, 0x00800000 border and 0x00080000 system menu; the set-font bit 0x40 is
  // absent.
  EXPECT_EQ(named->style, 0x80880000u);  // the default: popup, border, system menu
  EXPECT_EQ(named->x, 1);
  EXPECT_EQ(named->cy, 40);
}

// Pixels are blue, green, red, alpha. The small icon starts with an opaque red pixel and a fully
// transparent one, which shows that alpha survives; the large one starts with opaque blue and
// reports no alpha. The size argument selects between the two images of icon 100.
TEST(CompiledBundle, IconsAndBitmapsAre32BitTopRowFirst) {
  auto small = plat::find_icon_image(nullptr, MAKEINTRESOURCEA(100), 16);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 16);
  EXPECT_TRUE(small->has_alpha);
  EXPECT_EQ(std::vector<uint8_t>(small->bgra.begin(), small->bgra.begin() + 8), bytes({0, 0, 255, 255, 0, 0, 0, 0}));
  auto large = plat::find_icon_image(nullptr, MAKEINTRESOURCEA(100), 32);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 32);
  EXPECT_FALSE(large->has_alpha);
  EXPECT_EQ(std::vector<uint8_t>(large->bgra.begin(), large->bgra.begin() + 4), bytes({255, 0, 0, 255}));

  auto bmp = plat::find_bitmap_image(nullptr, MAKEINTRESOURCEA(200));
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->width, 3);
  EXPECT_EQ(bmp->height, 2);
  // The top row is red, green, blue and the second row white, black, mid grey. A vertical flip or
  // swapped channels would change these bytes.
  EXPECT_EQ(bmp->bgra, bytes({0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                              255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}));
}

TEST(CompiledBundle, CustomTypeThroughFindResource) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(1985), "rsrc");
  ASSERT_NE(r, nullptr);
  // Ten characters plus the terminator, on which the string comparison below relies.
  EXPECT_EQ(SizeofResource(nullptr, r), 11u);
  EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(nullptr, r))), "plugin.rsr");
}

TEST(CompiledBundle, ToolboxResourcesInTheirBigEndianLayouts) {
  auto file = bundle();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->file_type(), fourcc("KWST"));
  EXPECT_EQ(file->file_creator(), fourcc("VOV1"));
  struct Want {
    plat::FourCC type;
    int16_t id;
    std::vector<uint8_t> data;
  };
  // Menu id 186, width, height, definition id and filler, then the enable flags and the title
  // length 8. Flags 0x1B are binary 11011: bit 0 is the menu itself, bits 1, 3 and 4 are enabled
  // items, and the clear bit 2 is the separator, the second item.
  std::vector<uint8_t> menu = bytes({0, 186, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1B, 8});
  menu = with_text(menu, "Category");
  menu.push_back(8);
  menu = with_text(menu, "Acrylics");
  // After each item's text come four bytes: icon, key, mark and style. The separator is an item
  // whose text is a single dash.
  menu.insert(menu.end(), {0, 0, 0, 0, 1, '-', 0, 0, 0, 0, 8});
  menu = with_text(menu, "Blenders");
  menu.insert(menu.end(), {0, 'B', 0, 0, 4});
  menu = with_text(menu, "More");
  // Key 0x1B marks an item with a submenu, and the mark byte then holds that menu's id, 187. The
  // last 0 is an empty text length, which ends the item list.
  menu.insert(menu.end(), {0, 0x1B, 187, 0, 0});
  // The rect is top, left, bottom, right in 16 bits each, so 1, 164 is 256 + 164 = 420. Then
  // follow the definition id 1, two bytes each for visible and goaway, four for the refcon, item
  // list 155 and the title length. That makes 20 bytes, and the title with its length adds 7,
  // hence the padding byte below.
  std::vector<uint8_t> dlog = bytes({0, 0, 0, 0, 0, 150, 1, 164, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 155, 6});
  dlog = with_text(dlog, "Commit");
  dlog.push_back(0);  // even length
  // Mixes byte orders on purpose: the first two bytes are a big-endian 1, the next four a
  // little-endian 2. 0x3F, 0xF8 and six zeros are 1.5 as a big-endian double. "abc" has a length
  // byte in front, while "x" ends with a zero.
  std::vector<uint8_t> raw = bytes({0, 1, 2, 0, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 'x', 0,
                                    0, 0, 0, 0, 0, 1, 0xFE});
  raw = with_text(raw, "BLOB");
  // 16 rows of 2 bytes for the image, the same for the mask, then two 16-bit hot spot coordinates:
  // 32 + 32 + 4 = 68. The leftmost pixel is the top bit of a row's first byte.
  std::vector<uint8_t> cursor(68, 0);
  cursor[0] = 0x80;   // row 0 of the image: the black pixel
  cursor[32] = 0xC0;  // row 0 of the mask: black and white are opaque
  cursor[65] = 3;     // hot spot v
  cursor[67] = 7;     // hot spot h
  // The Toolbox picture: its header in the layer's memory order, a 2 x 1 bottom-up DIB, the
  // half-transparent blue laid over the dialogs' grey.
  std::vector<uint8_t> pict = bytes({58, 0, 0, 0, 0, 0, 1, 0, 2, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0,
                                     0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 255, 0, 238, 110, 110, 0});
  // The string list has count 4, and its third string is empty, a bare length of 0. Its byte 0x8E
  // is é in Mac Roman. In the two pixel entries with a leading rect, the first byte of a pixel is
  // transparency: 0 for the opaque red, 127 for the half-transparent blue.
  const Want want[] = {
      {fourcc("PICT"), 805, pict},
      {fourcc("Str#"), 3, bytes({0, 4, 5, 'f', 'i', 'r', 's', 't', 4, 'c', 'a', 'f', 0x8E, 0, 5, 'f', 'i', 'n', ' ', 0xC9})},
      {fourcc("ALRT"), 6, bytes({0, 0, 0, 0, 0, 120, 1, 144, 0, 155, 0x55, 0x55})},
      {fourcc("DLOG"), 155, dlog},
      {fourcc("MENU"), 186, menu},
      {fourcc("XXXX"), 7, raw},
      {fourcc("PIKT"), 803, bytes({0, 0, 0, 0, 0, 1, 0, 2, 0, 255, 0, 0, 127, 0, 0, 255})},
      {fourcc("J3PC"), 804, bytes({0, 0, 0, 0, 0, 1, 0, 2, 0, 255, 0, 0, 127, 0, 0, 255})},
      {fourcc("TAP#"), 1, bytes({0, 2, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22,
                                 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})},
      {fourcc("CURS"), 204, cursor},
  };
  for (const Want& w : want) {
    SCOPED_TRACE(plat::fourcc_text(w.type));
    const plat::ResourceEntry* e = file->find(w.type, w.id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->data, w.data);
  }
  // These lookups are dereferenced unchecked because the loop above has already asserted that both
  // entries exist.
  EXPECT_EQ(file->find(fourcc("Str#"), 3)->name, "Files");
  EXPECT_EQ(file->find(fourcc("Str#"), 3)->attributes, plat::kResourcePurgeable);
  EXPECT_EQ(file->find(fourcc("DLOG"), 155)->name, "Commit layer");
  const plat::ResourceEntry* ditl = file->find(fourcc("DITL"), 155);
  ASSERT_TRUE(ditl);
  // The list starts with the item count less one, so 3 means four items. Each item has 4 reserved
  // bytes, an 8-byte rect, a type byte, a data length and the data; here type 4 is a button with
  // the 2-byte text OK.
  std::vector<uint8_t> first_item = {0, 3, 0, 0, 0, 0, 0, 118, 1, 74, 0, 138, 1, 154, 4, 2, 'O', 'K'};
  EXPECT_EQ(std::vector<uint8_t>(ditl->data.begin(), ditl->data.begin() + 18), first_item);
  // The fixed part of an item is 14 bytes, to which a 2-byte text or id adds 2. The user item
  // carries no data and stays at 14.
  EXPECT_EQ(ditl->data.size(), 2u + 16 + 16 + 14 + 16);
  // Skips the count, two 16-byte items, and the reserved bytes and rect of the third, landing on
  // its type byte. 0x80 is the disabled bit over type 0.
  EXPECT_EQ(ditl->data[2 + 16 + 16 + 12], 0x80);  // item 3: user item, disabled
  // The last item is an icon, type 32, whose 2 data bytes hold resource id 128.
  EXPECT_EQ(std::vector<uint8_t>(ditl->data.end() - 4, ditl->data.end()), bytes({32, 2, 0, 128}));
}

TEST(CompiledBundle, DumpListsAndDecodes) {
  // Looks for fragments rather than comparing the whole text, so new entries in the sample do not
  // break the test. The purgeable attribute shows as 0x20, and the dialog named by a string has a
  // dash for its id.
  std::string listing = rescomp::dump(*bundle());
  for (const char* line : {"file type 'KWST' creator 'VOV1'\n", "'Str#' 3 \"Files\" 20 bytes attributes 0x20\n",
                           "'WSTR' 2 ", "    16 \"Brisal\"\n", "'WDLG' - \"AboutBox\"", "'WGIC' 100 ",
                           "    32x32 image 2\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

struct BadSource {
  const char* what;
  std::string text;
  const char* message;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadSource.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.what; }

class RescompErrors : public ::testing::TestWithParam<BadSource> {};

// Looks at the first error alone. The origin lies in the data directory, so relative image names
// in the cases resolve there.
TEST_P(RescompErrors, AreReportedWithTheirLine) {
  const BadSource& c = GetParam();
  std::string origin = BRISAL_TEST_DATA "/inline.rdef";
  rescomp::CompileResult r = rescomp::compile_text(c.text, origin);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test.
  EXPECT_EQ(r.errors[0].rfind(origin + ":", 0), 0u) << r.errors[0];
}

// The 6 bytes of the field include the length: 3, the three letters and two zeros. The 9 after
// them shows that the next field starts right behind the padding.
TEST(Rescomp, AFixedNameFieldIsLengthPrefixedAndZeroFilled) {
  rescomp::CompileResult r = rescomp::compile_text("resource 'DATA' 2 { pname 6 \"abc\" u8 9 }", BRISAL_TEST_DATA "/inline.rdef");
  ASSERT_TRUE(r.errors.empty());
  const plat::ResourceEntry* e = r.file.find(fourcc("DATA"), 2);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->data, (std::vector<uint8_t>{3, 'a', 'b', 'c', 0, 0, 9}));
}

// Each case pairs a source with a fragment of its message; fragments that begin with a colon and a
// number also pin the reported line. Several sit just past a limit, such as a 256-byte string
// where the length byte allows 255, or "abcd" in a 4-byte field that also has to hold the length.
INSTANTIATE_TEST_SUITE_P(
    Cases, RescompErrors,
    ::testing::Values(
        BadSource{"duplicate", "resource 'DATA' 1 { be16 1 }\nresource 'DATA' 1 { be16 2 }", ":2: resource DATA 1: defined twice"},
        BadSource{"name too long", "resource 'DATA' 1 { pname 4 \"abcd\" }", "does not fit its field of 4 bytes"},
        BadSource{"missing item list", "resource 'DLOG' 1 { rect 0 0 1 1; items 9 }", ":1: dialog names item list 'DITL' 9"},
        BadSource{"long item", "resource 'Str#' 1 {\n \"" + std::string(256, 'x') + "\" }",
                  ":2: item 1 is 256 bytes long; at most 255 fit"},
        BadSource{"unencodable", "resource 'Str#' 1 { \"\xE4\xB8\xAD\" }", "is not in the system code page"},
        BadSource{"unknown statement", "\n\nfrobnicate 3", ":3: unknown statement 'frobnicate'"},
        BadSource{"broken image", "bitmap 1 { png \"broken.png\" }", "broken.png"},
        BadSource{"missing image", "icon 1 { png \"absent.png\" }", "absent.png"},
        BadSource{"unterminated text", "stringtable { 1 \"abc }", ":1: unterminated text"},
        BadSource{"alert style", "resource 'ALRT' 1 { rect 0 0 1 1; items 1; style note }", "chosen by the call"},
        BadSource{"modifier without virtkey", "accelerators 1 { \"a\" 1 shift }", "virtual keys only"},
        BadSource{"unknown constant", "dialog 1 { rect 0 0 1 1; style WS_NOPE }", "unknown constant 'WS_NOPE'"},
        BadSource{"items out of order", "resource 'DITL' 1 { 2 user rect 0 0 1 1 }", "expected 1"},
        BadSource{"id out of range", "resource 'DATA' 40000 { }", "out of range"},
        BadSource{"string twice", "stringtable { 5 \"a\"; 5 \"b\" }", "string 5 defined twice"},
        BadSource{"long type name", "data \"toolong\" 1 { }", "one to four"},
        BadSource{"cursor size", "resource 'CURS' 1 { png \"icon32.png\" }", "exactly 16 x 16"},
        BadSource{"number too large", "resource 'DATA' 1 { be64 0x1FFFFFFFFFFFFFFFF }", "too large"}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in test names, so "name too long"
      // becomes name_too_long. Names must also stay unique, so two cases may not differ in
      // punctuation alone.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Rescomp, GoesOnAfterAnErrorAndRefusesIncludeCycles) {
  rescomp::CompileResult r = rescomp::compile_text(
      "resource 'DATA' 1 { be16 70000 }\nresource 'DATA' 2 { be16 7 }\nbogus { }\nresource 'DATA' 3 { u8 1 }", "x.rdef");
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_NE(r.errors[0].find("x.rdef:1:"), std::string::npos);
  EXPECT_NE(r.errors[1].find("x.rdef:3:"), std::string::npos);
  EXPECT_TRUE(r.file.find(fourcc("DATA"), 2));
  EXPECT_TRUE(r.file.find(fourcc("DATA"), 3));

  rescomp::CompileResult cycle = rescomp::compile_files({BRISAL_TEST_DATA "/cycle.rdef"});
  ASSERT_EQ(cycle.errors.size(), 1u);
  EXPECT_NE(cycle.errors[0].find("included from itself"), std::string::npos);
}

// Names are matched as substrings because the recorded dependencies may carry a directory. The
// list mixes sources with image and raw data files, since a change to one of these must cause a
// rebuild too.
TEST(Rescomp, DependenciesNameEveryFileRead) {
  rescomp::CompileResult r = rescomp::compile_files({BRISAL_TEST_DATA "/sample.rdef"});
  // The streamed message is evaluated on failure alone, so indexing the empty list is not reached
  // when the compile succeeds.
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  for (const char* f : {"sample.rdef", "toolbox.rdef", "icon16.png", "button.bmp", "blob.bin"}) {
    bool found = false;
    for (const auto& d : r.dependencies) found = found || d.find(f) != std::string::npos;
    EXPECT_TRUE(found) << f;
  }
}

}  // namespace
