// The script library data file: the exact bytes of a new file, the checks that refuse a damaged
// directory, the directory operations against the bitmap and links, thumbnail slots, and item
// streams that cross blocks, grow, shrink, position, and follow a recording while it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "program_alerts.h"
#include "content/mover_lists.h"
#include "files/library_mover.h"
#include "desktop.h"
#include "scripts/recording.h"
#include "tbx_window.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"
#include "scripts/library_item_streams.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_naming.h"
#include "scripts/session_script.h"
#include "tbx_file_internal.h"
#include "tbx_file_sandbox.h"
#include "tbx_text.h"
#include "user_answers.h"
#include "user_constants.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads width bytes, high byte first, as the file stores its numbers. The cast to uint8_t is
// needed where char is signed: a byte of 0x80 or more would otherwise extend to a negative number
// and set the upper bits of v. The bytes A1 CE give v = 0xA1 and then 0xA1CE, which is 41422. A
// width above 4 would shift the first bytes out.
uint32_t be(const std::string& bytes, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The counterpart of be(): it overwrites width bytes in place, high byte first, and does not grow
// the string, so the range has to exist already. The value 101 at width 2 becomes 00 65.
void put_be(std::string* bytes, size_t at, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) (*bytes)[at++] = static_cast<char>(value >> (8 * i));
}

// Test bytes that differ from block to block. With i * 7 alone the bytes would repeat after 256,
// so two 65536-byte blocks would be identical and a swapped block would go unnoticed. The term i /
// 251 breaks that: byte 0 is seed, while byte 65536 is seed + 5, since 65536 / 251 is 261 and 261
// wraps to 5.
Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return b;
}

// Gives each test a folder of its own and helpers for a library named Lib.ssd in it. Tests work at
// two levels: writer(), reader() and end() drive item streams directly on a ScriptLibrary, while
// tests that call load_script_library use the library in use and its create_session, open_session
// and free_session. Sessions of the first kind belong to the fixture, those of the second to the
// test, so the two ways of letting go must not be mixed for one session.
class LibraryFile : public ::testing::Test {
 protected:
  // The list of message box answers is shared by the whole program, so it is emptied here as well
  // as in TearDown: an answer or a message left by another test would otherwise count in this one.
  void SetUp() override {
    folder_ = tbxtest::test_folder("ssd-");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
    plat::message_box_answers().clear();
  }
  // Libraries are closed before the answers are cleared, so that messages shown while closing are
  // dropped too. The fixture's sessions still exist at this point, since the destructor that
  // deletes them runs after TearDown.
  void TearDown() override {
    close_all_script_libraries();
    plat::message_box_answers().clear();
  }

  std::string path() const { return folder_ + "/Lib.ssd"; }
  void create() { create_script_library_file(tbxtest::PStr("Lib.ssd"), volume_, folder_id_); }
  // Returns null when the file is refused. Opening a file that is already open gives back the same
  // ScriptLibrary, whatever permission is asked for the second time.
  ScriptLibrary* open(int8_t permission = kTbxPermReadWrite) {
    return open_script_library(tbxtest::PStr("Lib.ssd"), volume_, folder_id_, permission);
  }
  // Messages of string list 32 shown since the last call, by their texts.
  std::vector<std::wstring> messages() {
    std::vector<std::wstring> texts;
    for (const auto& r : plat::message_box_answers().shown()) texts.push_back(r.text);
    plat::message_box_answers().clear();
    return texts;
  }
  // Gives the text of one message by showing it and taking the first text recorded. Messages not
  // yet collected would come first and be returned in its place, so a test has to call messages()
  // and keep the result before it builds its expectation with this method.
  std::wstring message(int16_t item) {
    plat::message_box_answers().push(IDOK);
    show_script_message(item);
    return messages().at(0);
  }
  // Counts the blocks marked as taken in the library's bitmap, one bit to a block. A new library
  // counts 1, for the directory block; three new items bring it to 4.
  static int bits_set(const ScriptLibrary* l) {
    int n = 0;
    for (uint8_t b : l->bitmap)
      for (int i = 0; i < 8; ++i) n += (b >> i) & 1;
    return n;
  }
  // Walks the chain of free links from the header's head. A link is named by its position in the
  // file, not by an index, and 0 ends the chain. The bound on n stops the walk if the chain runs
  // in a circle: it then returns link_capacity + 1, 3981 for a new library, which cannot be
  // mistaken for a full count of 3980.
  static int free_links(ScriptLibrary* l) {
    int n = 0;
    for (uint32_t at = l->header.free_link_head; at != 0 && n <= l->header.link_capacity; ++n)
      at = library_link_at(l, static_cast<uint16_t>(at))->next;
    return n;
  }
  // A writing session with a new item of the library.
  ScriptSession* writer(ScriptLibrary* l) {
    // The flags are set before the item is created, because kSessionOpen is what makes the session
    // one that may write. EXPECT is used since ASSERT cannot leave a function that returns a
    // value. Creating the item takes one block and one link at once, even before a byte is
    // written.
    auto* s = new ScriptSession;
    s->storage_kind = kSessionInLibrary;
    s->flags = kSessionOpen;
    EXPECT_TRUE(prepare_library_session_buffers(s, l));
    create_script_library_item(l, s);
    sessions_.push_back(s);
    return s;
  }
  // Opens an existing row without kSessionOpen. That makes it a plain reader: writing through it
  // is refused with a message, and so is a position beyond the end, where a writer would grow the
  // item.
  ScriptSession* reader(ScriptLibrary* l, int16_t row) {
    auto* s = new ScriptSession;
    s->storage_kind = kSessionInLibrary;
    EXPECT_TRUE(prepare_library_session_buffers(s, l));
    EXPECT_TRUE(open_script_library_item(l, s, row, nullptr));
    sessions_.push_back(s);
    return s;
  }
  // Flushes first, while the session still holds its library and buffers, then releases them. The
  // session object itself stays for the destructor, so its fields, such as item_index, can still
  // be read afterwards.
  void end(ScriptSession* s) {
    library_session_flush(s);
    release_library_session(s);
  }
  // Deletes what writer() and reader() made, including sessions that a test did not end. A session
  // from create_session or open_session must not be put in this list, as free_session takes care
  // of it.
  ~LibraryFile() override {
    for (ScriptSession* s : sessions_) delete s;
  }

  testkit::ProgramAlerts alerts_;
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
  std::vector<ScriptSession*> sessions_;
};

// Fixes the layout of the 65536-byte directory block. Rows of 52 bytes start at 30, and 796 of
// them end at 30 + 41392 = 41422, where the links begin. The 3980 links of 4 bytes end at 57342,
// and the bitmap starts at 57344. A change to any of these numbers makes files already on disk
// unreadable.
TEST_F(LibraryFile, ANewFileIsOneBlockWithAnEmptyDirectoryAndChainedFreeLinks) {
  create();
  const std::string f = tbxtest::read_file(path());
  ASSERT_EQ(f.size(), 65536u);
  const struct {
    size_t at;
    int width;
    uint32_t value;
  } header[] = {{0, 2, 0},      {2, 2, 796},      {4, 2, 3980},      {6, 2, 1},     {8, 2, 1},
                {10, 4, 30},    {14, 4, 41422},   {18, 4, 57344},    {22, 4, 41422}, {26, 4, 0}};
  for (const auto& h : header) EXPECT_EQ(be(f, h.at, h.width), h.value) << "offset " << h.at;
  // Each free link holds the position of the next: the one at 41422 names 41426, and the last, at
  // 57338, holds 0. The second half of each link is 0 while it is free.
  for (int i = 0; i < 3980; ++i) {
    const uint32_t next = i + 1 < 3980 ? 41422 + 4 * (i + 1) : 0;
    ASSERT_EQ(be(f, 41422 + 4 * i, 2), next) << i;
    ASSERT_EQ(be(f, 41424 + 4 * i, 2), 0u) << i;
  }
  // The lowest bit of the bitmap stands for block 0, the directory itself, so it is taken from the
  // start and cannot be handed to an item.
  EXPECT_EQ(static_cast<uint8_t>(f[57344]), 1);
  for (size_t i = 30; i < 41422; ++i) ASSERT_EQ(f[i], 0) << i;
  for (size_t i = 57345; i < f.size(); ++i) ASSERT_EQ(f[i], 0) << i;

  ScriptLibrary* l = open();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(count_script_library_items(l), 0);
  EXPECT_EQ(free_links(l), 3980);
  EXPECT_EQ(bits_set(l), 1);
  // The second call asks for read permission and still gets the library opened for writing.
  EXPECT_EQ(open(kTbxPermRead), l);  // opened twice: one library
  EXPECT_TRUE(messages().empty());
}

// Each case changes one header field of a new file, and the limits follow from the layout. With
// 1024 rows the table would end at 30 + 53248 = 53278, inside the links. With 3981 links they
// would end at 57346, two bytes into the bitmap. An entry count of 797 is one more than the
// capacity of 796.
TEST_F(LibraryFile, ADamagedDirectoryIsRefusedWithItsMessageAndTheFileIsLeftAlone) {
  const struct {
    size_t at;
    int width;
    uint32_t value;
    int16_t message;
  } cases[] = {
      {6, 2, 101, kScriptLibraryDirectorySize},   {6, 2, 0xFFFF, kScriptLibraryDirectorySize},
      {2, 2, 0, kScriptLibraryEntryCapacity},     {2, 2, 1024, kScriptLibraryEntryCapacity},
      {10, 4, 60000, kScriptLibraryEntryCapacity}, {0, 2, 797, kScriptLibraryEntryCount},
      {0, 2, 0xFFFF, kScriptLibraryEntryCount},   {4, 2, 3981, kScriptLibraryLinkCapacity},
      {14, 4, 50000, kScriptLibraryLinkCapacity},  {18, 4, 57343, kScriptLibraryBitmapOffset},
  };
  for (const auto& c : cases) {
    // Writes a new file for each case, so that the damage of the case before does not add to this
    // one.
    create();
    std::string f = tbxtest::read_file(path());
    put_be(&f, c.at, c.value, c.width);
    tbxtest::write_file(path(), f);
    plat::message_box_answers().push(IDOK);
    EXPECT_EQ(open(), nullptr) << c.at << " " << c.value;
    // Collected before message() is called, which shows a message of its own and would otherwise
    // return this one as its text.
    const std::vector<std::wstring> shown = messages();
    EXPECT_EQ(shown, std::vector<std::wstring>{message(c.message)}) << c.at << " " << c.value;
    EXPECT_EQ(tbxtest::read_file(path()), f);
  }
}

// Opening as the script library: a missing or too short file becomes an empty library, but a
// longer one that does not open as one (damaged, or another file under the name) is refused and
// kept as it was, and the library in use stays.
TEST_F(LibraryFile, AFileThatIsNoLibraryIsRefusedAndKeptAndTheLibraryInUseStays) {
  // A working library is loaded first, so that the test can see it stay in use after the failed
  // loads.
  ASSERT_TRUE(load_script_library(folder_ + "/Scripts.ssd"));
  const std::string in_use = script_library_path();
  create();
  std::string damaged = tbxtest::read_file(path());
  put_be(&damaged, 6, 101, 2);
  // 2000 bytes are less than one block, yet enough that the file is not taken for a new, empty
  // one. Read as a header, its directory size would be 0x7878, or 30840, where 101 is already
  // refused.
  const std::string other(2000, 'x');
  for (const std::string& bytes : {damaged, other}) {
    tbxtest::write_file(path(), bytes);
    // More than one answer is queued because a refused load may ask more than one question; what
    // is left over is dropped by messages() at the end of the round.
    for (int i = 0; i < 3; ++i) plat::message_box_answers().push(IDOK);
    alerts_.answer({1, 1});
    EXPECT_FALSE(load_script_library(path())) << bytes.size();
    EXPECT_EQ(tbxtest::read_file(path()), bytes) << bytes.size();
    EXPECT_EQ(script_library_path(), in_use);
    EXPECT_EQ(script_storage_kind, kSessionInLibrary);
    messages();
  }
}

// Closing every library at the end lets go of the one in use as well: loading the next library
// afterwards, and writing to it, never reaches the freed record, and what it stores is kept.
TEST_F(LibraryFile, ClosingEveryLibraryLetsGoOfTheOneInUse) {
  ASSERT_TRUE(load_script_library(folder_ + "/Scripts.ssd"));
  // Called while a library is in use, which is the point of the test: current_script_item() must
  // become null and the storage kind must go back to chunks, or the next load would work on the
  // freed record.
  close_all_script_libraries();
  EXPECT_EQ(current_script_item(), nullptr);
  EXPECT_EQ(script_storage_kind, kSessionInChunks);
  EXPECT_TRUE(open_script_libraries().empty());

  ASSERT_TRUE(load_script_library(folder_ + "/Other.ssd"));
  ScriptSession* s = create_session(kSessionInLibrary, kScriptStream);
  ASSERT_NE(s, nullptr);
  session_put_opcode(s, 35);
  // The session is closed before its script is named, and freed last because naming still needs
  // it.
  close_session(s);
  name_stored_script(s, "Kept");
  free_session(s);
  // Closing and loading again makes the check read from the disk, so the name and the row must
  // have reached the file, not just the record in memory.
  close_all_script_libraries();
  ASSERT_TRUE(load_script_library(folder_ + "/Other.ssd"));
  ASSERT_EQ(stored_scripts().size(), 1u);
  EXPECT_EQ(stored_scripts()[0].name, "Kept");
  close_script_library();
}

// A library file deleted or replaced outside the program while its library is open is read
// anew when it is asked for again: the scripts of the old file are not shown as its own.
TEST_F(LibraryFile, ALibraryWhoseFileWasDeletedOrReplacedOutsideIsOpenedAnew) {
  const std::string library = folder_ + "/Scripts.ssd";
  // Stores a script of a single opcode under the given name in whichever library is in use at the
  // time of the call.
  const auto store = [](const char* name) {
    ScriptSession* s = create_session(kSessionInLibrary, kScriptStream);
    ASSERT_NE(s, nullptr);
    session_put_opcode(s, 35);
    close_session(s);
    name_stored_script(s, name);
    free_session(s);
  };
  const auto names = [] {
    std::vector<std::string> all;
    for (const auto& script : stored_scripts()) all.push_back(script.name);
    return all;
  };
  ASSERT_TRUE(load_script_library(library));
  store("Old");
  ASSERT_EQ(names(), std::vector<std::string>{"Old"});
  ScriptLibrary* first = current_script_item();

  // The file goes while its library is still open, so the program is not told. The load that
  // follows must notice it instead of handing back the library that it finds open under this path.
  std::filesystem::remove(library);
  ASSERT_TRUE(load_script_library(library));
  EXPECT_NE(current_script_item(), first);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(open_script_libraries().size(), 1u);  // the old one was let go of
  store("New");

  // Another program's save of the file: a copy of the old file, renamed over it.
  write_script_library_directory(current_script_item());
  // The directory was written just before, so the copy holds New. Newer is stored after the copy
  // is made, which makes the open library and the copy differ by one script and shows later which
  // of the two was read.
  const std::string copy = folder_ + "/Scripts.tmp";
  std::filesystem::copy_file(library, copy);
  store("Newer");
  ASSERT_EQ(names(), (std::vector<std::string>{"New", "Newer"}));
  // The path now leads to a different file, although a file of that name exists throughout. A
  // check for mere existence would miss this case.
  std::filesystem::rename(copy, library);
  ASSERT_TRUE(load_script_library(library));
  EXPECT_EQ(names(), std::vector<std::string>{"New"});

  // The same file asked for again is the library already open.
  ScriptLibrary* kept = current_script_item();
  EXPECT_EQ(open_script_library(tbxtest::PStr("Scripts.ssd"), volume_, folder_id_, kTbxPermSharedReadWrite), kept);
  close_script_library();
}

// A library of the resource-file form (the default library's), loaded again by a palette
// button or the open command, keeps its file open under the number it holds.
TEST_F(LibraryFile, AResourceFileLibraryLoadedAgainStaysOpen) {
  const std::string library = folder_ + "/Scripts";
  ASSERT_TRUE(load_script_library(library, false));
  // The number is kept to compare it after the second load, because callers that hold it must find
  // the same file under it.
  const int16_t ref = script_library_res_file();
  ASSERT_NE(ref, kTbxNoResourceFile);
  ASSERT_TRUE(load_script_library(library, false));
  EXPECT_EQ(script_library_res_file(), ref);
  // An equal number does not prove that the file is open, as the library could keep a number whose
  // file was closed. So the resource layer is asked which path it has open under it.
  std::string open_path;
  int8_t permission = 0;
  ASSERT_TRUE(plat::tbx_resource_file_location(ref, &open_path, &permission)) << "the library's file was closed";
  EXPECT_EQ(open_path, library);
  EXPECT_EQ(script_library_path(), library);
  close_script_library();
  EXPECT_FALSE(plat::tbx_resource_file_is_open(library));
}

// Follows rows through their whole life. A row keeps its index while others are deleted, so
// entry_count is the number of rows up to the last one in use, while count_script_library_items
// leaves out the free ones. Code that walks the rows has to skip those whose created time is 0.
TEST_F(LibraryFile, RowsAreCountedNamedFreedAndReusedAndABadRowIsReported) {
  create();
  ScriptLibrary* l = open();
  ASSERT_NE(l, nullptr);
  ScriptSession* a = writer(l);
  ScriptSession* b = writer(l);
  ScriptSession* c = writer(l);
  ASSERT_EQ(c->item_index, 2);
  EXPECT_EQ(bits_set(l), 4);
  // One link went to each of the three items: 3980 - 3 = 3977.
  EXPECT_EQ(free_links(l), 3977);
  set_script_library_entry_name(l, a->item_index, "first");
  // A name keeps at most 31 characters; the 40 given here are cut without a message.
  set_script_library_entry_name(l, b->item_index, std::string(40, 'x'));
  set_script_library_entry_name(l, c->item_index, "third");
  std::string name;
  script_library_item_name(l, 1, &name);
  EXPECT_EQ(name, std::string(31, 'x'));
  // The search compares letter case, so "Third" does not find "third".
  EXPECT_EQ(script_library_find_entry(l, "third"), 2);
  EXPECT_EQ(script_library_find_entry(l, "Third"), -1);
  // The mark was set when the item was created, not by the test.
  EXPECT_EQ(script_library_item_flags(l, 0), kItemBeingRecorded);
  clear_script_library_entry_flags(l, 0, kItemBeingRecorded);
  set_script_library_entry_flags(l, 0, kItemFromStartup);
  EXPECT_EQ(script_library_item_flags(l, 0), kItemFromStartup);
  EXPECT_NE(script_library_item_created(l, 0), 0u);
  for (ScriptSession* s : {a, b, c}) end(s);

  // The middle row goes: it stays counted, free, and the next item takes it.
  delete_script_library_entry(l, 1);
  // With row 1 free, the live items are rows 0 and 2. Item 1 is therefore row 2, and item 2 does
  // not exist, which gives -1.
  EXPECT_EQ(l->header.entry_count, 3);
  EXPECT_EQ(count_script_library_items(l), 2);
  EXPECT_EQ(script_library_row_of_item(l, 1), 2);
  EXPECT_EQ(script_library_row_of_item(l, 2), -1);
  EXPECT_EQ(bits_set(l), 3);
  EXPECT_EQ(free_links(l), 3978);
  EXPECT_EQ(writer(l)->item_index, 1);

  // Deleting the rows from the end brings the count back down past free rows.
  delete_script_library_entry(l, 1);
  // Row 1 was already free, so deleting row 2 lowers the count from 3 to 1 in one step. If it
  // stopped at 2, a free row would stay at the end.
  delete_script_library_entry(l, 2);
  EXPECT_EQ(l->header.entry_count, 1);
  delete_script_library_entry(l, 0);
  EXPECT_EQ(l->header.entry_count, 0);
  EXPECT_EQ(bits_set(l), 1);
  EXPECT_EQ(free_links(l), 3980);

  // One answer for each of the two bad calls below: row 0 when no rows are left, and row -1. The
  // length of a bad row is reported as 0.
  plat::message_box_answers().push(IDOK);
  plat::message_box_answers().push(IDOK);
  EXPECT_EQ(script_library_item_length(l, 0), 0);
  set_script_library_entry_name(l, -1, "x");
  const std::vector<std::wstring> shown = messages();
  EXPECT_EQ(shown, (std::vector<std::wstring>{message(kScriptLibraryBadRow), message(kScriptLibraryBadRow)}));
}

// The item is 65536 + 32768 = 98304 bytes long, so it fills one block and half of a second.
// chain_index counts from 0, which makes it 1 after the write. Closing and opening the library
// again makes the read depend on the links stored in the file.
TEST_F(LibraryFile, ItemsCrossBlocksAndReadBackAfterTheLibraryIsReopened) {
  create();
  ScriptLibrary* l = open();
  ScriptSession* w = writer(l);
  const Bytes data = pattern(65536 + 32768, 3);
  library_session_write(w, data.data(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(w->chain_index, 1);
  EXPECT_EQ(script_library_item_length(l, 0), 98304);
  set_script_library_entry_name(l, 0, "long");
  end(w);
  close_script_library(l);

  l = open();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(script_library_find_entry(l, "long"), 0);
  ScriptSession* r = reader(l, 0);
  Bytes back(data.size());
  // The first read ends inside block 0, and the second, of 58304 bytes, runs across the border at
  // 65536, so a single call has to change blocks midway.
  ASSERT_TRUE(library_session_read(r, back.data(), 40000));
  ASSERT_TRUE(library_session_read(r, back.data() + 40000, static_cast<int32_t>(data.size()) - 40000));
  EXPECT_EQ(back, data);
  // At the end a read of even one byte fails, and it shows no message.
  uint8_t more = 0;
  EXPECT_FALSE(library_session_read(r, &more, 1));
  // Positioning goes back across the block border; beyond the end it is refused for a reader.
  ASSERT_TRUE(library_session_seek(r, 65530));
  uint8_t twelve[12];
  // Starting at 65530, six bytes come from the first block and six from the second, which leaves
  // the position at 65542.
  ASSERT_TRUE(library_session_read(r, twelve, 12));
  EXPECT_EQ(Bytes(twelve, twelve + 12), Bytes(data.begin() + 65530, data.begin() + 65542));
  plat::message_box_answers().push(IDOK);
  // One byte beyond the length of 98304. The refused call must leave the position where it was,
  // which the check for 65542 confirms.
  EXPECT_FALSE(library_session_seek(r, 98305));
  const std::vector<std::wstring> shown = messages();
  EXPECT_EQ(shown, std::vector<std::wstring>{message(kScriptLibrarySeekPastEnd)});
  EXPECT_EQ(library_session_position(r), 65542);
  end(r);
}

// The edge case is a position that is a multiple of the block size. The end of a full block
// belongs to that block, with bytes_left at 0, and a further block is taken when another byte is
// written. Otherwise an item of 65536 bytes would hold an empty second block.
TEST_F(LibraryFile, AWholeBlockEndsItsItemAndCuttingGivesBlocksBack) {
  create();
  ScriptLibrary* l = open();
  ScriptSession* w = writer(l);
  const Bytes block = pattern(65536, 9);
  library_session_write(w, block.data(), 65536);
  EXPECT_EQ(w->chain_index, 0);
  EXPECT_EQ(w->bytes_left, 0);
  // Dividing 65536 by the block size would give block 1, which does not exist here; the position
  // has to stay at the end of block 0.
  ASSERT_TRUE(library_session_seek(w, 65536));
  EXPECT_EQ(w->chain_index, 0);
  EXPECT_EQ(w->bytes_left, 0);
  // Cuts exactly at the end, so nothing is given back: the directory and one data block remain.
  library_session_truncate(w);
  EXPECT_EQ(bits_set(l), 2);

  // Three blocks cut at 10 keep one block and its link.
  library_session_write(w, block.data(), 65536);
  // The item now holds 65536 + 65536 + 10 bytes in three blocks, and the directory makes four.
  library_session_write(w, block.data(), 10);
  EXPECT_EQ(bits_set(l), 4);
  ASSERT_TRUE(library_session_seek(w, 10));
  library_session_truncate(w);
  EXPECT_EQ(script_library_item_length(l, 0), 10);
  EXPECT_EQ(bits_set(l), 2);
  EXPECT_EQ(free_links(l), 3979);

  // A writer positioned beyond the end fills the gap with zeros.
  ASSERT_TRUE(library_session_seek(w, 300));
  // Bytes 10 to 299 of the kept block still held the old pattern when the item was cut, so growing
  // it must write zeros over them and not just raise the length. The 290 zeros are checked below.
  EXPECT_EQ(script_library_item_length(l, 0), 300);
  end(w);
  ScriptSession* r = reader(l, 0);
  Bytes back(300);
  ASSERT_TRUE(library_session_read(r, back.data(), 300));
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 10), Bytes(block.begin(), block.begin() + 10));
  EXPECT_EQ(Bytes(back.begin() + 10, back.end()), Bytes(290, 0));
  // A reader may not write.
  plat::message_box_answers().push(IDOK);
  library_session_write(r, back.data(), 2);
  const std::vector<std::wstring> shown = messages();
  EXPECT_EQ(shown, std::vector<std::wstring>{message(kScriptLibraryNotWritable)});
  end(r);
}

// A thumbnail is a rectangle of 8 bytes and 64 * 64 pixels of 4 bytes, 16392 in all. Four would
// need 65568 bytes, 32 more than a block has, so three share one.
TEST_F(LibraryFile, ThumbnailsShareBlocksThreeToABlockAndFreedSlotsAreReused) {
  create();
  ScriptLibrary* l = open();
  ScriptSession* items[4] = {writer(l), writer(l), writer(l), writer(l)};
  EXPECT_EQ(bits_set(l), 5);
  std::vector<uint8_t> thumb(kThumbnailBytes, 0);
  const int16_t rect[4] = {0, 0, 64, 64};
  std::memcpy(thumb.data(), rect, sizeof rect);
  for (int i = 0; i < 4; ++i) {
    // A different pixel value for each item, so that a thumbnail read from the wrong slot shows:
    // row 2 has 0x00102032.
    const uint32_t pixel = 0x00102030u + static_cast<uint32_t>(i);
    for (int p = 0; p < 4096; ++p) std::memcpy(thumb.data() + 8 + 4 * p, &pixel, 4);
    store_script_thumbnail(l, items[i]->item_index, thumb);
  }
  EXPECT_EQ(bits_set(l), 7);  // two thumbnail blocks for four thumbnails
  const int32_t first = l->entries[0].thumbnail_position;
  // Slots of a new block are handed out from the top: the first thumbnail takes the third slot, at
  // 32784.
  EXPECT_EQ(first % 65536, 2 * 16392);
  std::vector<uint8_t> back;
  read_script_thumbnail(l, 2, &back);
  ASSERT_EQ(back.size(), static_cast<size_t>(kThumbnailBytes));
  uint32_t pixel = 0;
  // The last pixel, at 16388, is checked because a copy that stops short would lose it first.
  std::memcpy(&pixel, back.data() + 8 + 4 * 4095, 4);
  EXPECT_EQ(pixel, 0x00102032u);
  EXPECT_EQ(std::memcmp(back.data(), rect, sizeof rect), 0);
  for (ScriptSession* s : items) end(s);

  delete_script_library_entry(l, 0);
  // The freed slot becomes the head of the free chain, so it is the next one to be handed out.
  EXPECT_EQ(l->header.free_thumbnail_head, static_cast<uint32_t>(first));
  store_script_thumbnail(l, writer(l)->item_index, thumb);
  EXPECT_EQ(l->entries[0].thumbnail_position, first);
  EXPECT_EQ(bits_set(l), 7);  // the new item takes the deleted one's block, no thumbnail block
  bool has = false;
  std::string name;
  EXPECT_TRUE(script_library_item_name_and_thumbnail(l, 0, &name, &has));
  EXPECT_TRUE(has);
}

// A live reader starts where the recording stands when it is attached and follows it from there. A
// read that finds too little fails but does not end the stream: the same call succeeds once the
// writer has gone further.
TEST_F(LibraryFile, ALiveReaderGetsWhatTheRecordingWroteAndWaitsForTheRest) {
  create();
  ScriptLibrary* l = open();
  ScriptSession* w = writer(l);
  w->flags |= kSessionBackground;  // the recording from start-up writes its blocks through its spare block
  const Bytes head = pattern(100, 1);
  library_session_write(w, head.data(), 100);
  auto* r = new ScriptSession;
  sessions_.push_back(r);
  r->storage_kind = kSessionInLibrary;
  ASSERT_TRUE(prepare_library_session_buffers(r, l));
  // The 100 bytes of head are already written, so the reader starts behind them and has nothing to
  // read yet.
  attach_live_reader(r, w);
  uint8_t one = 0;
  EXPECT_FALSE(library_session_read(r, &one, 1));
  const Bytes more = pattern(70000, 5);
  library_session_write(w, more.data(), 70000);
  Bytes back(70000);
  // The reader is 100 bytes into the item, so this read ends at 69100 and crosses the block border
  // at 65536 while the item is still being written.
  ASSERT_TRUE(library_session_read(r, back.data(), 69000));
  ASSERT_TRUE(library_session_read(r, back.data() + 69000, 1000));
  EXPECT_EQ(back, more);
  EXPECT_FALSE(library_session_read(r, &one, 1));
  library_session_write(w, &one, 1);
  EXPECT_TRUE(library_session_read(r, &one, 1));
  end(r);
  end(w);
  ScriptSession* check = reader(l, 0);
  // 100 + 70000 + 1 bytes: the stored item holds the head as well, which the live reader did not
  // see.
  Bytes all(70101);
  ASSERT_TRUE(library_session_read(check, all.data(), 70101));
  EXPECT_EQ(Bytes(all.begin() + 100, all.begin() + 70100), more);
  end(check);
}

// Sessions of the script library in its data-file form: recording, storing, reading back.
TEST_F(LibraryFile, SessionsOfTheDataFileFormRecordAndReadThroughTheReader) {
  ASSERT_TRUE(load_script_library(folder_ + "/Scripts.ssd"));
  EXPECT_EQ(script_storage_kind, kSessionInLibrary);
  ScriptSession* s = create_session(kSessionInLibrary, kScriptStream);
  ASSERT_NE(s, nullptr);
  // The length of a record counts its header: 8 + 65526 + 4 = 65538. The filler is sized to put
  // the last value at 65534, with two of its bytes in the first block and two in the second.
  const ScriptRecordHeader record{1, 0, 65538};
  ASSERT_TRUE(session_put_bytes(s, &record, sizeof record, kScriptHeader));
  const Bytes filler(65526, 0x5A);
  ASSERT_TRUE(session_put_bytes(s, filler.data(), static_cast<int32_t>(filler.size()), kScriptRaw));
  const int32_t value = 0x11223344;
  ASSERT_TRUE(session_put_bytes(s, &value, 4, kScriptLongs));
  close_session(s);
  // The id is taken while the session exists, since it is needed after free_session.
  const int16_t id = stored_script_id(s);
  name_stored_script(s, "Kept");
  free_session(s);
  ASSERT_EQ(stored_scripts().size(), 1u);
  EXPECT_EQ(stored_scripts()[0].name, "Kept");
  EXPECT_EQ(find_script_resource_by_name("Kept"), id);
  EXPECT_EQ(stored_script_size(id), 65538);

  std::string name;
  ScriptSession* r = open_session(kSessionInLibrary, id, kScriptStream, &name);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(name, "Kept");
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.length, 65538);
  // Skipping moves to the end of the record, counted from its start and not from behind the
  // header. At 65538 there is no further record, so the next header read answers kSessionEnded.
  ASSERT_EQ(session_skip_record(r, h), 1);
  EXPECT_EQ(session_tell(r), 65538);
  EXPECT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionEnded);
  ASSERT_TRUE(session_seek(r, 65534));
  int32_t back = 0;
  ASSERT_EQ(session_get_bytes(r, &back, 4, kScriptLongs), kSessionDelivered);
  EXPECT_EQ(back, value);
  release_session_storage(r);
  free_session(r);

  delete_stored_script(id);
  EXPECT_TRUE(stored_scripts().empty());
  // Closing the data-file library sets the storage kind back to chunks, so sessions made later do
  // not go to a library that is gone.
  close_script_library();
  EXPECT_EQ(script_storage_kind, kSessionInChunks);
  EXPECT_TRUE(open_script_libraries().empty());
}

// A library switched away from while sessions still read it stays open, pending, until the
// last of them lets go of it.
TEST_F(LibraryFile, ALibraryStillReadIsPendingUntilItsLastSessionLetsGo) {
  ASSERT_TRUE(load_script_library(folder_ + "/A.ssd"));
  EXPECT_NE(script_library_folder(), 0u);
  ScriptLibrary* a = current_script_item();
  ScriptSession* w = create_session(kSessionInLibrary, kScriptStream);
  ASSERT_NE(w, nullptr);
  // A record of nothing but its header, so its length is 8.
  const ScriptRecordHeader record{1, 0, 8};
  ASSERT_TRUE(session_put_bytes(w, &record, sizeof record, kScriptHeader));
  close_session(w);
  const int16_t id = stored_script_id(w);
  name_stored_script(w, "Read");
  free_session(w);
  ScriptSession* readers[2] = {};
  for (ScriptSession*& r : readers) {
    r = open_session(kSessionInLibrary, id, kScriptStream, nullptr);
    ASSERT_NE(r, nullptr);
  }
  // Counts the entries instead of looking for one, so that a library put on the list twice, once
  // for each reader, would show as 2.
  const auto pending_a = [&] {
    const auto& pending = pending_library_items();
    return std::count(pending.begin(), pending.end(), a);
  };
  const auto is_open = [](const ScriptLibrary* l) {
    const auto& all = open_script_libraries();
    return std::find(all.begin(), all.end(), l) != all.end();
  };
  // Switching to B must not free A: both readers still hold pointers into it.
  ASSERT_TRUE(load_script_library(folder_ + "/B.ssd"));
  EXPECT_NE(current_script_item(), a);
  EXPECT_EQ(pending_a(), 1);
  EXPECT_TRUE(is_open(a));
  for (ScriptSession* r : readers) {
    EXPECT_EQ(pending_a(), 1);  // held until the last reader lets go
    // The storage is released before the session is freed; for the second reader this is the step
    // that closes A.
    release_session_storage(r);
    free_session(r);
  }
  EXPECT_EQ(pending_a(), 0);
  EXPECT_FALSE(is_open(a));
  close_script_library();
  EXPECT_EQ(script_library_folder(), 0u);
  EXPECT_EQ(script_library_volume(), 0);
}

// A row is purged if it came from the start-up recording, is no longer being recorded and is older
// than the days to keep. With 2 days, the background row of 3 days goes and the one of 1 day
// stays. A row without the start-up mark stays even at 30 days.
TEST_F(LibraryFile, OnlyBackgroundSessionsOlderThanTheDaysToKeepArePurged) {
  ASSERT_TRUE(load_script_library(folder_ + "/Scripts.ssd"));
  ScriptLibrary* l = current_script_item();
  ASSERT_NE(l, nullptr);
  uint32_t now = 0;
  tbx_get_date_time(&now);
  // The preferences are shared by the whole program, so the value is put back after the purge.
  const int16_t saved_days = preference_record().session_days;
  preference_record().session_days = 2;
  const struct {
    uint16_t flags;
    uint32_t age_days;
    bool kept;
  } rows[] = {{kItemFromStartup, 3, false}, {kItemFromStartup, 1, true}, {0, 30, true},
              {kItemFromStartup | kItemBeingRecorded, 30, true}};
  for (const auto& r : rows) {
    ScriptSession* s = writer(l);
    // Assigns the flags instead of adding them, which also removes the kItemBeingRecorded that
    // writer() left on the row. The library is new, so the rows are taken in the order of the
    // table.
    l->entries[static_cast<size_t>(s->item_index)].item_flags = r.flags;
    l->entries[static_cast<size_t>(s->item_index)].created = now - r.age_days * 86400u;
    end(s);
  }
  purge_old_background_sessions();
  // A freed row is recognized by a created time of 0.
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(l->entries[i].created != 0, rows[i].kept) << i;
  EXPECT_EQ(count_script_library_items(l), 3);
  preference_record().session_days = saved_days;

  // The background session's row carries its start as its name and its mark while it records.
  begin_background_recording();
  ScriptSession* b = startup_recording_session();
  ASSERT_NE(b, nullptr);
  // The row number is copied while the session is recording, so that the checks after
  // end_background_recording need not touch the session.
  const int16_t row = b->item_index;
  std::string name;
  script_library_item_name(l, row, &name);
  EXPECT_EQ(name, make_date_time_name(script_library_item_created(l, row)));
  EXPECT_EQ(script_library_item_flags(l, row), kItemFromStartup | kItemBeingRecorded);
  end_background_recording();
  EXPECT_EQ(script_library_item_flags(l, row), kItemFromStartup);
  EXPECT_GT(script_library_item_length(l, row), 0);
  close_script_library();
}

// Overwriting converts a value to its stored form, and that must happen in a copy, not in the
// caller's variable. The record has a header of 8 bytes, a long of 4 and a real of 12, which makes
// 24; the real takes 8 bytes in memory but 12 in the stream, so its stored size must be used to
// advance.
TEST_F(LibraryFile, ValuesAreWrittenBackInPlaceInTheirStoredFormAndTheCallersCopyStays) {
  ASSERT_TRUE(load_script_library(folder_ + "/Scripts.ssd"));
  ScriptSession* s = create_session(kSessionInLibrary, kScriptStream);
  ASSERT_NE(s, nullptr);
  const ScriptRecordHeader h{5, 7, 24};
  const int32_t old_value = 1;
  const double old_real = 1.0;
  session_put_bytes(s, &h, sizeof h, kScriptHeader);
  session_put_bytes(s, &old_value, 4, kScriptLongs);
  session_put_bytes(s, &old_real, sizeof old_real, kScriptExtended);
  close_session(s);
  const int16_t id = stored_script_id(s);
  free_session(s);

  ScriptSession* r = open_session(kSessionInLibrary, id, kScriptStream, nullptr);
  ASSERT_NE(r, nullptr);
  r->flags |= kSessionOpen;  // opened for changes, as the script list's editing does
  // Position 8 is just behind the record header, where the long begins.
  ASSERT_TRUE(session_seek(r, 8));
  const int32_t value = 0x0A0B0C0D;
  const double real = -2.5;
  EXPECT_EQ(session_overwrite_bytes(r, &value, 4, kScriptLongs), 0);
  EXPECT_EQ(session_overwrite_bytes(r, &real, sizeof real, kScriptExtended), 0);
  EXPECT_EQ(value, 0x0A0B0C0D);
  // Writes the changed block out before the stream is positioned back and read again.
  library_session_flush(r);
  ASSERT_TRUE(session_seek(r, 8));
  int32_t back = 0;
  double back_real = 0;
  ASSERT_EQ(session_get_bytes(r, &back, 4, kScriptLongs), kSessionDelivered);
  ASSERT_EQ(session_get_bytes(r, &back_real, sizeof back_real, kScriptExtended), kSessionDelivered);
  EXPECT_EQ(back, value);
  EXPECT_EQ(back_real, real);
  // Writing over values leaves the length at 24. The id serves as the row number here, as it does
  // for scripts of a data-file library.
  EXPECT_EQ(script_library_item_length(current_script_item(), id), 24);
  release_session_storage(r);
  free_session(r);
  // A session of another kind is written over only when it is open for changes, and never past
  // its end.
  ScriptSession memory;
  memory.bytes = {1, 2, 3, 4};
  // Refused, because kSessionOpen is not set.
  session_overwrite_bytes(&memory, &value, 4, kScriptLongs);
  EXPECT_EQ(memory.bytes, (Bytes{1, 2, 3, 4}));
  memory.flags |= kSessionOpen;
  // From position 1 four bytes would end at 5, one beyond the end, so nothing is written, not even
  // the three that would fit. From position 0 they end exactly at 4 and are accepted, stored high
  // byte first as 10, 11, 12, 13.
  memory.read_position = 1;
  session_overwrite_bytes(&memory, &value, 4, kScriptLongs);
  EXPECT_EQ(memory.bytes, (Bytes{1, 2, 3, 4}));
  memory.read_position = 0;
  session_overwrite_bytes(&memory, &value, 4, kScriptLongs);
  EXPECT_EQ(memory.bytes, (Bytes{10, 11, 12, 13}));
  close_script_library();
}

// directory_changed is the mark that a write is still owed. It must stay set while an earlier
// write is in progress, or the change would be lost, but a failed write must not block later ones.
TEST_F(LibraryFile, TheDirectoryWaitsForAWriteInProgressButIsTriedAgainAfterAFailedOne) {
  create();
  ScriptLibrary* l = open();
  ASSERT_NE(l, nullptr);
  ScriptSession* w = writer(l);
  set_script_library_entry_name(l, w->item_index, "kept");
  end(w);
  // The test sets the result itself to stand for a write that has not finished; no such write is
  // running.
  l->directory_block.result = kTbxPbInProgress;
  write_script_library_directory(l);
  EXPECT_EQ(l->directory_changed, 1);
  l->directory_block.result = kTbxDiskFullErr;  // the last write failed: this one is tried
  write_script_library_directory(l);
  EXPECT_EQ(l->directory_changed, 0);
  const std::string f = tbxtest::read_file(path());
  // The file has one row, and its name starts at 30 with a length byte of 4.
  EXPECT_EQ(be(f, 0, 2), 1u);
  EXPECT_EQ(f.substr(30, 5), std::string("\x04kept"));
}

// Library files damaged at random in their directory and their blocks open with a message or
// not at all, and every item reads, positions, shrinks and is deleted without a crash, a hang or
// a write outside the file's blocks. A fixed number of cases from a fixed seed.
TEST_F(LibraryFile, DamagedLibraryFilesNeverReadOrWriteOutsideTheirBlocks) {
  create();
  ScriptLibrary* l = open();
  ASSERT_NE(l, nullptr);
  // The sizes give items of one, two and one blocks, so the damage can hit a chain as well as
  // single blocks.
  for (size_t size : {size_t{300}, size_t{70000}, size_t{20}}) {
    ScriptSession* w = writer(l);
    const Bytes data = pattern(size, static_cast<uint8_t>(size));
    library_session_write(w, data.data(), static_cast<int32_t>(data.size()));
    end(w);
    store_script_thumbnail(l, w->item_index, std::vector<uint8_t>(kThumbnailBytes, 0x11));
  }
  close_script_library(l);
  const std::string valid = tbxtest::read_file(path());
  std::mt19937 random(24);
  // Where damage hurts: the header, the first rows, the first links, the bitmap, the blocks.
  const size_t regions[][2] = {{0, 30}, {30, 30 + 3 * 52}, {41422, 41422 + 16}, {57344, 57352}, {65536, valid.size()}};
  // Each round starts again from the valid file, with one to four bytes replaced. The rows damaged
  // are the three in use, from 30 up to 186.
  for (int round = 0; round < 300; ++round) {
    std::string bytes = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
      const auto& r = regions[random() % std::size(regions)];
      bytes[r[0] + random() % (r[1] - r[0])] = static_cast<char>(random());
    }
    tbxtest::write_file(path(), bytes);
    // How many messages a damaged file causes depends on the damage, so plenty of answers are
    // queued; the rest are cleared at the end of the round.
    for (int i = 0; i < 400; ++i) plat::message_box_answers().push(IDOK);
    // Being refused is a valid outcome. A file that does open must stand the steps below.
    if (ScriptLibrary* d = open()) {
      // A damaged count can be far larger than the three real rows, so the loop stops at 8 to keep
      // the rounds short.
      for (int16_t row = 0; row < d->header.entry_count && row < 8; ++row) {
        if (d->entries[static_cast<size_t>(row)].created == 0) continue;
        auto* s = new ScriptSession;
        sessions_.push_back(s);
        s->storage_kind = kSessionInLibrary;
        s->flags = kSessionOpen;
        if (!prepare_library_session_buffers(s, d)) continue;
        if (open_script_library_item(d, s, row, nullptr)) {
          uint8_t chunk[4096];
          int64_t total = 0;
          // A chain damaged into a circle could be read for ever if the length allowed it; 200
          // reads set a limit. Only whole chunks are counted, so an intact item of 70000 bytes
          // gives 17 * 4096 = 69632.
          for (int reads = 0; reads < 200 && library_session_read(s, chunk, sizeof chunk); ++reads) total += 4096;
          // A damaged length can be negative, in which case nothing may be read.
          EXPECT_LE(total, std::max<int64_t>(0, d->entries[static_cast<size_t>(row)].length)) << round;
          // Goes beyond the end of the largest intact item, so the item has to grow over damaged
          // links, then writes there and cuts it back to 10 bytes, which walks the same chain
          // again to free its blocks.
          library_session_seek(s, 70001);
          library_session_write(s, chunk, 100);
          library_session_seek(s, 10);
          library_session_truncate(s);
        }
        // Also reached when the item could not be opened, as the buffers were prepared before
        // that.
        end(s);
        std::vector<uint8_t> thumb;
        read_script_thumbnail(d, row, &thumb);
        store_script_thumbnail(d, row, std::vector<uint8_t>(kThumbnailBytes, 0x22));
        delete_script_library_entry(d, row);
      }
      close_script_library(d);
      // Nothing was written into the directory block but the directory itself, at its size.
      EXPECT_GE(tbxtest::read_file(path()).size(), 65536u) << round;
    }
    plat::message_box_answers().clear();
  }
}

// The list asks for a drawing function, but the test reads the cells' contents, so nothing needs
// to be drawn.
void undrawn_cell(int16_t, bool, ShortRect*, ShortPoint, int16_t, int16_t, TbxListHandle) {}

// The library mover lists the live entries of a script library, a deleted one left out, in row
// order over a grid of 40-pixel cells.
TEST_F(LibraryFile, TheMoverListsTheLiveEntriesInRowOrder) {
  // Stands in for the real display, since the test makes a window for the list.
  plat::test::Desktop desktop;
  create();
  ScriptLibrary* l = open();
  ASSERT_NE(l, nullptr);
  const std::vector<std::string> names{"first", "second", "third"};
  for (const std::string& name : names) {
    ScriptSession* s = writer(l);
    set_script_library_entry_name(l, s->item_index, name);
    end(s);
  }
  // Leaves rows 0 and 2, so that the list has to skip a free row in the middle.
  delete_script_library_entry(l, 1);
  const ShortRect bounds{40, 40, 300, 400};
  TbxWindowRecord* window =
      tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x05Mover"), true, kTbxPlainBoxProc, kTbxInFront,
                     false, 0);
  ASSERT_NE(window, nullptr);
  const ShortRect rect{0, 0, 79, 79};  // 2 columns, 2 rows
  TbxListHandle list = build_script_entry_list(window, nullptr, 0, l, rect, 2, undrawn_cell);
  ASSERT_NE(list, nullptr);
  // Two entries fill one row of two columns, yet the grid has two rows, as many as the rectangle
  // holds; the cell at 1, 0 is there and empty.
  EXPECT_EQ(list->dataBounds.bottom, 2);
  EXPECT_EQ(list->dataBounds.right, 2);
  std::vector<std::string> cells;
  for (const ShortPoint cell : {ShortPoint{0, 0}, ShortPoint{0, 1}, ShortPoint{1, 0}}) {
    char text[64] = {};
    // Holds the buffer's size on the way in and the text's length on the way out, so it is set
    // again for each cell. A negative length is raised to 0 before the cast, which would otherwise
    // turn it into a huge size.
    int16_t length = sizeof text;
    tbx_list_get_cell(text, &length, cell, list);
    cells.emplace_back(text, static_cast<size_t>(std::max<int16_t>(length, 0)));
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"first", "third", ""}));
  // The list was built on the window, so it is freed before the window is disposed of.
  tbx_list_free(list);
  free_library_list_defs();
  tbx_dispose_window(window);
}


// The mover's copy of an entry into another library: its bytes across blocks and its thumbnail
// arrive whole and take the place of the entry of that name there; the source keeps its entry.
TEST_F(LibraryFile, ACopiedEntryReplacesTheOneOfItsNameWithItsBytesAndThumbnail) {
  create();
  ScriptLibrary* from = open();
  create_script_library_file(tbxtest::PStr("Other.ssd"), volume_, folder_id_);
  ScriptLibrary* to = open_script_library(tbxtest::PStr("Other.ssd"), volume_, folder_id_, kTbxPermReadWrite);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  std::vector<uint8_t> bytes(70000);  // more than a 64 KB block
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 251);
  ScriptSession* s = writer(from);
  library_session_write(s, bytes.data(), static_cast<int32_t>(bytes.size()));
  set_script_library_entry_name(from, s->item_index, "sunset");
  const int16_t source_row = s->item_index;
  end(s);
  std::vector<uint8_t> thumbnail(kThumbnailBytes);
  for (size_t i = 0; i < thumbnail.size(); ++i) thumbnail[i] = static_cast<uint8_t>(i % 253);
  store_script_thumbnail(from, source_row, thumbnail);
  // The target starts with an entry of the same name, to be replaced, and one of another name, to
  // be left alone.
  for (const char* name : {"sunset", "keep"}) {
    ScriptSession* w = writer(to);
    library_session_write(w, "old", 3);
    set_script_library_entry_name(to, w->item_index, name);
    end(w);
  }

  ASSERT_TRUE(copy_script_entry(from, to, tbxtest::PStr("sunset")));
  // Still two: the copy took the place of the old entry and was not added beside it.
  EXPECT_EQ(count_script_library_items(to), 2);
  EXPECT_EQ(count_script_library_items(from), 1);
  const int16_t row = script_library_find_entry(to, "sunset");
  ASSERT_GE(row, 0);
  ASSERT_EQ(script_library_item_length(to, row), static_cast<int32_t>(bytes.size()));
  // A newly created item carries this mark, so the finished copy must have it cleared; with it,
  // the entry would count as a recording still under way.
  EXPECT_EQ(script_library_item_flags(to, row) & kItemBeingRecorded, 0);
  std::vector<uint8_t> read(bytes.size());
  ScriptSession* r = reader(to, row);
  ASSERT_TRUE(library_session_read(r, read.data(), static_cast<int32_t>(read.size())));
  end(r);
  EXPECT_EQ(read, bytes);
  std::vector<uint8_t> copied(kThumbnailBytes, 0);
  read_script_thumbnail(to, row, &copied);
  EXPECT_EQ(copied, thumbnail);
  EXPECT_GE(script_library_find_entry(to, "keep"), 0);

  // Nothing of a name the source lacks, and nothing into the source itself.
  EXPECT_FALSE(copy_script_entry(from, to, tbxtest::PStr("missing")));
  // With one library as both source and target, the entry to be replaced would be the very one to
  // copy from, so the call is refused before anything is deleted.
  EXPECT_FALSE(copy_script_entry(from, from, tbxtest::PStr("sunset")));
  EXPECT_EQ(count_script_library_items(to), 2);
  close_script_library(to);
  close_script_library(from);
}

}  // namespace
