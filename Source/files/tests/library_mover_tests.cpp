// The library mover as a person uses it: items dragged from one library file to another are in
// that file when it is opened again, a new name reaches the item and its thumbnail, a removed
// item goes with its thumbnail, names already in the list or too long are refused, and a file
// that is no library is refused with its message and leaves the side closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/files/file_system_calls.h"
#include "app/files/resource_file_scopes.h"
#include "app/files/resource_files.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "files/foreign_format_commands.h"
#include "content/item_library_file.h"
#include "files/library_mover.h"
#include "scripts/library_item_streams.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_naming.h"
#include "scripts/session_script.h"
#include "content/mover_lists.h"
#include "content/strokes_file.h"
#include "files_fixture.h"
#include "port_pixels.h"
#include "scoped_override.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "TbxFileInfo.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// Kind numbers are what run_library_mover takes as its first argument. Kind 8 keeps its items as
// resources of type LITE in files of type KWLZ, so the constants below must agree with the entry
// mover_kind(8) returns; the last test of the file checks that entry.
constexpr int16_t kLightingKind = 8;
constexpr uint32_t kLightSet = fourcc("LITE");
// A set and its picture are two resources of different types that share one name and one id. The
// tests look at the two types separately, so a copy, rename or removal that reached only one of
// them shows up.
constexpr uint32_t kLightPicture = fourcc("LITP");
constexpr uint32_t kLightLibrary = fourcc("KWLZ");
// The number of items in the mover's dialog. It is how queue_later and the DialogAnswer in
// run_mover recognise that dialog, so it has to change together with the dialog; with a wrong
// count the queued answers are never handed over and run_mover reports it.
constexpr int16_t kMoverItems = 15;
// The layer types files by extension through a table of the program's.
const TbxFileTypeEntry kFileTypes[] = {
    {fourcc("KWLZ"), "LIT", "", "Lighting library"}, {fourcc("PATL"), "patterns", "", "Pattern library"},
    {fourcc("J4SD"), "scripts", "", "Script library"}, {}};
// Kind 9 keeps its items in an item library, not in a resource file, so its tests build files with
// make_items and read them with items_in instead of make_library and contents.
constexpr int16_t kPatternKind = 9;
// The first and second cells of a grid, from its top-left corner.
constexpr POINT kFirstCell{20, 20};
// The points lie 40 apart, the cell width that the drawing test uses too, so each falls in the
// middle of its cell.
constexpr POINT kSecondCell{60, 20};

// A test builds library files in the temporary folder, queues the answers to later dialogs with
// the later_ helpers, and calls run_mover with the clicks and drags. It then reads the files back
// through contents or items_in, which open them anew, so what is compared is what reached the disk
// and not what the mover held in memory.
class LibraryMover : public filestest::FilesTest {
 protected:
  // The queued answers, the list of shown dialogs and the file type table live outside the fixture
  // and outlast a test. They are emptied or replaced here, so that an answer left by an earlier
  // test cannot be taken by a dialog of this one.
  void SetUp() override {
    FilesTest::SetUp();
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    // The table in use is remembered before it is replaced, so TearDown can put back exactly what
    // was there.
    previous_types_ = tbx_file_types();
    tbx_set_file_types(kFileTypes, 0);
    // The same folder is addressed in two ways: the library calls take a volume, a folder id and a
    // name, while the answers to file dialogs take a path, as path_of makes it.
    ASSERT_TRUE(tbxtest::folder_location(folder, &volume_, &folder_id_));
  }
  void TearDown() override {
    tbxtest_clear_answers();
    tbx_set_file_types(previous_types_, 0);
    FilesTest::TearDown();
  }
  std::string path_of(const std::string& name) const { return folder + "/" + name; }
  // A light library of sets, each a record of bytes made from its id and a thumbnail.
  void make_library(const std::string& name, const std::vector<std::pair<std::string, int16_t>>& sets) {
    // The file has to exist before it can be opened. Permission 3 opens it for reading and
    // writing, which adding resources needs; contents opens with 1 because it only reads.
    ASSERT_EQ(create_resource_file(tbxtest::PStr(name), volume_, folder_id_, kLightLibrary, kLibraryCreator, nullptr),
              kTbxNoErr);
    const int16_t file = open_resource_file(volume_, folder_id_, tbxtest::PStr(name), 3);
    ASSERT_NE(file, kNoResourceFile);
    {
      // add names no file: resources go to the current one. The inner block ends this scope before
      // the file is closed, so the closed file is not left as the current one.
      CurrentResourceFile current(file);
      for (const auto& [set, id] : sets) {
        add(kLightSet, id, set, record_of(id));
        // Twelve bytes, each the low byte of the id: 129 gives 0x81 throughout, and 300 gives 44.
        // A thumbnail that arrives with the wrong item is thus told apart by its content.
        add(kLightPicture, id, set, std::vector<uint8_t>(12, static_cast<uint8_t>(id)));
      }
    }
    tbx_close_resource_file(file);
  }
  // Byte i is i * 7 + id, cut to eight bits. For id 129 the bytes start 129, 136, 143, and byte 19
  // is 133 + 129 = 262, stored as 6. Ids that differ by a multiple of 256 would give equal
  // records, so the ids in one test must not.
  static std::vector<uint8_t> record_of(int16_t id) {
    std::vector<uint8_t> bytes(140);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(id));
    return bytes;
  }
  // Adds one resource to the current file. The handle is filled before it is added, and saved
  // before its memory is released; released first, there would be no data left to write.
  static void add(uint32_t type, int16_t id, const std::string& name, const std::vector<uint8_t>& bytes) {
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    tbx_add_resource_to_file(h, type, id, tbxtest::PStr(name));
    tbx_save_resource(h);
    tbx_release_resource_memory(h);
  }
  // The library as it is on disk, opened afresh: each resource of the type by name.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> contents(const std::string& name, uint32_t type) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    // Opening the file here needs it closed by whoever wrote it, which make_library and the
    // mover's run have done by the time a test asks.
    const int16_t file = open_resource_file(volume_, folder_id_, tbxtest::PStr(name), 1);
    EXPECT_NE(file, kNoResourceFile);
    // The function returns a value, so it cannot use ASSERT, which returns nothing. EXPECT records
    // the failure and the explicit return keeps the loop from running without a file.
    if (file == kNoResourceFile) return out;
    {
      CurrentResourceFile current(file);
      // Resource indexes count from 1, and the count is that of the current file alone, so
      // resources of other open files do not mix in.
      for (int16_t i = 1; i <= tbx_count_current_file_resources(type); ++i) {
        TbxHandle h = tbx_find_resource_by_index_in_current_file(type, i);
        unsigned char text[256] = {};
        tbx_read_resource_info(h, nullptr, nullptr, text);
        tbx_load_resource_data(h);
        const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
        // The bytes are copied into a vector while the handle is loaded; after the release below
        // the pointer must not be used.
        out.emplace_back(tbxtest::text_of(text), std::vector<uint8_t>(bytes, bytes + tbx_get_handle_size(h)));
        tbx_release_resource_memory(h);
      }
    }
    tbx_close_resource_file(file);
    return out;
  }
  // Gives the first resource of that name, or an empty vector when there is none. The empty result
  // differs from every record the tests expect, so a missing item fails the comparison. A second
  // copy goes unnoticed here; names_in is what shows duplicates.
  std::vector<uint8_t> bytes_of(const std::string& file, uint32_t type, const std::string& name) {
    for (const auto& [n, bytes] : contents(file, type))
      if (n == name) return bytes;
    return {};
  }
  // Duplicates are kept: an item added twice appears twice in the result, which is how the tests
  // tell a replacement from a second copy.
  std::vector<std::string> names_in(const std::string& name, uint32_t type) {
    std::vector<std::string> names;
    for (const auto& [n, bytes] : contents(name, type)) names.push_back(n);
    // A replaced item goes back in at the end of the file's list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Answers for the file dialogs, alerts and name dialogs the mover opens, queued once the
  // mover is up: an answer queued before would be taken by the mover itself.
  void later_file(const std::string& path) {
    // The lambda holds its own copy of the path, because it runs from a timer after the caller's
    // string may be gone. The same goes for the text in later_text.
    later_.push_back([path] { tbxtest_push_file_answer(1, path.c_str()); });
  }
  void later_text(const std::string& text) {
    later_.push_back([text] { tbxtest_push_text_answer(1, text.c_str()); });
  }
  // Answers a dialog or alert with the number of the item pressed: the tests use 1 to confirm and
  // 2 to cancel.
  void later_answer(int16_t item) {
    later_.push_back([item] { tbxtest_push_answer(item); });
  }
  // A timer procedure gets no pointer of its own, so the running test is found through current().
  // It fires again and again while the mover's message loop runs, and acts on the first tick at
  // which the mover is the front window.
  static void CALLBACK queue_later(HWND, UINT, UINT_PTR, DWORD) {
    LibraryMover* t = current();
    TbxWindowRecord* d = tbx_front_window();
    // A front window that is no dialog, or a dialog with another number of items, means the mover
    // is not up yet, and the answers wait for a later tick. Once they are pushed the list is
    // empty, so later ticks return here too and nothing is queued twice.
    if (!t || t->later_.empty() || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != kMoverItems) return;
    for (const auto& push : t->later_) push();
    t->later_.clear();
  }
  // Returns a reference so that run_mover can set the pointer through it. It is null outside a
  // run, and queue_later does nothing then.
  static LibraryMover*& current() {
    static LibraryMover* test = nullptr;
    return test;
  }
  // Plays the steps against the mover and returns what run_library_mover returns: whether it
  // changed a library. first and second are libraries the caller has open already, for the left
  // and the right side; the caller still closes them afterwards.
  bool run_mover(std::vector<testkit::DialogAnswer::Step> steps, int16_t kind = kLightingKind, void* first = nullptr,
                 void* second = nullptr) {
    current() = this;
    // With no window the system chooses the timer's id, so the returned value must be kept for
    // KillTimer; the 0 passed in is not the id.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, queue_later);
    testkit::DialogAnswer answer(desktop, kMoverItems);
    answer.answer(std::move(steps));
    const bool changed = run_library_mover(kind, first, second);
    KillTimer(nullptr, timer);
    current() = nullptr;
    EXPECT_TRUE(answer.seen());
    // An empty list proves that the mover came to the front and the answers were handed over, not
    // that each of them was used. The clear after it keeps a failed run from passing its leftovers
    // to a second run in the same test.
    EXPECT_TRUE(later_.empty());
    later_.clear();
    return changed;
  }
  // A pattern library of one-tile items, each of one colour, its thumbnail of the colour's
  // complement; left open for the caller. Records fill a block from its end, so the mover lists
  // the last item made first.
  ItemLibraryFile* make_items(const std::string& name, const std::vector<std::pair<std::string, uint32_t>>& items) {
    // The order of the writes matters. An item's body refers to its thumbnail record and to its
    // tile's block, so both are written first and the body, which holds their places, comes last.
    EXPECT_TRUE(create_item_library(tbxtest::PStr(name), volume_, folder_id_, kPatternLibrarySignature));
    ItemLibraryFile* f = open_item_library(tbxtest::PStr(name), volume_, folder_id_);
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    for (const auto& [item, colour] : items) {
      // The complement makes the thumbnail distinct from the tile: 0xFF102030 gives 0x00EFDFCF. A
      // copy that took the tile for the thumbnail would show in items_in.
      const std::vector<uint32_t> thumbnail(kItemThumbnailBytes / 4, ~colour);
      ItemRef thumbnail_at;
      EXPECT_TRUE(add_attr_record(f, thumbnail.data(), kItemThumbnailBytes, kThumbnailRecordType, &thumbnail_at));
      // Room for the block is reserved before it is allocated, and the allocated number is kept
      // because both the tile and the body need it.
      EXPECT_TRUE(reserve_library_blocks(f, 1));
      const int32_t block = allocate_library_block(f, 1);
      const std::vector<uint32_t> tile(kItemTileBytes / 4, colour);
      EXPECT_TRUE(write_library_tile(f, block, tile.data()));
      // The four extra bytes after the fixed body hold the block number of the item's one tile.
      // One row and one column mean one number; a larger item would need a longer body.
      std::vector<uint8_t> body(kItemBodyBytes + 4, 0);
      const uint32_t flags = kItemTopLevel;
      const int16_t one = 1;
      std::memcpy(body.data() + kItemFlagsAt, &flags, 4);
      std::memcpy(body.data() + kItemRowsAt, &one, 2);
      std::memcpy(body.data() + kItemColumnsAt, &one, 2);
      // The body starts as zeros, and zero can be a real block number, so the two references this
      // item does not have are set to -1.
      const auto none = static_cast<uint32_t>(-1);
      for (int32_t at : {kItemFrisketRefAt, kItemThirdRefAt}) std::memcpy(body.data() + at, &none, 4);
      std::memcpy(body.data() + kItemThumbnailRefAt, &thumbnail_at.block, 4);
      std::memcpy(body.data() + kItemThumbnailRefAt + 4, &thumbnail_at.offset, 4);
      // The name is stored with its length in front: "Moss" becomes 4, M, o, s, s. Nothing here
      // checks the length, so callers must pass names that fit the field.
      body[kItemNameAt] = static_cast<uint8_t>(item.size());
      std::memcpy(body.data() + kItemNameAt + 1, item.data(), item.size());
      std::memcpy(body.data() + kItemBodyBytes, &block, 4);
      ItemRef at;
      EXPECT_TRUE(add_attr_record(f, body.data(), static_cast<int32_t>(body.size()), kItemRecordType, &at));
      // The header counts the items apart from the records. It is raised for each item and written
      // at once, so the file agrees with itself even while it stays open; items_in compares the
      // two.
      ++f->header.items;
      write_library_header(f);
    }
    return f;
  }
  // The top-level items of the library file as it is on disk: name, tile colour, thumbnail colour.
  std::vector<std::tuple<std::string, uint32_t, uint32_t>> items_in(const std::string& name) {
    std::vector<std::tuple<std::string, uint32_t, uint32_t>> out;
    ItemLibraryFile* f = open_item_library(tbxtest::PStr(name), volume_, folder_id_);
    EXPECT_NE(f, nullptr);
    if (!f) return out;
    // The names are collected in one walk over the records and looked up in a second loop. The
    // lookups therefore cannot disturb the position of the walk, and they go through the same
    // by-name search that other code uses.
    std::vector<std::string> names;
    rewind_library_records(f);
    uint32_t type = 0;
    ItemRef at;
    // The walk ends with a null handle. Each handle it gives belongs to the caller and is freed
    // once the name has been copied out of it.
    while (TbxHandle h = next_library_record(f, &type, &at)) {
      const auto* body = reinterpret_cast<const uint8_t*>(*h);
      uint32_t flags = 0;
      std::memcpy(&flags, body + kItemFlagsAt, 4);
      if (flags & kItemTopLevel) names.emplace_back(reinterpret_cast<const char*>(body + kItemNameAt + 1), body[kItemNameAt]);
      tbx_free_handle(h);
    }
    for (const std::string& item : names) {
      TbxHandle body = find_library_item_record(f, tbxtest::PStr(item));
      TbxHandle thumbnail = library_item_thumbnail(f, tbxtest::PStr(item));
      // The block stays -1 when the body was not found. The tile is then not read and the colour
      // comes out as 0, so a missing record fails the comparison instead of reading through a null
      // handle.
      int32_t block = -1;
      if (body) std::memcpy(&block, *body + kItemBodyBytes, 4);
      std::vector<uint32_t> tile(kItemTileBytes / 4, 0);
      if (block >= 0) read_library_tile(f, block, tile.data());
      uint32_t shown = 0;
      if (thumbnail) std::memcpy(&shown, *thumbnail, 4);
      // The tile's last pixel is taken rather than its first, so a tile that was copied only in
      // part does not pass for a whole one.
      out.emplace_back(item, tile.back(), shown);
      if (body) tbx_free_handle(body);
      if (thumbnail) tbx_free_handle(thumbnail);
    }
    std::sort(out.begin(), out.end());
    // Every item make_items writes is a top-level one, so the header's count must equal the number
    // of names found. A copy or removal that forgets the header fails here.
    EXPECT_EQ(f->header.items, static_cast<int32_t>(out.size()));
    close_item_library(f);
    return out;
  }
  std::vector<std::string> alert_texts() {
    std::vector<std::string> texts;
    // The text of an alert begins with its button, and the message follows the last line break.
    // Without a line break rfind gives npos, and npos + 1 is 0, so the whole text is kept.
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (d.kind == "alert") texts.push_back(d.text.substr(d.text.rfind('\n') + 1));  // after the button
    return texts;
  }

  plat::test::Desktop desktop;
  std::vector<std::function<void()>> later_;
  const TbxFileTypeEntry* previous_types_ = nullptr;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

// Takes the place of rename in the file system calls. It fails the way a full disk does, with -1
// and errno set, so the code under test goes through its own error path.
int rename_refused(const char*, const char*) {
  errno = ENOSPC;
  return -1;
}

// A new library file made in place of one of its name (an item library, a script library, a
// resource library) replaces it only once it stands whole: made when the disk fills up at the last
// step, it leaves the earlier library byte for byte with nothing beside it; made for good, it is
// an empty library of its kind.
TEST_F(LibraryMover, ANewLibraryFileReplacesAnEarlierOneOnlyWhenWhole) {
  close_item_library(make_items("Earlier.patterns", {{"Moss", 0x00336633u}, {"Sand", 0x00C2B280u}}));
  // The same pattern library bytes are written under the name of each maker below. What is checked
  // is that they survive untouched, so they need not be a library of the maker's own kind.
  const std::string earlier = tbxtest::read_file(path_of("Earlier.patterns"));
  struct Maker {
    const char* name;
    std::function<bool(const unsigned char* name, int16_t volume, uint32_t folder)> make;
    std::function<void(const std::string& name)> check_empty;
  };
  const Maker makers[] = {
      {"item library",
       [](const unsigned char* name, int16_t volume, uint32_t folder) {
         return create_item_library(name, volume, folder, kPatternLibrarySignature);
       },
       [this](const std::string& name) {
         EXPECT_TRUE(items_in(name).empty());
         ItemLibraryFile* made = open_item_library(tbxtest::PStr(name), volume_, folder_id_);
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->header.signature, kPatternLibrarySignature);
         close_item_library(made);
       }},
      {"script library",
       [](const unsigned char* name, int16_t volume, uint32_t folder) {
         // This creation reports no result, so true is returned in its place. The result therefore
         // proves nothing for script libraries, and check_empty opens the file to see that it was
         // made.
         create_script_library_file(name, volume, folder);
         return true;
       },
       [this](const std::string& name) {
         ScriptLibrary* made = open_script_library(tbxtest::PStr(name), volume_, folder_id_, kTbxPermRead);
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(count_script_library_items(made), 0);
         close_script_library(made);
       }},
      {"resource library",
       [](const unsigned char* name, int16_t volume, uint32_t folder) {
         return replace_with_new_resource_file(name, volume, folder, kLightLibrary, kLibraryCreator);
       },
       [this](const std::string& name) { EXPECT_TRUE(contents(name, kLightSet).empty()); }},
  };
  // The sorted names of the whole folder. Comparing them before and after finds a temporary file
  // left beside the library, whatever its name is.
  const auto files_here = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const Maker& m : makers) {
    SCOPED_TRACE(m.name);
    const std::string name = std::string(m.name) + ".lib";
    tbxtest::write_file(path_of(name), earlier);
    const std::vector<std::string> before = files_here();
    {
      // The override lasts for this block only, so the second call below runs with the real
      // rename. The result of the first call is not checked, because the script library's maker
      // returns true even when it fails.
      testkit::ScopedOverride refused(file_system_calls().rename, rename_refused);
      m.make(tbxtest::PStr(name), volume_, folder_id_);
    }
    EXPECT_EQ(tbxtest::read_file(path_of(name)), earlier);
    EXPECT_EQ(files_here(), before);
    ASSERT_TRUE(m.make(tbxtest::PStr(name), volume_, folder_id_));
    EXPECT_NE(tbxtest::read_file(path_of(name)), earlier);
    EXPECT_EQ(files_here(), before);
    m.check_empty(name);
  }
}

TEST_F(LibraryMover, ADraggedItemIsInTheOtherLibraryWithItsThumbnailWhenItIsOpenedAgain) {
  make_library("Studio.LIT", {{"Spot", 128}, {"Warm", 129}});
  make_library("Travel.LIT", {{"Dawn", 300}});
  // The queued files are taken in the order the dialogs open, so the left side's library must come
  // first, in step with the clicks below.
  later_file(path_of("Studio.LIT").c_str());
  later_file(path_of("Travel.LIT").c_str());
  // Open both sides, drag the second set of the left across, done.
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverRightOpen, L""},
                         {kMoverLeftList, L"", kSecondCell, kMoverRightList},
                         {kMoverDone, L""}}));
  // names_in sorts, so the place where the copy landed in the file does not matter. "Warm" was
  // made with id 129, and its bytes are expected to be those of that id.
  EXPECT_EQ(names_in("Travel.LIT", kLightSet), (std::vector<std::string>{"Dawn", "Warm"}));
  EXPECT_EQ(bytes_of("Travel.LIT", kLightSet, "Warm"), record_of(129));
  EXPECT_EQ(bytes_of("Travel.LIT", kLightPicture, "Warm"), std::vector<uint8_t>(12, 129));
  // The source keeps what it had.
  EXPECT_EQ(names_in("Studio.LIT", kLightSet), (std::vector<std::string>{"Spot", "Warm"}));

  // Dragging it again replaces the copy instead of adding a second one; dropped on its own
  // grid or a closed side, nothing is copied.
  later_file(path_of("Studio.LIT").c_str());
  later_file(path_of("Travel.LIT").c_str());
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverLeftList, L"", kFirstCell, kMoverRightList},
                         {kMoverRightOpen, L""},
                         {kMoverLeftList, L"", kSecondCell, kMoverRightList},
                         {kMoverLeftList, L"", kFirstCell, kMoverLeftList},
                         {kMoverDone, L""}}));
  // A second "Warm" would mean that the copy was added instead of replaced. "Spot" here would mean
  // that the drop on the closed right side had copied, and a second "Spot" in Studio that the drop
  // on its own grid had.
  EXPECT_EQ(names_in("Travel.LIT", kLightSet), (std::vector<std::string>{"Dawn", "Warm"}));
  EXPECT_EQ(names_in("Travel.LIT", kLightPicture), (std::vector<std::string>{"Dawn", "Warm"}));
  EXPECT_EQ(names_in("Studio.LIT", kLightSet), (std::vector<std::string>{"Spot", "Warm"}));
}

TEST_F(LibraryMover, TheStrokesFileThatHoldsTheDefaultLightsOpensOnEitherSide) {
  make_library("Brisal Strokes", {{"Spot", 128}});
  // This name has no extension, so the type table cannot tell what the file is. The type is set on
  // the file itself, and the mover must accept that type besides the lighting library's own.
  TbxFileInfo info{kStrokesFileType, kLibraryCreator};
  ASSERT_EQ(tbx_set_file_info(volume_, folder_id_, tbxtest::PStr("Brisal Strokes"), &info), kTbxNoErr);
  make_library("Travel.LIT", {{"Dawn", 300}});
  later_file(path_of("Brisal Strokes").c_str());
  later_file(path_of("Travel.LIT").c_str());
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverRightOpen, L""},
                         {kMoverLeftList, L"", kFirstCell, kMoverRightList},
                         {kMoverDone, L""}}));
  EXPECT_EQ(names_in("Travel.LIT", kLightSet), (std::vector<std::string>{"Dawn", "Spot"}));
  make_library("Dusk.LIT", {{"Dusk", 400}});
  later_file(path_of("Dusk.LIT").c_str());
  // This time the strokes file is on the right and receives an item, so it must open for writing
  // as well as for reading.
  later_file(path_of("Brisal Strokes").c_str());
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverRightOpen, L""},
                         {kMoverLeftList, L"", kFirstCell, kMoverRightList},
                         {kMoverDone, L""}}));
  EXPECT_EQ(names_in("Brisal Strokes", kLightSet), (std::vector<std::string>{"Dusk", "Spot"}));
}

TEST_F(LibraryMover, ANewLibraryOpensOnTheRightAndKeepsWhatIsDraggedIntoIt) {
  make_library("Studio.LIT", {{"Spot", 128}});
  later_file(path_of("Studio.LIT").c_str());
  // The path answers the save dialog of New Library, and no such file exists beforehand. No answer
  // is queued for the right side's Open, since the new library is shown there at once.
  later_file(path_of("Fresh.LIT").c_str());
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverNewLibrary, L""},
                         {kMoverLeftList, L"", kFirstCell, kMoverRightList},
                         {kMoverDone, L""}}));
  int saves = 0;
  // Each comparison adds 1 or 0. The list holds the dialogs shown since SetUp, so the expected 1
  // says that the whole test opened a single save dialog.
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) saves += d.kind == "save";
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(names_in("Fresh.LIT", kLightSet), std::vector<std::string>{"Spot"});
  EXPECT_EQ(bytes_of("Fresh.LIT", kLightPicture, "Spot"), std::vector<uint8_t>(12, 128));
}

TEST_F(LibraryMover, ANewNameReachesTheItemAndItsThumbnailAndRemoveTakesBoth) {
  make_library("Studio.LIT", {{"Spot", 128}, {"Warm", 129}});
  later_file(path_of("Studio.LIT").c_str());
  // One text is enough: only Change Name asks for something, while Remove acts at once. The second
  // cell still holds "Warm" after the rename, so it is "Warm" that goes.
  later_text("Dusk");
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverLeftList, L"", kFirstCell},
                         {kMoverChangeName, L""},
                         {kMoverLeftList, L"", kSecondCell},
                         {kMoverRemove, L""},
                         {kMoverDone, L""}}));
  const auto sets = contents("Studio.LIT", kLightSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].first, "Dusk");
  // Only the name may change: the record still has the bytes made from id 128.
  EXPECT_EQ(sets[0].second, record_of(128));
  EXPECT_EQ(names_in("Studio.LIT", kLightPicture), std::vector<std::string>{"Dusk"});
}

TEST_F(LibraryMover, NamesTooLongOrAlreadyInTheListAreRefused) {
  make_library("Studio.LIT", {{"Spot", 128}, {"Warm", 129}});
  later_file(path_of("Studio.LIT").c_str());
  // 32 characters: refused and the name dialog stays; then the first item's own name and the
  // other's: both in the list; then cancelled.
  later_text(std::string(32, 'a').c_str());
  // Answers alternate: a text confirms the name dialog and the 1 after it closes the alert that
  // refuses the name. The final 2 cancels the name dialog, which is still open after the third
  // refusal, so nothing changes and run_mover returns false.
  later_answer(1);
  later_text("Warm");
  later_answer(1);
  later_text("Spot");
  later_answer(1);
  later_answer(2);
  EXPECT_FALSE(run_mover({{kMoverLeftOpen, L""},
                          {kMoverLeftList, L"", kFirstCell},
                          {kMoverChangeName, L""},
                          {kMoverDone, L""}}));
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"A name needs at least 1 and at most 31 characters.",
                                                      "An item of this name is in the library already.",
                                                      "An item of this name is in the library already."}));
  EXPECT_EQ(names_in("Studio.LIT", kLightSet), (std::vector<std::string>{"Spot", "Warm"}));

  // 31 characters are taken.
  later_file(path_of("Studio.LIT").c_str());
  later_text(std::string(31, 'b').c_str());
  EXPECT_TRUE(run_mover({{kMoverLeftOpen, L""},
                         {kMoverLeftList, L"", kFirstCell},
                         {kMoverChangeName, L""},
                         {kMoverDone, L""}}));
  // The sort goes by character code, and the capital W comes before the small b, so "Warm" is
  // first although the long name belongs to the first item.
  EXPECT_EQ(names_in("Studio.LIT", kLightSet), (std::vector<std::string>{"Warm", std::string(31, 'b')}));
}

TEST_F(LibraryMover, AFileThatIsNoLibraryIsRefusedWithItsMessageAndTheSideStaysClosed) {
  {
    // The inner block closes the stream, so all 300 bytes are on disk before the mover opens the
    // file. The extension makes it a lighting library by type, and only its content gives it away.
    std::ofstream damaged(path_of("Damaged.LIT"), std::ios::binary);
    damaged << std::string(300, '\x5A');
  }
  make_library("Travel.LIT", {{"Dawn", 300}});
  later_file(path_of("Damaged.LIT").c_str());
  // The order follows the dialogs: the damaged file, the 1 that closes its alert, then the file
  // for the right side. Without the 1 the next answer would no longer meet the dialog it is meant
  // for.
  later_answer(1);
  later_file(path_of("Travel.LIT").c_str());
  // A drag from the closed left side copies nothing.
  EXPECT_FALSE(run_mover({{kMoverLeftOpen, L""},
                          {kMoverRightOpen, L""},
                          {kMoverLeftList, L"", kFirstCell, kMoverRightList},
                          {kMoverDone, L""}}));
  const std::vector<std::string> alerts = alert_texts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "The library \"Damaged.LIT\" could not be opened.");
  EXPECT_EQ(names_in("Travel.LIT", kLightSet), std::vector<std::string>{"Dawn"});
}

using Item = std::tuple<std::string, uint32_t, uint32_t>;

TEST_F(LibraryMover, AnItemDraggedBetweenItemLibrariesArrivesWithItsTilesAndThumbnail) {
  // The item made last is listed first, so "Checks" is in the first cell and "Bricks" in the
  // second. The drag from the second cell below therefore copies "Bricks".
  ItemLibraryFile* studio = make_items("Studio.patterns", {{"Bricks", 0xFF102030}, {"Checks", 0xFF405060}});
  ItemLibraryFile* travel = make_items("Travel.patterns", {{"Dots", 0xFF708090}});
  ASSERT_NE(studio, nullptr);
  ASSERT_NE(travel, nullptr);
  // Travel is closed because the mover opens it from disk by its path. Studio stays open, since it
  // is handed over as the left side's library.
  close_item_library(travel);
  // The left side starts with the library the command hands the mover.
  later_file(path_of("Travel.patterns"));
  EXPECT_TRUE(run_mover({{kMoverRightOpen, L""}, {kMoverLeftList, L"", kSecondCell, kMoverRightList}, {kMoverDone, L""}},
                        kPatternKind, studio, nullptr));
  EXPECT_EQ(items_in("Travel.patterns"),
            (std::vector<Item>{{"Bricks", 0xFF102030, ~0xFF102030u}, {"Dots", 0xFF708090, ~0xFF708090u}}));
  // The handed library is still open and still has what it had.
  EXPECT_EQ(studio->open, 1);
  EXPECT_TRUE(studio->header.items == 2);
  // The caller closes the library it handed over. Only after that does items_in open the file
  // again and read what is really on disk.
  close_item_library(studio);
  EXPECT_EQ(items_in("Studio.patterns"),
            (std::vector<Item>{{"Bricks", 0xFF102030, ~0xFF102030u}, {"Checks", 0xFF405060, ~0xFF405060u}}));
}

TEST_F(LibraryMover, AnItemLibraryShownOnOneSideIsRefusedOnTheOtherAndItsItemsAreRenamedAndRemoved) {
  ItemLibraryFile* studio = make_items("Studio.patterns", {{"Bricks", 0xFF102030}, {"Checks", 0xFF405060}});
  ASSERT_NE(studio, nullptr);
  later_file(path_of("Studio.patterns"));
  // Closes the alert raised when the right side asks for the library the left side shows. The text
  // after it is for Change Name.
  later_answer(1);
  later_text("Stone");
  EXPECT_TRUE(run_mover({{kMoverRightOpen, L""},
                         {kMoverLeftList, L"", kFirstCell},
                         {kMoverChangeName, L""},
                         {kMoverLeftList, L"", kSecondCell},
                         {kMoverRemove, L""},
                         {kMoverDone, L""}},
                        kPatternKind, studio, nullptr));
  EXPECT_EQ(alert_texts(), std::vector<std::string>{"That library is open on the other side already."});
  close_item_library(studio);
  // "Checks" is in the first cell, being made last, and becomes "Stone" with its colours kept;
  // "Bricks" in the second cell is removed.
  EXPECT_EQ(items_in("Studio.patterns"), (std::vector<Item>{{"Stone", 0xFF405060, ~0xFF405060u}}));
}

// A cell of an item library shows the item's thumbnail on grey inside a black frame, red when
// selected; an item neither library has gets no thumbnail and no selection frame; an empty cell
// is white.
TEST_F(LibraryMover, ItemLibraryCellsShowTheItemsThumbnailsAndTheMissingPattern) {
  ItemLibraryFile* studio = make_items("Studio.patterns", {{"Bricks", 0xFF102030}});
  ItemLibraryFile* travel = make_items("Travel.patterns", {{"Dots", 0xFF708090}});
  ASSERT_NE(studio, nullptr);
  ASSERT_NE(travel, nullptr);
  const ShortRect bounds{40, 40, 200, 300};
  TbxWindowRecord* window =
      tbx_new_window(&bounds, tbxtest::PStr("Cells"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  // Draws one 40 by 40 cell with its left edge at the given offset, so the four calls below stand
  // side by side at 0, 40, 80 and 120. The name is passed with its length, which is 0 for the
  // empty cell.
  auto draw = [&](int16_t left, const std::string& name, bool selected) {
    const ShortRect cell{0, left, 40, static_cast<int16_t>(left + 40)};
    draw_library_cell(window, fourcc("PICT"), 0, kPatternKind, true, studio, travel, nullptr,
                      reinterpret_cast<const unsigned char*>(name.data()), static_cast<int16_t>(name.size()), cell,
                      selected, true);
  };
  draw(0, "Bricks", false);
  draw(40, "Dots", true);  // from the second library
  draw(80, "Gone", true);
  draw(120, "", false);
  auto pixel = [&](int h, int v) { return testkit::port_pixel(desktop, window, h, v); };
  // The thumbnail is the complement of the item's colour without the top byte: 0xFF102030 gives
  // 0xEFDFCF. The point (2, 2) lies between frame and thumbnail and shows the grey, and (0, 20)
  // lies on the frame.
  EXPECT_EQ(pixel(20, 20), ~0xFF102030u & 0xFFFFFF);
  EXPECT_EQ(pixel(2, 2), 0xC0C0C0u);
  EXPECT_EQ(pixel(0, 20), 0x000000u);
  EXPECT_EQ(pixel(60, 20), ~0xFF708090u & 0xFFFFFF);
  EXPECT_EQ(pixel(40, 20), 0xFF0000u);
  // The test program hands the layer no pattern globals, so the missing thumbnail's area stays
  // grey; the drawing still ends there, without the selection's frame.
  EXPECT_EQ(pixel(100, 20), 0xC0C0C0u);
  // This cell was drawn as selected, yet its frame is black and not red, since neither library has
  // the item.
  EXPECT_EQ(pixel(80, 20), 0x000000u);
  EXPECT_EQ(pixel(140, 20), 0xFFFFFFu);
  EXPECT_EQ(pixel(120, 0), 0xFFFFFFu);  // no frame
  tbx_dispose_window(window);
  close_item_library(travel);
  close_item_library(studio);
}

// The script mover starts from the program's script library; an entry dragged into a new script
// library is there, whole, when that file is opened again, and the program's library keeps it.
TEST_F(LibraryMover, AScriptDraggedIntoANewScriptLibraryIsThereWhenItIsOpenedAgain) {
  // The storage kind is one value for the whole program, so it is kept here and put back at the
  // end for the tests that follow.
  const int16_t storage = script_storage_kind;
  ASSERT_TRUE(load_script_library(path_of("Mine.scripts"), true));
  ScriptLibrary* mine = current_script_item();
  ASSERT_NE(mine, nullptr);
  const std::vector<uint8_t> bytes(3000, 0x5C);
  // A session is set up by hand to store one script. Its buffers must be prepared before the entry
  // is created, and creation gives it the item_index that the calls after it use.
  ScriptSession w;
  w.storage_kind = kSessionInLibrary;
  w.flags = kSessionOpen;
  ASSERT_TRUE(prepare_library_session_buffers(&w, mine));
  create_script_library_item(mine, &w);
  ASSERT_GE(w.item_index, 0);
  library_session_write(&w, bytes.data(), static_cast<int32_t>(bytes.size()));
  set_script_library_entry_name(mine, w.item_index, "walk");
  // A finished script no longer carries this mark. The mover refuses to rename or remove an entry
  // still being recorded, as the next test shows.
  clear_script_library_entry_flags(mine, w.item_index, kItemBeingRecorded);
  // The flush writes what the session still buffers and must come before the release. The
  // directory is written last, when the entry's name and flags are final.
  library_session_flush(&w);
  release_library_session(&w);
  write_script_library_directory(mine);

  later_file(path_of("Fresh.scripts"));
  EXPECT_TRUE(run_mover({{kMoverNewLibrary, L""}, {kMoverLeftList, L"", kFirstCell, kMoverRightList}, {kMoverDone, L""}},
                        4, mine, nullptr));
  // Creating and filling another library must not change which script library the program is
  // using.
  EXPECT_EQ(current_script_item(), mine);
  EXPECT_GE(script_library_find_entry(mine, "walk"), 0);
  ScriptLibrary* fresh = open_script_library(tbxtest::PStr("Fresh.scripts"), volume_, folder_id_, kTbxPermRead);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, mine);
  const int16_t row = script_library_find_entry(fresh, "walk");
  ASSERT_GE(row, 0);
  // The full 3000 bytes must have arrived, not only an entry with the right name.
  EXPECT_EQ(script_library_item_length(fresh, row), static_cast<int32_t>(bytes.size()));
  close_script_library(fresh);
  close_script_library();
  script_storage_kind = storage;
}

// The recording made since start-up is listed by the mover while it is written, in either form
// of the library; Remove leaves it, since its session goes on storing into it, and Change Name
// beeps without asking, since the recording names it itself as it ends.
TEST_F(LibraryMover, RemoveAndRenameLeaveTheScriptStillBeingRecorded) {
  const int16_t storage = script_storage_kind;
  // The two names select the two forms of storage: one library file that holds the scripts, and a
  // resource file that holds them in chunks.
  for (const char* name : {"Mine.scripts", "Mine.SSK"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(load_script_library(path_of(name)));
    begin_background_recording();
    const ScriptSession* recording = startup_recording_session();
    ASSERT_NE(recording, nullptr);
    // In the chunked form nothing is stored until the first chunk is full, so opcodes are recorded
    // until it has been written and the script can be listed. In the other form the condition is
    // false at once.
    while (recording->storage_kind == kSessionInChunks && (recording->flags & kSessionFirstChunkPending))
      record_opcode(35);
    ASSERT_EQ(stored_scripts().size(), 1u);
    const size_t beeps = desktop.recorded().beeps.size();
    tbxtest_clear_shown_dialogs();
    EXPECT_TRUE(run_mover({{kMoverLeftList, L"", kFirstCell},
                           {kMoverRemove, L""},
                           {kMoverChangeName, L""},
                           {kMoverDone, L""}},
                          4, current_script_item(), nullptr) == false);
    // One beep for Remove and one for Change Name. The shown dialogs were cleared before the run,
    // so the loop below sees this run's alone, and the rename dialog must not be among them.
    EXPECT_EQ(desktop.recorded().beeps.size(), beeps + 2);
    for (const TbxShownDialog& shown : tbxtest_shown_dialogs()) EXPECT_NE(shown.id, kMoverRenameDialog);
    EXPECT_EQ(stored_scripts().size(), 1u);
    end_background_recording();
    ASSERT_EQ(stored_scripts().size(), 1u);
    EXPECT_EQ(stored_scripts()[0].name, background_session_name());
    // Once it is stored whole it is a script like any other.
    later_text("Morning");
    EXPECT_TRUE(run_mover({{kMoverLeftList, L"", kFirstCell}, {kMoverChangeName, L""}, {kMoverDone, L""}}, 4,
                          current_script_item(), nullptr));
    EXPECT_EQ(stored_scripts()[0].name, "Morning");
    EXPECT_TRUE(run_mover({{kMoverLeftList, L"", kFirstCell}, {kMoverRemove, L""}, {kMoverDone, L""}}, 4,
                          current_script_item(), nullptr));
    EXPECT_TRUE(stored_scripts().empty());
    close_script_library();
  }
  script_storage_kind = storage;
}

// Scripts kept in resource files: the copy takes the ids after the destination's highest item or
// chunk id, its chunks follow it and its thumbnail takes its id; removal takes all of them.
TEST_F(LibraryMover, AScriptCopiedBetweenResourceFilesTakesTheIdsAfterTheHighest) {
  const int16_t storage = script_storage_kind;
  // This has to be set before mover_kind(4) is asked, because the entry it returns for scripts
  // depends on the storage in use at that moment.
  script_storage_kind = 0;
  // The copy and delete functions are called directly here, without run_library_mover, and take no
  // kind as an argument. The mover's state is therefore filled in first and cleared again at the
  // end.
  mover_state().kind = mover_kind(4);
  const uint32_t kFirst = fourcc("RECS"), kChunk = fourcc("RECC"), kThumbnail = fourcc("SESP");
  auto make = [&](const std::string& name, const std::function<void()>& fill) {
    ASSERT_EQ(create_resource_file(tbxtest::PStr(name), volume_, folder_id_, fourcc("KWSE"), kLibraryCreator, nullptr),
              kTbxNoErr);
    const int16_t file = open_resource_file(volume_, folder_id_, tbxtest::PStr(name), 3);
    ASSERT_NE(file, kNoResourceFile);
    {
      CurrentResourceFile current(file);
      fill();
    }
    tbx_close_resource_file(file);
  };
  make("Mine.SSK", [&] {
    // The item has id 3 and its chunks the ids right after it, 4 and 5. The chunks have no names,
    // so only their ids tie them to the item.
    add(kFirst, 3, "Walk", {1, 2, 3});
    add(kChunk, 4, "", {4});
    add(kChunk, 5, "", {5});
    add(kThumbnail, 3, "Walk", {9, 9});
  });
  make("Shared.SSK", [&] {
    // The highest item id is 7 but the highest chunk id is 12, so the copy must start at 13: its
    // first part takes 13, its chunks 14 and 15, its thumbnail 13. Counting from the items alone
    // would give 8, and chunks that run on from there could meet those of other scripts.
    add(kFirst, 7, "Run", {7});
    add(kChunk, 12, "", {12});
  });
  const int16_t source = open_resource_file(volume_, folder_id_, tbxtest::PStr("Mine.SSK"), 3);
  const int16_t destination = open_resource_file(volume_, folder_id_, tbxtest::PStr("Shared.SSK"), 3);
  copy_library_resources(source, destination, tbxtest::PStr("Walk"));
  auto ids_of = [&](uint32_t type) {
    std::vector<std::pair<int16_t, std::string>> ids;
    CurrentResourceFile current(destination);
    for (int16_t i = 1; i <= tbx_count_current_file_resources(type); ++i) {
      unsigned char text[256] = {};
      int16_t id = 0;
      tbx_read_resource_info(tbx_find_resource_by_index_in_current_file(type, i), &id, nullptr, text);
      ids.emplace_back(id, tbxtest::text_of(text));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  using Ids = std::vector<std::pair<int16_t, std::string>>;
  EXPECT_EQ(ids_of(kFirst), (Ids{{7, "Run"}, {13, "Walk"}}));
  EXPECT_EQ(ids_of(kChunk), (Ids{{12, ""}, {14, ""}, {15, ""}}));
  EXPECT_EQ(ids_of(kThumbnail), (Ids{{13, "Walk"}}));
  EXPECT_TRUE(delete_library_resources(destination, tbxtest::PStr("Walk")));
  EXPECT_EQ(ids_of(kFirst), (Ids{{7, "Run"}}));
  // Chunk 12 was there before the copy and must stay: the removal takes only the chunks that
  // follow the removed item's own id.
  EXPECT_EQ(ids_of(kChunk), (Ids{{12, ""}}));
  EXPECT_TRUE(ids_of(kThumbnail).empty());
  tbx_close_resource_file(destination);
  tbx_close_resource_file(source);
  mover_state().kind = nullptr;
  script_storage_kind = storage;
}

TEST_F(LibraryMover, ARunWithoutAPersonEndsTheMoverWithTheAnswerQueuedForIt) {
  make_library("Studio.LIT", {{"Spot", 128}});
  // The answer is queued before the mover opens, and no DialogAnswer or timer is at work, so the
  // mover itself takes it. The pending count of 0 below confirms that it was used.
  tbxtest_push_answer(2);
  EXPECT_FALSE(run_library_mover(kLightingKind, nullptr, nullptr));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, kMoverDialog);
  EXPECT_EQ(names_in("Studio.LIT", kLightSet), std::vector<std::string>{"Spot"});
}

TEST(LibraryMoverKinds, EachKindHasItsTypesAndStorage) {
  const struct {
    int16_t kind;
    uint32_t item, file;
  } cases[] = {{1, fourcc("KWPG"), fourcc("KWPP")}, {2, fourcc("KWKT"), fourcc("KWPF")},
               {3, fourcc("BLKS"), fourcc("KWBL")}, {6, fourcc("KWRA"), fourcc("KWGZ")},
               {7, fourcc("WEAV"), fourcc("KWWZ")}, {8, fourcc("LITE"), fourcc("KWLZ")}};
  for (const auto& c : cases) {
    const MoverKind* k = mover_kind(c.kind);
    ASSERT_NE(k, nullptr) << c.kind;
    EXPECT_EQ(k->item_type, c.item);
    EXPECT_EQ(k->file_type, c.file);
  }
  // These three kinds share the item library storage and the item type PICT; the file type tells
  // them apart, as the check of kind 10 shows.
  for (int16_t kind : {5, 9, 10}) {
    const MoverKind* k = mover_kind(kind);
    ASSERT_NE(k, nullptr) << kind;
    EXPECT_EQ(k->storage, MoverStorage::item_library);
    EXPECT_EQ(k->item_type, fourcc("PICT"));
  }
  EXPECT_EQ(mover_kind(10)->file_type, fourcc("NOZL"));
  // Scripts follow the storage of the script library.
  const int16_t storage = script_storage_kind;
  // mover_kind is called anew after each change, because the entry for scripts follows the storage
  // kind: 1 gives the script library file, 0 the resource file.
  script_storage_kind = 1;
  EXPECT_EQ(mover_kind(4)->storage, MoverStorage::script_library);
  EXPECT_EQ(mover_kind(4)->file_type, fourcc("J4SD"));
  script_storage_kind = 0;
  EXPECT_EQ(mover_kind(4)->storage, MoverStorage::resource_file);
  EXPECT_EQ(mover_kind(4)->file_type, fourcc("KWSE"));
  script_storage_kind = storage;
  // Kinds run from 1 to 10. The numbers just outside give null, and run_library_mover then returns
  // false without needing a dialog answer.
  for (int16_t kind : {0, 11}) EXPECT_EQ(mover_kind(kind), nullptr) << kind;
  EXPECT_FALSE(run_library_mover(11, nullptr, nullptr));
}

}  // namespace
