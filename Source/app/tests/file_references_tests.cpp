/*
 * Checks file references, folder listings, name conversion and the text line reader, mostly
 * against real files in a folder made for each test. A file name becomes a location (volume,
 * parent id, name), which the tests pass to the reference calls or to load_named. The text reader
 * keeps one shared state for the program, so its order of calls matters: load, read lines, perhaps
 * rewind, then close.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/files/file_references.h"
#include "app/text/text_file_reader.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "scratch_root.h"

namespace {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testkit::make_unique_folder("app_files_");
  }
  void TearDown() override {
    // The reader's state outlives a test. Closing it here covers tests that leave a file loaded,
    // or that stop early at a failed ASSERT, so the next one starts without a buffer.
    text_file_close();
    fs::remove_all(root);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
  }
  // Uses EXPECT because ASSERT needs a function returning void. The file itself need not exist: a
  // test below gets a location for "nothing.txt" and fails only when loading it.
  FileLocation location_of(const std::string& name) {
    FileLocation file_location;
    EXPECT_EQ(tbx_path_to_file_location((root + "/" + name).c_str(), &file_location, nullptr), 0);
    return file_location;
  }
  std::string root;
};

// The loader takes the volume and folder by pointer, so it gets locals and the caller's location
// stays as it was.
int16_t load_named(const FileLocation& file_location) {
  FileLocation copy = file_location;
  int16_t volume = copy.volume;
  uint32_t folder = copy.parentId;
  return text_file_load(copy.name, &volume, &folder, nullptr, fourcc("TEXT"), nullptr, false);
}

// Reads the handle's block as a packed array of count references. A set is returned because a
// folder's entries come in no fixed order.
std::set<std::string> listed_paths(TbxHandle handle, int32_t count) {
  std::set<std::string> out;
  for (int32_t i = 0; i < count; ++i) out.insert(reinterpret_cast<FileRef*>(*handle)[i].path);
  return out;
}

TEST_F(TempFolder, ReferencesRoundTripThroughLocationsAndPaths) {
  write("a.txt", "x");
  const FileLocation file_location = location_of("a.txt");
  FileRef ref;
  ASSERT_EQ(fsref_make(file_location.volume, file_location.parentId, file_location.name, &ref), 0);
  EXPECT_TRUE(file_ref_exists(&ref));
  char path[1024];
  ASSERT_EQ(fsref_make_path(file_location.volume, file_location.parentId, file_location.name, path, sizeof path), 0);
  EXPECT_EQ(std::string(path), root + "/a.txt");

  int16_t volume = 0;
  uint32_t parent = 0, node = 0;
  // Starts at 9, so the 0 expected for a plain file must have been written by the call.
  uint8_t is_folder = 9;
  EXPECT_EQ(fsref_get_volume(&ref, &volume), 0);
  EXPECT_EQ(volume, file_location.volume);
  EXPECT_EQ(fsref_get_parent_dir_id(&ref, &parent), 0);
  // The unary plus gives a plain value, so the macro does not bind a reference to the field
  // itself.
  EXPECT_EQ(parent, +file_location.parentId);
  EXPECT_EQ(fsref_get_node_info(&ref, &node, &is_folder), 0);
  EXPECT_EQ(is_folder, 0);
  EXPECT_NE(node, 0u);

  FileLocation back;
  EXPECT_EQ(file_location_from_fsref(&ref, &back), 0);
  // Compares every byte, so the bytes behind the end of the name must match too, not just the
  // visible text.
  EXPECT_EQ(std::memcmp(&back, &file_location, sizeof file_location), 0);
  EXPECT_EQ(file_spec_from_path((root + "/a.txt").c_str(), &back), 0);
  EXPECT_EQ(std::memcmp(&back, &file_location, sizeof file_location), 0);

  FileRef folder;
  ASSERT_EQ(fsref_get_parent(&ref, &folder), 0);
  // Either output of this call may be null, unlike the outputs of the calls that answer -50 in the
  // next test. The folder's node id must equal the parent id stored in the file's location.
  EXPECT_EQ(fsref_get_node_info(&folder, nullptr, &is_folder), 0);
  EXPECT_EQ(is_folder, 1);
  EXPECT_EQ(fsref_get_node_info(&folder, &node, nullptr), 0);
  EXPECT_EQ(node, +file_location.parentId);
}

TEST_F(TempFolder, MissingOutputsAndFilesAreRefused) {
  write("a.txt", "x");
  const FileLocation file_location = location_of("a.txt");
  FileRef ref;
  ASSERT_EQ(fsref_make(file_location.volume, file_location.parentId, file_location.name, &ref), 0);
  EXPECT_EQ(fsref_make(file_location.volume, file_location.parentId, file_location.name, nullptr), -50);
  EXPECT_EQ(fsref_get_volume(&ref, nullptr), -50);
  EXPECT_EQ(fsref_get_parent_dir_id(&ref, nullptr), -50);
  EXPECT_EQ(fsref_get_parent(&ref, nullptr), -50);
  EXPECT_EQ(file_location_from_fsref(&ref, nullptr), -50);
  EXPECT_EQ(file_spec_from_path("/x", nullptr), -50);
  EXPECT_EQ(fsref_make_path(file_location.volume, file_location.parentId, file_location.name, nullptr, 10), -50);
  // The reference made above does not keep the file alive: once the file is removed, the same
  // reference counts as missing and its volume can no longer be read.
  fs::remove(root + "/a.txt");
  EXPECT_FALSE(file_ref_exists(&ref));
  int16_t volume = 77;
  EXPECT_NE(fsref_get_volume(&ref, &volume), 0);
  EXPECT_EQ(volume, 77);  // untouched on failure
  FileLocation out;
  // Here the containing folder is missing, which is an error. A missing last name alone is
  // accepted, as location_of shows.
  EXPECT_NE(file_spec_from_path((root + "/missing/b").c_str(), &out), 0);
}

TEST(FileReferences, RootFolderHasAnAllZeroParent) {
  FileRef root;
  ASSERT_EQ(tbx_path_to_file_ref("/", &root, nullptr), 0);
  FileRef parent;
  // Filled with a nonzero pattern, so the comparison proves that the whole path was cleared and
  // not only its first byte.
  std::memset(parent.path, 0xAB, sizeof parent.path);
  ASSERT_EQ(fsref_get_parent(&root, &parent), 0);
  const FileRef zero{};
  EXPECT_EQ(std::memcmp(&parent, &zero, sizeof parent), 0);
}

TEST(UnicodeNames, ConvertUpTo255UnitsAndRefuseLonger) {
  unsigned char out[256] = {};
  const std::u16string name = u"caf\u00e9";
  EXPECT_EQ(unicode_name_to_pstring(int32_t(name.size()), name.data(), nullptr, out), 0);
  // The first byte is the length, here 4, and the accented letter takes a single byte, E9.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "caf\xE9");
  const std::u16string longest(255, u'n');
  EXPECT_EQ(unicode_name_to_pstring(255, longest.data(), nullptr, out), 0);
  EXPECT_EQ(out[0], 255);
  // One length byte can count to 255 at most, and the output holds just 1 + 255 bytes. A name of
  // 256 units must be refused before anything is written: the marker 3 and the 'n' of the earlier
  // name both stay.
  const std::u16string too_long(256, u'm');
  out[0] = 3;
  EXPECT_EQ(unicode_name_to_pstring(256, too_long.data(), nullptr, out), -8785);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 'n');
  EXPECT_EQ(unicode_name_to_pstring(1, nullptr, nullptr, out), -50);
}

TEST_F(TempFolder, ListingAppendsInSlotsOfThreeWithoutDotEntries) {
  for (const char* n : {"1", "2", "3", "4"}) write(n, "");
  fs::create_directory(root + "/sub");
  TbxHandle handle = nullptr;
  int32_t count = -1;
  uint8_t flag = 7;
  ASSERT_EQ(fsref_list_folder(root.c_str(), &handle, &count, &flag), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(flag, 0);
  // Each entry takes 1024 bytes. Five is no multiple of three, so the handle must end at the real
  // count, 5 * 1024, and not at the six slots that two steps of three would give.
  EXPECT_EQ(tbx_get_handle_size(handle), 5 * 1024);
  EXPECT_EQ(listed_paths(handle, count), (std::set<std::string>{root + "/1", root + "/2", root + "/3",
                                                                   root + "/4", root + "/sub"}));
  tbx_free_handle(handle);

  ASSERT_EQ(fsref_list_folder((root + "/").c_str(), &handle, &count, &flag), 0);
  EXPECT_EQ(listed_paths(handle, count).count(root + "//sub"), 1u);  // separator added anyway
  tbx_free_handle(handle);
}

TEST_F(TempFolder, EmptyAndMissingFolders) {
  fs::create_directory(root + "/empty");
  TbxHandle handle = nullptr;
  int32_t count = -1;
  uint8_t flag = 0;
  ASSERT_EQ(fsref_list_folder((root + "/empty").c_str(), &handle, &count, &flag), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tbx_get_handle_size(handle), 0);
  tbx_free_handle(handle);

  // Cleared first, so a non-null value afterwards shows that the failing call made a handle, which
  // must still be freed.
  handle = nullptr;
  EXPECT_EQ(fsref_list_folder((root + "/missing").c_str(), &handle, &count, &flag), -43);
  ASSERT_NE(handle, nullptr);  // the empty handle is the caller's
  tbx_free_handle(handle);

  // A name of 300 characters, too long for an ordinary file system, is answered like a missing
  // folder and also leaves a handle to free.
  const std::string deep(300, 'd');
  EXPECT_EQ(fsref_list_folder(deep.c_str(), &handle, &count, &flag), -43);
  tbx_free_handle(handle);
  EXPECT_EQ(fsref_list_folder(root.c_str(), nullptr, &count, &flag), -50);
  EXPECT_EQ(fsref_list_folder(root.c_str(), &handle, nullptr, &flag), -50);
  EXPECT_EQ(fsref_list_folder(root.c_str(), &handle, &count, nullptr), -50);
}

TEST_F(TempFolder, TextLinesSkipEveryRunOfLineEnds) {
  // The four line-end bytes between a and b give no empty line, CR and LF may come in either
  // order, and the last line counts without a line end.
  write("t.txt", "a\r\n\r\nb\n\rlast");
  const FileLocation file_location = location_of("t.txt");
  ASSERT_EQ(load_named(file_location), kTextFileLoaded);
  char line[64];
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "a");
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "b");
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(text_file_next_line(line, sizeof line), 1);
  text_file_rewind();
  // A size of 2 leaves room for one character and the terminating zero, just enough for "a".
  ASSERT_EQ(text_file_next_line(line, 2), 0);
  EXPECT_STREQ(line, "a");
  text_file_close();
  EXPECT_EQ(text_file_reader().buffer, nullptr);
  // After the close there is no buffer, and reading reports the end (1) as it does after the last
  // line.
  EXPECT_EQ(text_file_next_line(line, sizeof line), 1);
}

TEST_F(TempFolder, LongLinesAreCutToTheBuffer) {
  // Eight bytes hold seven characters and the zero. The other 93 are dropped, so the next call
  // gives "y" and not the rest of the long line.
  write("long.txt", std::string(100, 'x') + "\ny");
  const FileLocation file_location = location_of("long.txt");
  ASSERT_EQ(load_named(file_location), kTextFileLoaded);
  char line[8];
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "xxxxxxx");
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "y");
}

TEST_F(TempFolder, EmptyAndUnopenableFiles) {
  write("empty.txt", "");
  FileLocation file_location = location_of("empty.txt");
  // An empty file is a successful load; only the first read reports the end.
  ASSERT_EQ(load_named(file_location), kTextFileLoaded);
  char line[8];
  EXPECT_EQ(text_file_next_line(line, sizeof line), 1);
  text_file_close();

  file_location = location_of("nothing.txt");
  EXPECT_EQ(load_named(file_location), kTextFileNotOpened);
  EXPECT_NE(text_file_reader().buffer, nullptr);  // kept for text_file_close
  EXPECT_EQ(text_file_next_line(line, sizeof line), 1);
  text_file_close();
}

}  // namespace
