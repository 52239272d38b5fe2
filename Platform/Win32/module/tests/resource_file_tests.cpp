/*
 * Checks the resource container and the layouts stored inside it. The container tests start from
 * sample_file(): they write and reopen it, read its bytes by position, damage or cut it, and edit
 * it. The damage cases patch raw bytes at positions worked out from the index offset in the
 * header, so they depend on the sample's entries and their sorted order. The layout tests pass
 * menus, accelerators, dialogs, images and string blocks through their encoder and decoder, and
 * the last test covers the choice of an icon by size.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "accelerator_table.h"
#include "dialog_template.h"
#include "icon_group.h"
#include "menu_template.h"
#include "resource_file.h"
#include "resource_image.h"
#include "string_table_block.h"

namespace {

using plat::fourcc;
using plat::ResourceEntry;
using plat::ResourceFile;

// With the defaults the entry has no name, which the index records as 0xFFFFFFFF and not as an
// offset.
ResourceEntry entry(plat::FourCC type, int16_t id, std::vector<uint8_t> data,
                    std::optional<std::string> name = std::nullopt, uint16_t attributes = 0) {
  ResourceEntry e;
  e.type = type;
  e.id = id;
  e.data = std::move(data);
  e.name = std::move(name);
  e.attributes = attributes;
  return e;
}

// Entries are added out of order on purpose; stored, they run DLOG -4000, DLOG 155, PICT 149, STR#
// 3. Other tests patch the first entry (three data bytes, no name) and the last one ("Files") by
// position, so a change here must be carried over to them. The set also covers a negative id and
// empty data.
ResourceFile sample_file() {
  ResourceFile f;
  f.set_file_type(fourcc("KWST"));
  f.set_file_creator(fourcc("VOV1"));
  f.set_flags(plat::kResourceFileReadOnlyHint);
  EXPECT_TRUE(f.add(entry(fourcc("STR#"), 3, {0, 1, 3, 'a', 'b', 'c'}, "Files", plat::kResourcePurgeable)));
  EXPECT_TRUE(f.add(entry(fourcc("DLOG"), -4000, {1, 2, 3})));
  EXPECT_TRUE(f.add(entry(fourcc("DLOG"), 155, {}, "Commit layer")));
  // 255 bytes is the longest name one length byte can describe, and 37 data bytes are no multiple
  // of eight, so padding is needed after them.
  EXPECT_TRUE(f.add(entry(fourcc("PICT"), 149, std::vector<uint8_t>(37, 0xAB), std::string(255, 'n'))));
  return f;
}

TEST(ResourceFile, WriteThenOpenGivesBackEveryField) {
  std::string path = std::filesystem::temp_directory_path() / ("brisal_res_" + std::to_string(::getpid()) + ".rsr");
  ResourceFile f = sample_file();
  std::string error;
  ASSERT_TRUE(f.write(path, &error)) << error;
  // write() goes through a temporary file; one left behind would mean that it was not renamed over
  // the target.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  auto back = ResourceFile::open(path, &error);
  // Stops the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->file_type(), fourcc("KWST"));
  EXPECT_EQ(back->file_creator(), fourcc("VOV1"));
  EXPECT_EQ(back->flags(), plat::kResourceFileReadOnlyHint);
  // Ascending order, not the order of adding: STR# went in first and comes out last.
  EXPECT_EQ(back->types(), (std::vector<plat::FourCC>{fourcc("DLOG"), fourcc("PICT"), fourcc("STR#")}));
  EXPECT_EQ(back->count(fourcc("DLOG")), 2u);
  ASSERT_TRUE(back->at(fourcc("DLOG"), 0));
  EXPECT_EQ(back->at(fourcc("DLOG"), 0)->id, -4000);  // ids in signed order
  // There are two DLOG entries, so index 2 is the first one past the end.
  EXPECT_EQ(back->at(fourcc("DLOG"), 2), nullptr);
  for (plat::FourCC type : f.types())
    for (const ResourceEntry* want : f.entries(type)) {
      const ResourceEntry* got = back->find(type, want->id);
      ASSERT_TRUE(got) << plat::fourcc_text(type) << " " << want->id;
      EXPECT_EQ(got->data, want->data);
      EXPECT_EQ(got->name, want->name);
      EXPECT_EQ(got->attributes, want->attributes);
    }
  EXPECT_EQ(back->find_named(fourcc("DLOG"), "Commit layer")->id, 155);
  EXPECT_EQ(back->find_named(fourcc("DLOG"), "commit LAYER"), nullptr);
  EXPECT_EQ(back->find_named(fourcc("DLOG"), "commit LAYER", true)->id, 155);
  std::filesystem::remove(path);
}

// Reads the bytes by hand instead of through from_memory(). If writer and reader changed together,
// a round trip would still pass, while this test would show that existing files no longer match.
TEST(ResourceFile, StoredLayoutIsTheDocumentedOne) {
  std::vector<uint8_t> b = sample_file().serialize();
  ASSERT_GE(b.size(), 64u);
  EXPECT_EQ(std::memcmp(b.data(), "TBXRSRC\0", 8), 0);
  // The top byte is widened before the shift because a byte of 0x80 or more, shifted by 24 as an
  // int, would not fit. The 0xFFFFFFFF name offset below needs this.
  auto le32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  EXPECT_EQ(le32(8), 1u);   // version
  EXPECT_EQ(le32(12), 1u);  // flags
  uint64_t index = le32(16) | uint64_t(le32(20)) << 32;
  EXPECT_EQ(le32(24), 4u);
  EXPECT_EQ(std::memcmp(b.data() + 28, "VOV1", 4), 0);  // codes as their characters
  EXPECT_EQ(std::memcmp(b.data() + 32, "KWST", 4), 0);
  // Stops the test before the lines below index into the four 24-byte entries.
  ASSERT_LE(index + 4 * 24, b.size());
  EXPECT_EQ(index % 8, 0u);
  // First entry: 'DLOG' -4000, sorted by type then signed id.
  EXPECT_EQ(std::memcmp(b.data() + index, "DLOG", 4), 0);
  // -4000 is stored as 0xF060, low byte first: 60 F0. The cast to int16_t brings the sign back.
  EXPECT_EQ(static_cast<int16_t>(b[index + 4] | b[index + 5] << 8), -4000);
  uint64_t data_at = le32(index + 8) | uint64_t(le32(index + 12)) << 32;
  EXPECT_EQ(data_at % 8, 0u);
  EXPECT_EQ(le32(index + 16), 3u);
  EXPECT_EQ(b[data_at], 1);
  EXPECT_EQ(le32(index + 20), 0xFFFFFFFFu);  // no name
  // Last entry 'STR#' 3 "Files", purgeable.
  size_t last = index + 3 * 24;
  EXPECT_EQ(std::memcmp(b.data() + last, "STR#", 4), 0);
  EXPECT_EQ(b[last + 6] | b[last + 7] << 8, plat::kResourcePurgeable);
  // Name offsets count from the end of the index, here 4 * 24 = 96 bytes after its start, and lead
  // to the length byte, with the characters after it.
  size_t name_at = index + 4 * 24 + le32(last + 20);
  EXPECT_EQ(b[name_at], 5);
  EXPECT_EQ(std::memcmp(b.data() + name_at + 1, "Files", 5), 0);
}

// One way to spoil a file: what labels the case in failure messages, and apply changes the bytes
// in place and may shorten them.
struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

// A refusal has two parts: no object and a reason in the error text.
void expect_refused(const std::vector<uint8_t>& b) {
  std::string error;
  EXPECT_EQ(ResourceFile::from_memory(b.data(), b.size(), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(ResourceFile, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> good = sample_file().serialize();
  // Three bytes of the index offset are enough, as the sample is far smaller than 16 MB.
  auto index = [&](const std::vector<uint8_t>& b) { return size_t(b[16] | b[17] << 8 | b[18] << 16); };
  // Each case breaks one rule. For example, the data length of the first entry goes from 3 to
  // 0xFFFF = 65535, far past the end, and copying the first 8 bytes of entry 0 over entry 1 gives
  // both the key DLOG -4000.
  const Damage cases[] = {
      {"truncated header", [](auto& b) { b.resize(40); }},
      {"bad magic", [](auto& b) { b[0] = 'X'; }},
      {"version 2", [](auto& b) { b[8] = 2; }},
      {"index past the end", [](auto& b) { b[19] = 0x7F; }},
      {"count too large", [](auto& b) { b[24] = 200; }},
      {"data past the end", [&](auto& b) { b[index(b) + 16] = 0xFF; b[index(b) + 17] = 0xFF; }},
      {"name past the end", [&](auto& b) { b[index(b) + 3 * 24 + 20] = 0xF0; }},
      {"same entry twice", [&](auto& b) { std::memcpy(&b[index(b) + 24], &b[index(b)], 8); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    // A fresh copy for each case, so that damage does not add up and hide which check refused the
    // file.
    std::vector<uint8_t> b = good;
    d.apply(b);
    expect_refused(b);
  }
  // The untouched bytes must load, which shows that the refusals above come from the damage alone.
  EXPECT_NE(ResourceFile::from_memory(good.data(), good.size()), nullptr);
}

// A file cut anywhere loses part of its index or of a name that the index points to: every
// shorter file is refused, none is read past its end. An index that points into the header or
// onto itself, and a count or length at its largest, are refused as well.
TEST(ResourceFile, EveryCutAndEverySelfPointingIndexIsRefused) {
  const std::vector<uint8_t> good = sample_file().serialize();
  // Starts at 0, the empty file, and stops one byte short of the whole. Each cut gets a vector of
  // its own, so a memory checker can notice a read beyond the cut.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    expect_refused(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // Stores the low bytes of v, lowest first, as the header and index do: 200 in 4 bytes becomes C8
  // 00 00 00.
  auto put = [](std::vector<uint8_t>& b, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  const size_t index = size_t(good[16] | good[17] << 8 | good[18] << 16);
  // These values aim at the range checks themselves. An offset of 2^64 - 1 plus the length 3 wraps
  // round to 2, so a plain test of offset + length against the file size would let it through. The
  // 200 bytes placed at the index do fit in the file and are wrong only because they overlap the
  // index. The last case uses the length of the name table as offset, the first position with no
  // length byte left.
  const Damage cases[] = {
      {"index inside the header", [&](auto& b) { put(b, 16, 8, 8); }},
      {"count at its largest", [&](auto& b) { put(b, 24, 0xFFFFFFFFu, 4); }},
      {"data at the index itself, past it", [&](auto& b) { put(b, index + 8, index, 8); put(b, index + 16, 200, 4); }},
      {"data length at its largest", [&](auto& b) { put(b, index + 16, 0xFFFFFFFFu, 4); }},
      {"data offset at its largest", [&](auto& b) { put(b, index + 8, ~uint64_t{0}, 8); }},
      {"name offset just past the names", [&](auto& b) { put(b, index + 20, b.size() - index - 4 * 24, 4); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> b = good;
    d.apply(b);
    expect_refused(b);
  }
}

TEST(ResourceFile, EditingKeepsTypeAndIdUnique) {
  ResourceFile f = sample_file();
  std::string error;
  EXPECT_FALSE(f.add(entry(fourcc("STR#"), 3, {}), &error));
  // The wording counts: changing this message in the resource file code makes the test fail.
  EXPECT_NE(error.find("defined twice"), std::string::npos);
  // Id 4 is free, so only the name, one byte over the limit, can be the reason for the refusal.
  EXPECT_FALSE(f.add(entry(fourcc("STR#"), 4, {}, std::string(256, 'x')), &error));
  // put() takes the same key that add() has just refused, and the new data replaces the old.
  EXPECT_TRUE(f.put(entry(fourcc("STR#"), 3, {9})));
  EXPECT_EQ(f.find(fourcc("STR#"), 3)->data, std::vector<uint8_t>{9});
  // The search includes its starting id: 155 is taken and gives 156, and once it is removed 155
  // itself is returned.
  EXPECT_EQ(f.unused_id(fourcc("DLOG"), 155), 156);
  EXPECT_TRUE(f.remove(fourcc("DLOG"), 155));
  EXPECT_EQ(f.unused_id(fourcc("DLOG"), 155), 155);
  EXPECT_FALSE(f.remove(fourcc("DLOG"), 155));
  // A name-only entry is found by its name and never by its number.
  EXPECT_TRUE(f.add(entry(fourcc("WMNU"), 1, {}, "MAIN", plat::kResourceNameOnly)));
  EXPECT_EQ(f.find(fourcc("WMNU"), 1), nullptr);
  EXPECT_NE(f.find_named(fourcc("WMNU"), "main", true), nullptr);
}

// Every stored Win32 layout: encoded, decoded back equal, and refused when cut short.
template <typename T>
void expect_round_trip(const T& value, std::vector<uint8_t> (*encode)(const T&),
                       std::optional<T> (*decode)(const uint8_t*, size_t),
                       const std::function<void(const T&, const T&)>& same) {
  std::vector<uint8_t> bytes = encode(value);
  auto back = decode(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  same(value, *back);
  // The decoder must use up the input exactly: one byte too few is refused, and so is one byte too
  // many, tested below after a zero is appended.
  EXPECT_FALSE(decode(bytes.data(), bytes.size() - 1));
  bytes.push_back(0);
  EXPECT_FALSE(decode(bytes.data(), bytes.size()));
}

TEST(Win32Layouts, RoundTripAndRefuseTruncation) {
  plat::MenuTemplate menu;
  // The menu covers what a nested layout can get wrong: a popup inside a popup, a separator with
  // empty text, combined flags, and a character that takes two UTF-16 units (D83D DD8C), so that
  // its text has more units than characters.
  plat::MenuTemplate::Item file{L"&File", 0, plat::kMenuItemPopup, {}};
  file.children.push_back({L"&Open...\tCtrl+O", 1001, 0, {}});
  file.children.push_back({L"", 0, plat::kMenuItemSeparator, {}});
  plat::MenuTemplate::Item recent{L"Recent \U0001F58C", 0, plat::kMenuItemPopup, {}};
  recent.children.push_back({L"x", 1100, plat::kMenuItemGrayed | plat::kMenuItemChecked, {}});
  // push_back stores a copy, so recent must have its child before this line; the same holds for
  // file, copied into the menu next.
  file.children.push_back(recent);
  menu.items = {file, {L"&Help", 2000, plat::kMenuItemRightJustify, {}}};
  // A std::function and not a plain lambda, because the comparison calls itself for the children.
  std::function<void(const plat::MenuTemplate::Item&, const plat::MenuTemplate::Item&)> same_item =
      [&](const auto& a, const auto& b) {
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.flags, b.flags);
        // Guards the loop below, which indexes both lists by the size of the first.
        ASSERT_EQ(a.children.size(), b.children.size());
        for (size_t i = 0; i < a.children.size(); ++i) same_item(a.children[i], b.children[i]);
      };
  // The type is spelled out because it could not be deduced from a lambda passed for the
  // std::function parameter.
  expect_round_trip<plat::MenuTemplate>(menu, plat::encode_menu_template, plat::decode_menu_template,
                                        [&](const auto& a, const auto& b) {
                                          ASSERT_EQ(a.items.size(), b.items.size());
                                          for (size_t i = 0; i < a.items.size(); ++i) same_item(a.items[i], b.items[i]);
                                        });

  plat::AcceleratorTable accel;
  // One entry with a virtual key and a modifier, and one with no flags and a plain character.
  accel.entries = {{plat::kAccelVirtualKey | plat::kAccelControl, 'O', 1001}, {0, 'q', 1002}};
  expect_round_trip<plat::AcceleratorTable>(accel, plat::encode_accelerator_table, plat::decode_accelerator_table,
                                            [](const auto& a, const auto& b) {
                                              ASSERT_EQ(a.entries.size(), b.entries.size());
                                              for (size_t i = 0; i < a.entries.size(); ++i) {
                                                EXPECT_EQ(a.entries[i].flags, b.entries[i].flags);
                                                EXPECT_EQ(a.entries[i].key, b.entries[i].key);
                                                EXPECT_EQ(a.entries[i].command, b.entries[i].command);
                                              }
                                            });

  plat::DialogTemplate dlg;
  dlg.style = 0x80C800C0;
  dlg.ex_style = 0x1;
  // A negative position shows that the sign survives storing.
  dlg.x = -5;
  dlg.cx = 200;
  dlg.cy = 90;
  dlg.menu.is_number = true;
  dlg.menu.number = 7;
  dlg.title = L"About";
  dlg.font = plat::DialogTemplate::Font{8, 400, true, 1, L"MS Shell Dlg"};
  plat::DialogTemplate::Item ok;
  ok.style = 0x50010001;
  ok.x = 140;
  ok.y = 70;
  ok.cx = 50;
  ok.cy = 14;
  ok.id = 1;
  ok.window_class = L"BUTTON";
  ok.text.text = L"OK";
  // Starts as a copy of the button, so only the class and the text differ. Its text is the number
  // 100, so the two items cover both forms of a ResourceName.
  plat::DialogTemplate::Item icon = ok;
  icon.window_class = L"STATIC";
  icon.text = plat::ResourceName{true, 100, L""};
  dlg.items = {ok, icon};
  expect_round_trip<plat::DialogTemplate>(dlg, plat::encode_dialog_template, plat::decode_dialog_template,
                                          [](const auto& a, const auto& b) {
                                            EXPECT_EQ(a.style, b.style);
                                            EXPECT_EQ(a.ex_style, b.ex_style);
                                            EXPECT_EQ(a.x, b.x);
                                            EXPECT_EQ(a.cy, b.cy);
                                            EXPECT_TRUE(b.menu.is_number);
                                            EXPECT_EQ(b.menu.number, 7);
                                            // The class was never set, so it must come back as
                                            // neither number nor text.
                                            EXPECT_TRUE(b.window_class.empty());
                                            EXPECT_EQ(a.title, b.title);
                                            ASSERT_TRUE(b.font);
                                            EXPECT_EQ(b.font->face, L"MS Shell Dlg");
                                            EXPECT_TRUE(b.font->italic);
                                            ASSERT_EQ(b.items.size(), 2u);
                                            EXPECT_EQ(b.items[0].text.text, L"OK");
                                            EXPECT_EQ(b.items[0].cx, 50);
                                            EXPECT_EQ(b.items[1].window_class, L"STATIC");
                                            EXPECT_TRUE(b.items[1].text.is_number);
                                            EXPECT_EQ(b.items[1].text.number, 100);
                                          });

  // 2 * 1 pixels of 4 bytes make the 8 bytes given. With the alpha flag set, the fourth bytes 4
  // and 8 must come back as they are, not as 0xFF.
  plat::ResourceImage image{2, 1, true, {1, 2, 3, 4, 5, 6, 7, 8}};
  expect_round_trip<plat::ResourceImage>(image, plat::encode_resource_image, plat::decode_resource_image,
                                         [](const auto& a, const auto& b) {
                                           EXPECT_EQ(a.width, b.width);
                                           EXPECT_EQ(a.has_alpha, b.has_alpha);
                                           EXPECT_EQ(a.bgra, b.bgra);
                                         });

  plat::StringTableBlock block;
  // Only the first and last slots are filled. The fourteen empty ones between them must be stored
  // too, or the last string would come back at another position.
  block.strings[0] = L"first";
  block.strings[15] = L"caf\u00e9";
  expect_round_trip<plat::StringTableBlock>(block, plat::encode_string_table_block, plat::decode_string_table_block,
                                            [](const auto& a, const auto& b) { EXPECT_EQ(a.strings, b.strings); });
}

// A round trip passes with either byte order, so this one compares the bytes: the id 0x01020304
// must appear as 1, 2, 3, 4, and the text as the count 0, 1 followed by the unit 0, 'A'.
TEST(Win32Layouts, MenuFieldsAreBigEndian) {
  plat::MenuTemplate menu;
  menu.items = {{L"A", 0x01020304, 0, {}}};
  std::vector<uint8_t> b = plat::encode_menu_template(menu);
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 1, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0, 1, 0, 'A'}));
}

// A requested size and the image_id of the entry that must be chosen for it.
struct IconPick {
  int size;
  uint16_t image;
};

// The smallest image that is at least as large as the request wins, and the largest one if none
// is: 20 takes 32, 64 takes 128, and 256 also takes 128. The entries are not in size order, so the
// choice cannot rely on their position.
TEST(Win32Layouts, IconSizeChoice) {
  plat::IconGroup group;
  group.entries = {{16, 16, 1}, {48, 48, 3}, {32, 32, 2}, {128, 128, 4}};
  for (IconPick c : {IconPick{32, 2}, IconPick{20, 2}, IconPick{8, 1}, IconPick{64, 4}, IconPick{256, 4}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(plat::best_icon_entry(group, c.size)->image_id, c.image);
  }
  // An empty group has nothing to choose from and gives null, so callers must check before they
  // use the result.
  EXPECT_EQ(plat::best_icon_entry(plat::IconGroup{}, 32), nullptr);
}

}  // namespace
