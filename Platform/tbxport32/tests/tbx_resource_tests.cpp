/*
 * Runs the resource file calls against files in a test folder: tests create files, add or fetch
 * resources through handles, then check the last result, the current file or the stored bytes. The
 * calls share implicit state, a chain of open files of which one is current, so the order of
 * opening and selecting decides what a lookup finds. Outcomes are mostly read through
 * tbx_last_resource_result, which later calls can overwrite, so a check belongs right behind its
 * call. Some tests read the file a second way, through plat::ResourceFile, to see what really
 * reached the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QZResourceFile.h"
#include "resource_file.h"
#include "TbxFileInfo.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using tbxtest::PStr;

// The arguments of one flipper call. The data pointer is left out; tests look at the bytes through
// the handle or the file instead.
struct FlipCall {
  // 0 when a resource goes towards the file, 1 when it is loaded from it, as the flipper test
  // expects.
  int direction;
  // Position of the type in kFlipperTypes, so 'LONG' is 1.
  int16_t index;
  int32_t count;
};
// Global because the flipper is a plain function with no argument for a context. SetUp empties it,
// and the flipper test empties it again between its phases.
std::vector<FlipCall> g_flips;

// Swaps 32-bit words for 'LONG' (index 1) and records every call.
int counting_flipper(int direction, int16_t index, int32_t count, void* data) {
  g_flips.push_back({direction, index, count});
  if (index == 1) {
    auto* b = static_cast<uint8_t*>(data);
    // Reverses each whole group of four, so 01 02 03 04 becomes 04 03 02 01. Reversal undoes
    // itself, which is why the direction need not be looked at. A tail shorter than four stays as
    // it is: with a count of 6 only bytes 0 to 3 move.
    for (int32_t i = 0; i + 4 <= count; i += 4) {
      std::swap(b[i], b[i + 3]);
      std::swap(b[i + 1], b[i + 2]);
    }
  }
  return 1;
}

// The order matters, since the flipper gets the position and not the type. The list is handed over
// without a length, so the zero marks its end.
const uint32_t kFlipperTypes[] = {fourcc("nrct"), fourcc("LONG"), 0};
const uint32_t kText = fourcc("TEXT");
const uint32_t kLong = fourcc("LONG");

// Gives each test a folder, a recording flipper and an empty call list, and closes the files
// afterwards so that neither open files nor the current one carry over into the next test.
class ResourceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so that the address handed over stays valid after SetUp returns.
    static TbxInitRecord record;
    record.resourceFlipper = counting_flipper;
    record.flipperTypeList = kFlipperTypes;
    tbxtest::install_hand_over(&record);
    dir_ = tbxtest::test_folder("res-");
    // A fatal failure here keeps the test body from running with a zero volume and folder.
    ASSERT_TRUE(tbxtest::folder_location(dir_, &volume_, &folder_));
    g_flips.clear();
  }
  void TearDown() override { tbx_close_all_resource_files(); }

  // The creator comes before the type in this call. The ASSERT leaves only this helper: the test
  // goes on after a failure, which is merely recorded.
  void create(const std::string& name) {
    tbx_create_resource_file(volume_, folder_, PStr(name), fourcc("VOV1"), fourcc("KWST"), -1);
    ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  }
  // Returns the file's number, above 0 on success, and makes the file current.
  int16_t open(const std::string& name, int8_t permission = kTbxPermSharedReadWrite) {
    return tbx_open_resource_file(volume_, folder_, PStr(name), permission);
  }
  // A new file holding the resources, left open and current.
  int16_t make(const std::string& name, const std::vector<std::pair<int16_t, std::string>>& texts) {
    create(name);
    int16_t ref = open(name);
    for (auto& [id, text] : texts) {
      // No file is named here: the resource goes to the current file, which is the one just
      // opened. The handle is not freed, because a successful add turns it into the file's
      // resource.
      tbx_add_resource_to_file(handle_with(text), kText, id, nullptr);
      // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
      // value.
      EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);
    }
    return ref;
  }
  // Takes the length from the string and not from a NUL, so binary contents arrive whole.
  static TbxHandle handle_with(const std::string& bytes) {
    TbxHandle h = nullptr;
    tbx_ptr_to_handle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
    return h;
  }
  // A null handle gives a marker text, so a failed lookup shows up as a mismatch in EXPECT_EQ and
  // not as a crash.
  static std::string data(TbxHandle h) {
    return h ? std::string(*h, static_cast<size_t>(tbx_get_handle_size(h))) : std::string("<null>");
  }
  // Closing writes what is pending and ends the life of the handles fetched so far, so lookups
  // after this show what the disk holds. The number is passed by pointer because the new opening
  // may get another one.
  void reopen(int16_t* ref, const std::string& name, int8_t permission = kTbxPermSharedReadWrite) {
    tbx_close_resource_file(*ref);
    ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
    *ref = open(name, permission);
    ASSERT_GT(*ref, 0);
  }

  // The same folder in two forms: the path for direct reads of the disk, volume and folder for the
  // calls under test.
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
};

TEST_F(ResourceFiles, WrittenClosedReopenedAndReadBack) {
  create("lib.rsr");
  // Asks for another type and creator (both 0), so the KWST and VOV1 checks below would also
  // notice if this call had replaced the file.
  tbx_create_resource_file(volume_, folder_, PStr("lib.rsr"), 0, 0, -1);
  EXPECT_EQ(tbx_last_resource_result(), kTbxDuplicateNameErr);  // never overwrites a file
  int16_t ref = open("lib.rsr");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(tbx_selected_resource_file(), ref);
  tbx_add_resource_to_file(handle_with("hello"), kText, 128, PStr("first"));
  tbx_add_resource_to_file(handle_with("second!"), kText, 200, nullptr);
  // The length is given because the data starts with a NUL; without it the string would be empty.
  TbxHandle blob = handle_with(std::string("\0\1\2", 3));
  tbx_add_resource_to_file(blob, fourcc("DATA"), -5, PStr("blob"));
  ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  // Adding does not make a second handle: the caller's own becomes the resource, so the test must
  // not free it.
  EXPECT_TRUE(tbx_get_handle_state(blob) & kTbxHandleResource);
  tbx_set_resource_attrs(blob, kTbxResPurgeable);
  // Writes the file but leaves it open, so the direct read below sees the effect of the flush and
  // not of a close.
  tbx_flush_resource_file(ref);
  ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);

  auto stored = plat::ResourceFile::open(dir_ + "/lib.rsr");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->file_type(), fourcc("KWST"));
  EXPECT_EQ(stored->file_creator(), fourcc("VOV1"));
  EXPECT_EQ(stored->size(), 3u);

  reopen(&ref, "lib.rsr", kTbxPermRead);
  TbxHandle first = tbx_find_resource(kText, 128);
  EXPECT_EQ(data(first), "hello");
  EXPECT_EQ(tbx_find_named_resource(kText, PStr("first")), first);  // one handle per resource
  EXPECT_EQ(tbx_find_named_resource(kText, PStr("First")), nullptr);
  EXPECT_EQ(tbx_last_resource_result(), kTbxResNotFoundErr);
  // Indexes start at 1 and follow the order of adding here: 2 is resource 200, while 0 and 3 lie
  // outside the two TEXT resources and give null.
  TbxHandle second = tbx_find_resource_by_index(kText, 2);
  EXPECT_EQ(data(second), "second!");
  EXPECT_EQ(tbx_find_resource_by_index(kText, 3), nullptr);
  EXPECT_EQ(tbx_find_resource_by_index(kText, 0), nullptr);
  EXPECT_EQ(tbx_count_resources_of_type(kText), 2);

  int16_t id = 0;
  uint32_t type = 0;
  // A Pascal string with its length in byte 0. It starts at 9 so that the 0 expected below proves
  // the call wrote an empty name for resource 200.
  unsigned char name[256] = {9, 'x'};
  tbx_read_resource_info(second, &id, &type, name);
  EXPECT_EQ(id, 200);
  EXPECT_EQ(type, kText);
  EXPECT_EQ(name[0], 0);
  TbxHandle again = tbx_find_named_resource_in_current_file(fourcc("DATA"), PStr("blob"));
  EXPECT_EQ(data(again), std::string("\0\1\2", 3));
  EXPECT_EQ(tbx_get_resource_attrs(again), kTbxResPurgeable);
  EXPECT_EQ(tbx_resource_data_size(again), 3);
}

// A file without a type given one while open keeps it in its header, so that it stays when the
// file is written again as a new file (which records nothing beside it); a read-only file gets
// it recorded beside it only.
TEST_F(ResourceFiles, AKindGivenToAnOpenFileStaysWhenTheFileIsWrittenAgain) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "read-write" : "read-only");
    const std::string name = writable ? "untyped.rsr" : "untyped-read.rsr";
    // An empty file whose header names neither type nor creator.
    ASSERT_TRUE(plat::ResourceFile().write(dir_ + "/" + name));
    int16_t ref = open(name, writable ? kTbxPermSharedReadWrite : kTbxPermRead);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(tbx_set_resource_file_kind(ref, fourcc("KWPP"), fourcc("VOV1")), kTbxNoErr);
    TbxFileInfo info;
    ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr(name), &info), kTbxNoErr);
    EXPECT_EQ(info.type, fourcc("KWPP"));
    EXPECT_EQ(info.creator, fourcc("VOV1"));
    uint32_t type = 0, creator = 0;
    // Reads the header while the file is still open, so for a writable file the kind must be there
    // before any close. The read-only file keeps 0 in its header although the file info above
    // reports KWPP.
    ASSERT_TRUE(plat::ResourceFile::peek_file_kind(dir_ + "/" + name, &type, &creator));
    EXPECT_EQ(type, writable ? fourcc("KWPP") : 0u);
    if (!writable) continue;
    // Adding a resource gives the close something to save, which is what makes it write the file
    // again.
    tbx_add_resource_to_file(handle_with("later"), kText, 128, nullptr);
    tbx_close_resource_file(ref);
    ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
    auto stored = plat::ResourceFile::open(dir_ + "/" + name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->file_type(), fourcc("KWPP"));
    EXPECT_EQ(stored->file_creator(), fourcc("VOV1"));
  }
  // With no such open file the error comes back as the return value.
  EXPECT_EQ(tbx_set_resource_file_kind(kTbxNoResourceFile, fourcc("KWPP"), 0), kTbxResFileNotFoundErr);
}

// A file whose type and creator are recorded only beside it (its header has none, as in a
// library copied from an older one) keeps them when it is written again as a new file.
TEST_F(ResourceFiles, AKindRecordedOnlyBesideTheFileStaysWhenTheFileIsWrittenAgain) {
  const std::string name = "untyped";
  ASSERT_TRUE(plat::ResourceFile().write(dir_ + "/" + name));
  TbxFileInfo info;
  info.type = fourcc("KWPP");
  info.creator = fourcc("VOV1");
  // The kind is kept in extended attributes here, so a file system without them leaves nothing to
  // test.
  if (tbx_set_file_info(volume_, folder_, PStr(name), &info) != kTbxNoErr)
    GTEST_SKIP() << "the file system keeps no extended attributes";
  int16_t ref = open(name);
  ASSERT_GT(ref, 0);
  tbx_add_resource_to_file(handle_with("later"), kText, 128, nullptr);
  tbx_close_resource_file(ref);
  ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  auto stored = plat::ResourceFile::open(dir_ + "/" + name);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 1u) << "the file was written again";
  // The kind is carried along beside the file and not moved into the header, which still has none.
  EXPECT_EQ(stored->file_type(), 0u);
  TbxFileInfo kept;
  ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr(name), &kept), kTbxNoErr);
  EXPECT_EQ(kept.type, fourcc("KWPP"));
  EXPECT_EQ(kept.creator, fourcc("VOV1"));

  // A file whose header names its type keeps that one, not a different type left beside it.
  const std::string typed = "typed";
  plat::ResourceFile header;
  header.set_file_type(fourcc("KWST"));
  header.set_file_creator(fourcc("VOV1"));
  ASSERT_TRUE(header.write(dir_ + "/" + typed));
  // Sets up a conflict: the header says KWST, while info still holds KWPP from above.
  ASSERT_EQ(tbx_set_file_info(volume_, folder_, PStr(typed), &info), kTbxNoErr);
  ref = open(typed);
  ASSERT_GT(ref, 0);
  tbx_add_resource_to_file(handle_with("later"), kText, 128, nullptr);
  tbx_close_resource_file(ref);
  ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr(typed), &kept), kTbxNoErr);
  EXPECT_EQ(kept.type, fourcc("KWST"));
}

TEST_F(ResourceFiles, FlipperRunsOnEachCopyWithTheTypeIndex) {
  int16_t ref = make("flip.rsr", {});
  // Written in the machine's own order, which the test takes to be little-endian: the handle holds
  // 04 03 02 01 and the file 01 02 03 04.
  uint32_t value = 0x01020304;
  TbxHandle h = handle_with(std::string(reinterpret_cast<const char*>(&value), 4));
  tbx_add_resource_to_file(h, kLong, 1, nullptr);
  tbx_add_resource_to_file(handle_with("text"), kText, 1, nullptr);  // not in the list: no call
  // The one call comes from adding the LONG, before any flush or close, so the conversion happens
  // at the add.
  ASSERT_EQ(g_flips.size(), 1u);
  EXPECT_EQ(g_flips[0].direction, 0);
  EXPECT_EQ(g_flips[0].index, 1);
  EXPECT_EQ(g_flips[0].count, 4);
  uint32_t in_memory;
  std::memcpy(&in_memory, *h, 4);
  EXPECT_EQ(in_memory, value);  // the program's handle keeps memory order
  // Closes the file, so the direct read below finds it written, and drops the loaded handles, so
  // the lookups after it have to load again.
  reopen(&ref, "flip.rsr");

  auto stored = plat::ResourceFile::open(dir_ + "/flip.rsr");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find(kLong, 1)->data,
            (std::vector<uint8_t>{1, 2, 3, 4}));  // big-endian on disk

  g_flips.clear();
  // Two rounds, because one could not show a flip made in the stored bytes: the first would still
  // read 0x01020304, the second 0x04030201.
  for (int round = 0; round < 2; ++round) {
    TbxHandle loaded = tbx_find_resource(kLong, 1);
    std::memcpy(&in_memory, *loaded, 4);
    EXPECT_EQ(in_memory, value) << round;  // the stored bytes themselves are never flipped
    // Drops the loaded copy; without this the second lookup would return the same handle and the
    // flipper would run once, not twice.
    tbx_release_resource_memory(loaded);
  }
  ASSERT_EQ(g_flips.size(), 2u);
  EXPECT_EQ(g_flips[1].direction, 1);
  EXPECT_EQ(g_flips[1].index, 1);

  g_flips.clear();
  TbxHandle loaded = tbx_find_resource(kLong, 1);
  tbx_mark_resource_changed(loaded);
  // Saving flips a copy on its way out, so this adds a call with direction 0 behind the load's
  // direction 1.
  tbx_save_resource(loaded);
  ASSERT_EQ(g_flips.size(), 2u);  // one load, one write
  EXPECT_EQ(g_flips[1].direction, 0);
  EXPECT_NE(tbx_find_resource(kText, 1), nullptr);
  EXPECT_EQ(g_flips.size(), 2u);
}

TEST_F(ResourceFiles, ChainSearchesFromTheCurrentFileDown) {
  // Opening order builds the chain: b, opened last, is searched first and a after it. Both hold
  // 128 to show which one wins.
  int16_t a = make("a.rsr", {{128, "a"}, {300, "only-a"}});
  int16_t b = make("b.rsr", {{128, "b"}, {129, "b2"}});
  ASSERT_EQ(tbx_selected_resource_file(), b);  // the newest file is current
  EXPECT_EQ(data(tbx_find_resource(kText, 128)), "b");
  EXPECT_EQ(data(tbx_find_resource(kText, 300)), "only-a");
  EXPECT_EQ(tbx_find_resource_in_current_file(kText, 300), nullptr);
  // Counts 2 in b and 2 in a; the 128 they share is counted twice.
  EXPECT_EQ(tbx_count_resources_of_type(kText), 4);
  EXPECT_EQ(tbx_count_current_file_resources(kText), 2);
  // The index runs on through the chain: 1 and 2 are b's resources, so 3 is the first of a.
  EXPECT_EQ(data(tbx_find_resource_by_index(kText, 3)), "a");

  // Only moves the point where the search starts. Files opened later stay open but are passed
  // over, so the count drops from 4 to 2.
  tbx_select_resource_file(a);
  EXPECT_EQ(data(tbx_find_resource(kText, 128)), "a");
  EXPECT_EQ(tbx_find_resource(kText, 129), nullptr);  // b lies above the search start
  EXPECT_EQ(tbx_count_resources_of_type(kText), 2);
  EXPECT_EQ(open("b.rsr"), b);  // opening again gives the same number and makes it current
  EXPECT_EQ(tbx_selected_resource_file(), b);
}

// One case for ResourceScope: a call, the result it must leave, and a description that also
// becomes the test's name. The argument other is the number of the open file that is not current.
struct FailingCall {
  const char* what;
  std::function<void(const std::string& dir, int16_t volume, uint32_t folder, int16_t other)> call;
  TbxResult expected;
};

// Found by GoogleTest through the argument's namespace; it prints the description in place of the
// object's raw bytes.
void PrintTo(const FailingCall& c, std::ostream* os) { *os << c.what; }

// Joins the fixture with a parameter, so the cases can use make() and the folder members.
class ResourceScope : public ResourceFiles, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(ResourceScope, FailingCallKeepsTheCurrentFile) {
  int16_t a = make("a.rsr", {{128, "a"}});
  int16_t b = make("b.rsr", {{128, "b"}});
  // Makes the older file current. With b current, a call that wrongly fell back to the newest file
  // would go unnoticed.
  tbx_select_resource_file(a);
  GetParam().call(dir_, volume_, folder_, b);
  EXPECT_EQ(tbx_last_resource_result(), GetParam().expected);
  EXPECT_EQ(tbx_selected_resource_file(), a);
}

// All cases run against the same two open files. The last one succeeds: closing a file that is not
// current must leave the current one alone too.
INSTANTIATE_TEST_SUITE_P(
    Calls, ResourceScope,
    ::testing::Values(
        FailingCall{"open a missing file",
                    [](auto&, int16_t v, uint32_t f, int16_t) {
                      tbx_open_resource_file(v, f, PStr("none"), 1);
                    },
                    kTbxFileNotFoundErr},
        FailingCall{"open a damaged file",
                    [](const std::string& dir, int16_t v, uint32_t f, int16_t) {
                      tbxtest::write_file(dir + "/bad.rsr", "TBXRSRC\0 but not really");
                      tbx_open_resource_file(v, f, PStr("bad.rsr"), 1);
                    },
                    kTbxMapReadErr},
        FailingCall{"open with a name too long for a FileLocation",
                    [](auto&, int16_t v, uint32_t f, int16_t) {
                      // 64 letters, one more than the 63 a name may have.
                      tbx_open_resource_file(v, f, PStr(std::string(64, 'n')), 1);
                    },
                    kTbxBadNameErr},
        FailingCall{"open in a folder that does not exist",
                    [](auto&, int16_t v, uint32_t, int16_t) {
                      // a.rsr exists in the test's own folder, so only the folder number can make
                      // this fail.
                      tbx_open_resource_file(v, 999999, PStr("a.rsr"), 1);
                    },
                    kTbxFolderNotFoundErr},
        FailingCall{"select a file that is not open",
                    [](auto&, int16_t, uint32_t, int16_t) { tbx_select_resource_file(4321); },
                    kTbxResFileNotFoundErr},
        FailingCall{"close a file that is not open",
                    [](auto&, int16_t, uint32_t, int16_t) { tbx_close_resource_file(4321); },
                    kTbxResFileNotFoundErr},
        FailingCall{"flush a file that is not open",
                    [](auto&, int16_t, uint32_t, int16_t) { tbx_flush_resource_file(-1); },
                    kTbxResFileNotFoundErr},
        FailingCall{"close another file",
                    [](auto&, int16_t, uint32_t, int16_t other) { tbx_close_resource_file(other); },
                    kTbxNoErr}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the
      // names must differ. "open a missing file" becomes open_a_missing_file.
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(ResourceFiles, ClosingTheCurrentFileMakesTheNewestRemainingOneCurrent) {
  int16_t a = make("a.rsr", {});
  int16_t b = make("b.rsr", {});
  int16_t c = make("c.rsr", {});
  // The middle file is closed first because it tells two rules apart: the next current file is c,
  // the newest, and not a, the next one down the chain.
  tbx_select_resource_file(b);
  tbx_close_resource_file(b);
  EXPECT_EQ(tbx_selected_resource_file(), c);
  tbx_close_resource_file(c);
  EXPECT_EQ(tbx_selected_resource_file(), a);
  tbx_close_resource_file(a);
  EXPECT_EQ(tbx_selected_resource_file(), kTbxNoResourceFile);
}

TEST_F(ResourceFiles, UnusedIdsLookAtTheCurrentFileOrAtAllFiles) {
  make("a.rsr", {{128, "x"}, {129, "y"}});
  int16_t b = make("b.rsr", {{130, "z"}});
  tbx_select_resource_file(b);
  // Numbers are tried from 128 up. The current file has only 130, so 128 is free there, though
  // a.rsr uses it.
  EXPECT_EQ(tbx_unused_resource_id_in_current_file(kText), 128);
  // Across both files 128, 129 and 130 are taken, which leaves 131.
  EXPECT_EQ(tbx_unused_resource_id(kText), 131);
  EXPECT_EQ(tbx_unique_resource_id(kText), 131);
  EXPECT_EQ(tbx_unused_resource_id(fourcc("NONE")), 128);
}

TEST_F(ResourceFiles, TakeOverDetachAndReleaseHandOverDifferentThings) {
  int16_t ref = make("own.rsr", {{128, "keep"}, {129, "gone"}, {130, "free"}});
  // Starts from the saved file, so the handles below are loaded ones and not those make() added.
  reopen(&ref, "own.rsr");

  TbxHandle kept = tbx_find_resource(kText, 128);
  // Take over parts the handle from the file but leaves the resource in it. The caller then owns
  // the handle and frees it.
  tbx_take_over_resource(kept);
  EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);
  EXPECT_FALSE(tbx_get_handle_state(kept) & kTbxHandleResource);
  EXPECT_EQ(data(kept), "keep");
  // Null is accepted for the values that are not wanted; the call serves only to show that the
  // handle is no longer known as a resource.
  tbx_read_resource_info(kept, nullptr, nullptr, nullptr);
  EXPECT_EQ(tbx_last_resource_result(), kTbxResNotFoundErr);  // an ordinary handle now
  TbxHandle fresh = tbx_find_resource(kText, 128);            // the file still has it
  EXPECT_NE(fresh, kept);
  EXPECT_EQ(data(fresh), "keep");
  tbx_free_handle(kept);

  TbxHandle gone = tbx_find_resource(kText, 129);
  // Detach also removes the resource from the file, and the handle passes to the caller.
  tbx_detach_resource(gone);
  EXPECT_EQ(tbx_find_resource(kText, 129), nullptr);
  EXPECT_EQ(data(gone), "gone");
  tbx_free_handle(gone);

  TbxHandle freed = tbx_find_resource(kText, 130);
  // Overwrites the four bytes in place. The change counts only because the handle is marked before
  // it is released.
  std::memcpy(*freed, "FREE", 4);
  tbx_mark_resource_changed(freed);
  tbx_release_resource_memory(freed);  // the unsaved change goes to the map, not away
  EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);

  // Storing a handle as a resource: add, save, take over, free.
  TbxHandle stored = handle_with("stored");
  int16_t new_id = tbx_unused_resource_id_in_current_file(kText);
  EXPECT_EQ(new_id, 129);  // the number the removal freed
  tbx_add_resource_to_file(stored, kText, new_id, nullptr);
  // The order matters: saving comes while the handle is still a resource, and taking it over comes
  // before freeing, so that the file no longer refers to the freed handle.
  tbx_save_resource(stored);
  tbx_take_over_resource(stored);
  tbx_free_handle(stored);

  reopen(&ref, "own.rsr");
  EXPECT_EQ(data(tbx_find_resource(kText, 128)), "keep");
  EXPECT_EQ(data(tbx_find_resource(kText, 129)), "stored");
  EXPECT_EQ(data(tbx_find_resource(kText, 130)), "FREE");
  // 128 was kept, 129 replaced and 130 changed, so three remain.
  EXPECT_EQ(tbx_count_resources_of_type(kText), 3);
}

TEST_F(ResourceFiles, AHandleFreedBehindTheMapsBackIsNotHandedOutAgain) {
  make("freed.rsr", {{128, "mine"}});
  TbxHandle h = tbx_find_resource(kText, 128);
  tbx_free_handle(h);  // wrong, but it must not leave the map pointing at someone else's block
  // Allocated straight after the free, when the block is most likely to be used again; a stale
  // entry in the map could then lead to this handle.
  TbxHandle other = handle_with("other");
  TbxHandle again = tbx_find_resource(kText, 128);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, other);
  // The contents return although the test neither flushed nor reopened the file, so they do not
  // depend on the handle that was freed.
  EXPECT_EQ(data(again), "mine");
  EXPECT_EQ(data(other), "other");
  tbx_free_handle(other);
}

TEST_F(ResourceFiles, OpenedByFolderReferenceAndAsTheApplicationFile) {
  create("app.rsr");
  TbxFileRef folder;
  ASSERT_EQ(tbx_path_to_folder_ref(dir_.c_str(), &folder), kTbxNoErr);
  int16_t ref = tbx_open_resource_file_in(&folder, PStr("app.rsr"), kTbxPermRead);
  ASSERT_GT(ref, 0);
  tbx_close_resource_file(ref);
  // This call reports failure as 0.
  EXPECT_EQ(tbx_open_app_resource_file(PStr(dir_ + "/missing.rsr")), 0);
  ASSERT_NE(tbx_open_app_resource_file(PStr(dir_ + "/app.rsr")), 0);
  int16_t current = tbx_selected_resource_file();
  // Flushing a read-only file with nothing to write counts as success.
  tbx_flush_resource_file(current);
  EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);
  TbxHandle h = handle_with("x");
  tbx_add_resource_to_file(h, kText, 1, nullptr);
  EXPECT_EQ(tbx_last_resource_result(), kTbxAddResFailedErr);  // the application file is read-only
  // A refused add leaves the handle with the caller, who has to free it.
  tbx_free_handle(h);
}

TEST_F(ResourceFiles, RenumberingMovesTheResource) {
  int16_t ref = make("ren.rsr", {{128, "one"}, {129, "two"}});
  TbxHandle h = tbx_find_resource(kText, 128);
  // A null name with a number already in use: the call must fail and leave resource 128 as it was.
  tbx_set_resource_info(h, 129, nullptr);
  tbx_selected_resource_file();  // reading the current file keeps the failure readable
  tbx_set_resource_loading(1);
  EXPECT_EQ(tbx_last_resource_result(), kTbxAddResFailedErr);  // 129 is taken
  tbx_set_resource_info(h, 500, PStr("moved"));
  EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);
  reopen(&ref, "ren.rsr");
  EXPECT_EQ(tbx_find_resource(kText, 128), nullptr);
  // Looks it up by name, which shows that the new name was saved along with the move from 128 to
  // 500.
  EXPECT_EQ(data(tbx_find_named_resource(kText, PStr("moved"))), "one");
}

TEST_F(ResourceFiles, ProtectedResourcesKeepTheirDataNumberAndName) {
  make("prot.rsr", {{128, "safe"}});
  TbxHandle h = tbx_find_resource(kText, 128);
  // Protection covers the data, number, name and removal, but not the attributes themselves, so it
  // can be cleared again below.
  tbx_set_resource_attrs(h, kTbxResProtected);
  tbx_mark_resource_changed(h);
  EXPECT_EQ(tbx_last_resource_result(), kTbxResAttrErr);
  tbx_set_resource_info(h, 300, nullptr);
  EXPECT_EQ(tbx_last_resource_result(), kTbxResAttrErr);
  tbx_detach_resource(h);
  // Removal has its own error, unlike the two changes above, which give kTbxResAttrErr.
  EXPECT_EQ(tbx_last_resource_result(), kTbxRemoveResFailedErr);
  tbx_set_resource_attrs(h, 0);
  tbx_detach_resource(h);
  EXPECT_EQ(tbx_last_resource_result(), kTbxNoErr);
  tbx_free_handle(h);
}

TEST_F(ResourceFiles, WithLoadingOffHandlesComeEmptyUntilLoaded) {
  int16_t ref = make("lazy.rsr", {{128, "12345"}});
  // A handle just added already holds its data, so the file is opened again to have nothing
  // loaded.
  reopen(&ref, "lazy.rsr");
  tbx_set_resource_loading(0);
  EXPECT_EQ(*tbxtest::test_globals().resourceLoading, 0);  // the program's byte
  TbxHandle h = tbx_find_resource(kText, 128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tbx_get_handle_size(h), 0);
  // The handle is empty, yet the stored length is known: 5 for "12345".
  EXPECT_EQ(tbx_resource_data_size(h), 5);
  tbx_set_resource_loading(1);
  // Fills the handle handed out earlier, so the pointer h stays usable and no second lookup is
  // needed.
  tbx_load_resource_data(h);
  EXPECT_EQ(data(h), "12345");
}

TEST_F(ResourceFiles, IndexedStringsComeFromTheChain) {
  make("str.rsr", {});
  // A 16-bit count, low byte first, then strings with a length byte each: 2 + 4 + 4 + 6 = 16
  // bytes. The length is given because the second byte is a NUL.
  std::string list("\3\0\3one\3two\5three", 16);  // the count in memory order
  tbx_add_resource_to_file(handle_with(list), fourcc("Str#"), 400, nullptr);
  unsigned char out[256];
  tbx_get_indexed_string(out, 400, 2);
  EXPECT_EQ(tbxtest::text_of(out), "two");
  // Items run from 1 to 3, so these lie just below, just above and in the negative range. Each
  // must give an empty string, as must the missing list 401 below.
  for (int16_t item : {0, 4, -1}) {
    tbx_get_indexed_string(out, 400, item);
    EXPECT_EQ(out[0], 0) << item;
  }
  tbx_get_indexed_string(out, 401, 1);
  EXPECT_EQ(out[0], 0);
  // No such resource was added, so this is the built-in number format, whose first byte is the
  // decimal point.
  TbxHandle intl = tbx_get_intl_resource(0);
  ASSERT_NE(intl, nullptr);
  EXPECT_EQ(**intl, '.');
}

TEST_F(ResourceFiles, TheBuiltInNumberFormatGoesWithTheFilesAtQuit) {
  TbxHandle intl = tbx_get_intl_resource(0);
  ASSERT_NE(intl, nullptr);
  EXPECT_EQ(tbx_get_intl_resource(0), intl);  // made once, not on every request
  tbx_close_all_resource_files();
  // Closing the files ends this handle too, although it came from none of them. A caller must ask
  // again and not keep the old one.
  EXPECT_FALSE(tbx_is_handle(intl));
  TbxHandle again = tbx_get_intl_resource(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(**again, '.');
  tbx_close_all_resource_files();
}

TEST_F(ResourceFiles, ReadOnlyFilesRefuseChanges) {
  int16_t ref = make("ro.rsr", {{128, "fixed"}});
  reopen(&ref, "ro.rsr", kTbxPermRead);
  // Taken before the refused calls, so the comparison at the end shows byte for byte that neither
  // they nor the close wrote anything.
  std::string before = tbxtest::read_file(dir_ + "/ro.rsr");
  TbxHandle h = tbx_find_resource(kText, 128);
  tbx_mark_resource_changed(h);
  EXPECT_EQ(tbx_last_resource_result(), kTbxResAttrErr);
  tbx_detach_resource(h);
  EXPECT_EQ(tbx_last_resource_result(), kTbxRemoveResFailedErr);
  TbxHandle extra = handle_with("extra");
  tbx_add_resource_to_file(extra, kText, 129, nullptr);
  EXPECT_EQ(tbx_last_resource_result(), kTbxAddResFailedErr);
  // The refused add must not mark the handle as a resource, or freeing it below would be wrong.
  EXPECT_FALSE(tbx_get_handle_state(extra) & kTbxHandleResource);
  tbx_free_handle(extra);
  tbx_close_resource_file(ref);
  EXPECT_EQ(tbxtest::read_file(dir_ + "/ro.rsr"), before);
}

TEST_F(ResourceFiles, CoreShutDownClosesEveryFileAndKeepsChanges) {
  int16_t ref = make("quit.rsr", {});
  // Takes up the file that is current in the library, so it has to come after make().
  TQZResourceFile::InitCurrentRessourceFile();
  EXPECT_EQ(TQZResourceFile::CurrentRessourceFile(), ref);
  // Neither saved nor flushed, so only the shutdown can bring it to the disk.
  tbx_add_resource_to_file(handle_with("unsaved"), kText, 7, nullptr);
  TQZResourceFile::ShutDown();
  EXPECT_EQ(tbx_selected_resource_file(), kTbxNoResourceFile);
  auto stored = plat::ResourceFile::open(dir_ + "/quit.rsr");
  ASSERT_TRUE(stored);
  ASSERT_NE(stored->find(kText, 7), nullptr);
}

}  // namespace
