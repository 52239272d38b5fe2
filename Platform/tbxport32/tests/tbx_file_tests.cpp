/*
 * Runs the toolbox file calls against real files on disk and checks their result codes together
 * with the bytes, ids and names they hand back. The Files fixture gives a test its folder twice,
 * as the path dir_ and as the pair volume_ and folder_, so a file written by path can be reached
 * by volume and id. The E: root and the case-insensitive roots are shared by the whole process, so
 * the fixture saves them before a test and puts them back after it. Two parameterised suites reuse
 * the fixture for Windows-style paths and special folders.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_paths.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using tbxtest::PStr;

// Holds the state a test shares with its helpers. dir_ must name the same folder as volume_ and
// folder_, since tests write through one and check through the other.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the address given to install_hand_over stays valid after SetUp returns;
    // app_files_of later changes the command line through the same record.
    static TbxInitRecord record;
    record.commandLine = nullptr;
    record_ = &record;
    tbxtest::install_hand_over(&record);
    dir_ = tbxtest::test_folder("files-");
    // Both settings are read before the fatal assertion below. TearDown runs even when SetUp
    // fails, and would otherwise write back empty values.
    saved_e_root_ = plat::drive_root('E');
    saved_roots_ = plat::case_insensitive_roots();
    // A failure here ends the test before its body runs, so test bodies may rely on volume_ and
    // folder_ being set.
    ASSERT_TRUE(tbxtest::folder_location(dir_, &volume_, &folder_));
  }
  void TearDown() override {
    // Also closes resource files a test leaves open, such as res.rsr in
    // ResourceFilesShareTheReferenceNumbers.
    tbx_close_all_resource_files();
    plat::set_drive_root('E', saved_e_root_);
    plat::set_case_insensitive_roots(saved_roots_);
  }
  // Writes the file and returns its full path. The name may lead into a subfolder, as
  // "Docs/Picture.RIF" does below.
  std::string make(const std::string& name, const std::string& bytes = "") {
    tbxtest::write_file(dir_ + "/" + name, bytes);
    return dir_ + "/" + name;
  }
  // Uses EXPECT_EQ because gtest's fatal assertions need a function returning void. After a failed
  // open the test therefore goes on, with 0 as the reference unless the call stored something
  // else.
  int16_t open(const std::string& name, int8_t permission) {
    int16_t ref = 0;
    EXPECT_EQ(tbx_open_file(volume_, folder_, PStr(name), permission, &ref), kTbxNoErr) << name;
    return ref;
  }
  // The files the program is handed for a command line, and the list's head.
  TbxHandle app_files_of(const std::string& line, TbxAppFilesHeader* header) {
    // The record borrows the characters of the string, and callers pass temporaries, so the
    // pointer is set for this one call and cleared before returning.
    record_->commandLine = line.c_str();
    TbxHandle h = tbx_get_app_files();
    record_->commandLine = nullptr;
    // The header sits at the start of the block the handle points to. When the handle is null the
    // caller's header is left as it was, so callers check the handle first. They also free it.
    if (h) std::memcpy(header, *h, sizeof *header);
    return h;
  }

  TbxInitRecord* record_ = nullptr;
  std::string saved_e_root_;
  std::vector<std::string> saved_roots_;
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
};

TEST_F(Files, VolumesAndFolderIdsRoundTrip) {
  mkdir((dir_ + "/sub").c_str(), 0700);
  int16_t volume;
  uint32_t sub;
  ASSERT_TRUE(tbxtest::folder_location(dir_ + "/sub", &volume, &sub));
  EXPECT_EQ(volume, -3);  // C: holds everything under "/" by default
  EXPECT_GE(sub, 16u);
  uint32_t again;
  // A trailing slash must not make a second identity: "sub/" and "sub" share one folder id.
  ASSERT_TRUE(tbxtest::folder_location(dir_ + "/sub/", &volume, &again));
  EXPECT_EQ(again, sub);  // stable for the run
  char path[256];
  ASSERT_EQ(tbx_folder_path(sub, volume, path), kTbxNoErr);
  EXPECT_EQ(std::string(path), dir_ + "/sub");
  ASSERT_TRUE(tbxtest::folder_location("/", &volume, &again));
  EXPECT_EQ(again, kTbxRootFolderId);
  // Three separate failures: an id that names no folder, a volume that does not exist, and a
  // buffer of 4 bytes that cannot hold the path.
  EXPECT_EQ(tbx_folder_path(12345678, volume, path), kTbxFolderNotFoundErr);
  EXPECT_EQ(tbx_folder_path(sub, -30, path), kTbxNoSuchVolumeErr);
  EXPECT_EQ(tbx_folder_path(sub, volume, path, 4), kTbxNameTooLongErr);  // never past the buffer

  // Opening a working folder twice for the same place gives the same number. That number goes to
  // the same lookup that takes open file references, and 1234, which was not handed out here, is
  // refused by it.
  int16_t wd = tbx_open_working_folder(volume, sub);
  EXPECT_EQ(tbx_open_working_folder(volume, sub), wd);
  int16_t v;
  uint32_t f;
  ASSERT_EQ(tbx_get_open_file_location(wd, &v, &f), kTbxNoErr);
  EXPECT_EQ(v, volume);
  EXPECT_EQ(f, sub);
  EXPECT_EQ(tbx_get_open_file_location(1234, &v, &f), kTbxRefNumErr);

  // A block left at its defaults names no folder and is a parameter error, unlike a path that
  // leads to a plain file, which counts as a folder not found.
  TbxFolderLookupBlock unnamed;
  EXPECT_EQ(tbx_pb_folder_info(&unnamed), kTbxParamErr);
  TbxFolderLookupBlock file;
  std::string plain = make("plain.txt");
  file.path = plain.c_str();
  EXPECT_EQ(tbx_pb_folder_from_path(&file), kTbxFolderNotFoundErr);
  // The block's result word must carry the same code as the return value, since a caller may look
  // at either.
  EXPECT_EQ(file.result, kTbxFolderNotFoundErr);
}

// One spelling of a path and the file it must reach. The expected part is appended to dir_, which
// the test makes the root of E:.
struct WindowsPath {
  const char* path;
  const char* expected;  // below the drive's root
};

// gtest finds this by argument-dependent lookup and prints the path in failure messages instead of
// the raw bytes of the struct, so it has to stay in the struct's namespace.
void PrintTo(const WindowsPath& p, std::ostream* os) { *os << p.path; }

// Combines the fixture with WithParamInterface because Files already derives from Test;
// TestWithParam would bring in a second Test base.
class WindowsPaths : public Files, public ::testing::WithParamInterface<WindowsPath> {};

TEST_P(WindowsPaths, BecomeReferencesToTheFile) {
  mkdir((dir_ + "/Docs").c_str(), 0700);
  make("Docs/Picture.RIF", "x");
  // With dir_ as the root of E:, "E:\Docs" stands for dir_ + "/Docs". Matching without regard to
  // case has to be switched on for that tree, or "e:\docs\picture.rif" would miss
  // Docs/Picture.RIF.
  plat::set_drive_root('E', dir_);
  plat::set_case_insensitive_roots({dir_});
  TbxFileRef ref;
  // Starts at 7, neither of the two expected answers, so a call that leaves the flag alone fails
  // the check below.
  uint8_t is_folder = 7;
  ASSERT_EQ(tbx_path_to_file_ref(GetParam().path, &ref, &is_folder), kTbxNoErr);
  // The reference holds the name as it is spelled on disk, whatever case or separators the caller
  // used.
  EXPECT_EQ(std::string(ref.path), dir_ + GetParam().expected);
  EXPECT_EQ(is_folder, std::string(GetParam().expected) == "/Docs" ? 1 : 0);
  TbxCatalogInfo info;
  ASSERT_EQ(tbx_get_catalog_info(&ref, kTbxCatInfoVolume, &info, nullptr, nullptr), kTbxNoErr);
  // The number fits minus the letter's place in the alphabet: E is the fifth letter, giving -5, as
  // C: gives -3 in the test above.
  EXPECT_EQ(info.volume, -5);  // E:
}

// The forms cover backslashes, other case, doubled and forward slashes, a trailing separator and a
// parent step. The folder sub in the last form is never created, so resolving "sub\.." must not
// depend on its being there.
INSTANTIATE_TEST_SUITE_P(
    Forms, WindowsPaths,
    ::testing::Values(WindowsPath{"E:\\Docs\\Picture.RIF", "/Docs/Picture.RIF"},
                      WindowsPath{"e:\\docs\\picture.rif", "/Docs/Picture.RIF"},
                      WindowsPath{"E:/Docs//Picture.RIF", "/Docs/Picture.RIF"},
                      WindowsPath{"E:\\Docs\\", "/Docs"},
                      WindowsPath{"E:\\Docs\\sub\\..\\Picture.RIF", "/Docs/Picture.RIF"}));

// Takes one file through the forms it can have, path, location, reference and back to a path, and
// expects the same file at each step. The later parts build references from a block and from a
// folder plus a name.
TEST_F(Files, FileLocationsReferencesAndPathsRoundTrip) {
  std::string path = make("image.png", "12345");
  FileLocation file_location;
  ASSERT_EQ(tbx_path_to_file_location(path.c_str(), &file_location, nullptr), kTbxNoErr);
  EXPECT_EQ(file_location.volume, volume_);
  EXPECT_EQ(uint32_t{file_location.parentId}, folder_);
  EXPECT_EQ(tbxtest::text_of(file_location.name), "image.png");

  TbxFileRef ref;
  ASSERT_EQ(tbx_file_spec_to_ref(&file_location, &ref), kTbxNoErr);
  char back[1024];
  ASSERT_EQ(tbx_file_ref_to_path(&ref, back, sizeof back), kTbxNoErr);
  EXPECT_EQ(std::string(back), path);
  EXPECT_EQ(tbx_check_file_ref(&ref), kTbxNoErr);

  TbxCatalogInfo info;
  FileLocation from_ref;
  TbxFileRef parent;
  // One call asks for several fields by combining flags, and also for the location and the parent
  // reference. Arguments passed as null elsewhere are results that caller does not want.
  ASSERT_EQ(tbx_get_catalog_info(&ref,
                                 kTbxCatInfoNodeFlags | kTbxCatInfoParentId | kTbxCatInfoDataSizes |
                                     kTbxCatInfoNodeId,
                                 &info, &from_ref, &parent),
            kTbxNoErr);
  EXPECT_EQ(info.nodeFlags & kTbxNodeIsFolder, 0);
  EXPECT_EQ(info.parentId, folder_);
  EXPECT_EQ(info.dataLogicalSize, 5u);
  // Compares whole structs, so the bytes behind the end of the name must match too: both calls
  // have to fill the unused part of the name field alike.
  EXPECT_EQ(std::memcmp(&from_ref, &file_location, sizeof file_location), 0);
  EXPECT_EQ(std::string(parent.path), dir_);

  TbxFileRef root;
  ASSERT_EQ(tbx_path_to_file_ref("/", &root, nullptr), kTbxNoErr);
  ASSERT_EQ(tbx_get_catalog_info(&root, kTbxCatInfoNodeId, &info, nullptr, &parent), kTbxNoErr);
  EXPECT_EQ(info.nodeId, kTbxRootFolderId);
  EXPECT_EQ(parent.path[0], 0);  // the root has no parent

  TbxMakeRefBlock block;
  block.volume = volume_;
  block.folderId = folder_;
  PStr name("image.png");
  block.name = name;
  block.ref = &ref;
  EXPECT_EQ(tbx_make_file_ref(&block), kTbxNoErr);
  EXPECT_EQ(std::string(ref.path), path);
  PStr missing("missing.png");
  block.name = missing;
  // The block is reused with just the name changed; the missing file is reported both as the
  // return value and in result.
  EXPECT_EQ(tbx_make_file_ref(&block), kTbxFileNotFoundErr);
  EXPECT_EQ(block.result, kTbxFileNotFoundErr);

  TbxFileRef folder, inside;
  ASSERT_EQ(tbx_path_to_folder_ref(dir_.c_str(), &folder), kTbxNoErr);
  // UTF-16 units without a terminator; the count decides where the name ends. With 9 the name is
  // "image.png", with 5 it is "image", which does not exist in the folder.
  const uint16_t units[] = {'i', 'm', 'a', 'g', 'e', '.', 'p', 'n', 'g'};
  ASSERT_EQ(tbx_make_ref_in_folder(&folder, 9, units, &inside), kTbxNoErr);
  EXPECT_EQ(std::string(inside.path), path);
  EXPECT_EQ(tbx_make_ref_in_folder(&folder, 5, units, &inside), kTbxFileNotFoundErr);
  EXPECT_EQ(tbx_path_to_folder_ref(path.c_str(), &folder), kTbxFolderNotFoundErr);
  // Builds a reference by hand to a file that was never created. Clearing the whole field first
  // leaves no remains of the longer path behind the new one.
  std::memset(ref.path, 0, sizeof ref.path);
  std::strcpy(ref.path, (dir_ + "/gone").c_str());
  EXPECT_EQ(tbx_check_file_ref(&ref), kTbxFileNotFoundErr);
}

// The code page has no room for a Japanese letter: it would come back as '?', which names the
// decoy folder beside it. A reference reaches the folder the user has, and so does its path as
// text, handed over whole.
TEST_F(Files, AFolderWhoseNameTheCodePageLacksIsReachedWholeOrRefused) {
  // These three bytes are the UTF-8 form of the unit 0x6E2F used below: its bits 0110 111000
  // 101111 are spread over E6, B8 and AF.
  const std::string harbour = dir_ + "/\xE6\xB8\xAF";
  mkdir(harbour.c_str(), 0700);
  mkdir((dir_ + "/?").c_str(), 0700);
  // The two files share a name but differ in length, 5 bytes against 6, so the size alone already
  // tells which folder was reached.
  tbxtest::write_file(harbour + "/a.rif", "whole");
  tbxtest::write_file(dir_ + "/?/a.rif", "decoy!");

  TbxFileRef folder, in_harbour, file, parent;
  ASSERT_EQ(tbx_path_to_folder_ref(dir_.c_str(), &folder), kTbxNoErr);
  const uint16_t harbour_name[] = {0x6E2F};
  ASSERT_EQ(tbx_make_ref_in_folder(&folder, 1, harbour_name, &in_harbour), kTbxNoErr);
  TbxCatalogInfo info;
  ASSERT_EQ(tbx_get_catalog_info(&in_harbour, kTbxCatInfoNodeId | kTbxCatInfoNodeFlags, &info, nullptr, nullptr),
            kTbxNoErr);
  EXPECT_NE(info.nodeFlags & kTbxNodeIsFolder, 0);
  // Kept apart because info is overwritten by the next calls. The same id must come back from the
  // file's parent id, its location and its parent reference.
  const uint32_t harbour_id = info.nodeId;
  const uint16_t file_name[] = {'a', '.', 'r', 'i', 'f'};
  ASSERT_EQ(tbx_make_ref_in_folder(&in_harbour, 5, file_name, &file), kTbxNoErr);
  FileLocation location;
  ASSERT_EQ(tbx_get_catalog_info(&file, kTbxCatInfoDataSizes | kTbxCatInfoParentId, &info, &location, &parent),
            kTbxNoErr);
  EXPECT_EQ(info.dataLogicalSize, 5u);
  EXPECT_EQ(info.parentId, harbour_id);
  EXPECT_EQ(uint32_t{location.parentId}, harbour_id);
  ASSERT_EQ(tbx_get_catalog_info(&parent, kTbxCatInfoNodeId, &info, nullptr, nullptr), kTbxNoErr);
  EXPECT_EQ(info.nodeId, harbour_id);
  // The location opens the file in the folder with the Japanese name, not the decoy.
  int16_t ref = 0;
  ASSERT_EQ(tbx_open_file(location.volume, location.parentId, PStr("a.rif"), kTbxPermRead, &ref), kTbxNoErr);
  char bytes[8] = {};
  // Goes in as the room in the buffer and comes out as the bytes read. Eight are asked of a
  // five-byte file, so the read stops at the end; the count and the text are what is checked.
  int32_t count = sizeof bytes;
  tbx_read_file(ref, &count, bytes);
  tbx_close_file(ref);
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(count)), "whole");

  // As text for the program the path keeps its letter, and names the harbour, never the decoy.
  char text[1024] = {};
  ASSERT_EQ(tbx_file_ref_to_path(&in_harbour, text, sizeof text), kTbxNoErr);
  // The text is turned back into a file system path before comparing, since its encoding for the
  // program need not be the bytes on disk.
  EXPECT_EQ(plat::path_from_ansi(text), harbour);
  ASSERT_EQ(tbx_file_ref_to_path(&file, text, sizeof text), kTbxNoErr);
  EXPECT_EQ(plat::path_from_ansi(text), harbour + "/a.rif");
  FileLocation again;
  // The text must also work as input: handing it back leads to the same folder id as before.
  ASSERT_EQ(tbx_path_to_file_location(text, &again, nullptr), kTbxNoErr);
  EXPECT_EQ(uint32_t{again.parentId}, harbour_id);
  ASSERT_EQ(tbx_folder_path(harbour_id, volume_, text, sizeof text), kTbxNoErr);
  EXPECT_EQ(plat::path_from_ansi(text), harbour);
  EXPECT_EQ(tbx_set_current_folder(dir_.c_str()), kTbxNoErr);
  ASSERT_EQ(tbx_get_current_folder(text, sizeof text), kTbxNoErr);
  EXPECT_EQ(std::string(text), dir_);
}

// A dropped file or one named on the command line comes in the code page: a '?' there is a letter
// that was lost on the way, and the file with that very name is another one.
TEST_F(Files, ProgramPathsWithALostLetterAreRefused) {
  const std::string decoy = make("?.rif", "decoy");
  mkdir((dir_ + "/?").c_str(), 0700);
  TbxFileReply reply;
  TbxFileRef ref;
  FileLocation location;
  // The first two paths exist on disk and the third holds a '*'. All give a bad name error, even
  // where the path is of the wrong kind for the call, so the name is judged ahead of existence and
  // kind.
  for (const std::string& path : {decoy, dir_ + "/?", dir_ + "/*.rif"}) {
    EXPECT_EQ(tbx_resolve_path(path.c_str(), &reply), kTbxBadNameErr) << path;
    EXPECT_EQ(reply.good, 0);
    EXPECT_EQ(tbx_path_to_file_ref(path.c_str(), &ref, nullptr), kTbxBadNameErr) << path;
    EXPECT_EQ(tbx_path_to_folder_ref(path.c_str(), &ref), kTbxBadNameErr) << path;
    EXPECT_EQ(tbx_path_to_file_location(path.c_str(), &location, nullptr), kTbxBadNameErr) << path;
    // Asks just for a failure here, leaving open which code the call gives.
    EXPECT_NE(tbx_set_current_folder(path.c_str()), kTbxNoErr) << path;
  }
  const std::string kept = make("kept.rif", "x");
  TbxAppFilesHeader header;
  // Quotes keep each path one argument. The refused file is dropped from the list without spoiling
  // it: of the two named, kept.rif remains and the count is 1.
  TbxHandle h = app_files_of("\"" + decoy + "\" \"" + kept + "\"", &header);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(header.count, 1);
  TbxAppFile file;
  // The entries follow the header directly in the block. Copying the bytes out avoids relying on
  // the entry's alignment there.
  std::memcpy(&file, *h + sizeof header, sizeof file);
  EXPECT_EQ(tbxtest::text_of(file.name), "kept.rif");
  tbx_free_handle(h);
}

TEST_F(Files, FileLocationsOfMissingFilesAndLongNames) {
  make("there");
  FileLocation file_location;
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr("there"), &file_location), kTbxNoErr);
  FileLocation missing;
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr("absent"), &missing),
            kTbxFileNotFoundErr);
  // The location is filled in even though the call reports a missing file, so volume, folder and
  // name are usable after this particular error.
  EXPECT_EQ(missing.volume, volume_);
  EXPECT_EQ(uint32_t{missing.parentId}, folder_);
  EXPECT_EQ(tbxtest::text_of(missing.name), "absent");

  // 63 characters is the longest name accepted, with the length in byte 0. At 64 the call fails
  // and leaves the location alone, which the marker value 99 shows.
  std::string name63(63, 'a'), name64(64, 'a');
  make(name63);
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr(name63), &file_location), kTbxNoErr);
  EXPECT_EQ(file_location.name[0], 63);
  FileLocation untouched;
  untouched.volume = 99;
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr(name64), &untouched),
            kTbxBadNameErr);
  EXPECT_EQ(untouched.volume, 99);
  // The long name is refused even when such a file really exists, so the limit belongs to the
  // location and not to the disk.
  make(name64);
  EXPECT_EQ(tbx_path_to_file_location((dir_ + "/" + name64).c_str(), &untouched, nullptr),
            kTbxBadNameErr);
  // A name is one component: it never reaches another folder.
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr("../there"), &file_location),
            kTbxBadNameErr);
  EXPECT_EQ(tbx_make_file_spec_in_folder(volume_, folder_, PStr(".."), &file_location), kTbxBadNameErr);
}

TEST_F(Files, DataForkReadWriteAndEndOfFile) {
  ASSERT_EQ(tbx_create_file(volume_, folder_, PStr("data.bin"), fourcc("QQZZ"), fourcc("EPSF")),
            kTbxNoErr);
  // The name alone decides a duplicate; the differing type and creator, both 0, do not matter.
  EXPECT_EQ(tbx_create_file(volume_, folder_, PStr("data.bin"), 0, 0), kTbxDuplicateNameErr);
  int16_t ref = open("data.bin", kTbxPermReadWrite);
  ASSERT_GT(ref, 0);
  int32_t count = 6;
  ASSERT_EQ(tbx_write_file(ref, &count, "abcdef"), kTbxNoErr);
  EXPECT_EQ(count, 6);
  // Moves the end from 6 to 10. The four added bytes are checked through the reader further down.
  ASSERT_EQ(tbx_set_eof(ref, 10), kTbxNoErr);  // grows with zeros
  int32_t eof = 0;
  ASSERT_EQ(tbx_get_eof(ref, &eof), kTbxNoErr);
  EXPECT_EQ(eof, 10);
  // A second open for writing fails but still hands back the reference already open, so a caller
  // must not take a nonzero reference as success or close it as its own.
  int16_t second = 0;
  EXPECT_EQ(tbx_open_file(volume_, folder_, PStr("data.bin"), kTbxPermReadWrite, &second),
            kTbxOpenForWriteErr);
  EXPECT_EQ(second, ref);
  EXPECT_EQ(tbx_delete_file(volume_, folder_, PStr("data.bin")), kTbxFileBusyErr);
  ASSERT_EQ(tbx_close_file(ref), kTbxNoErr);
  EXPECT_EQ(tbx_close_file(ref), kTbxRefNumErr);
  // The closed reference is refused before the null buffer matters.
  EXPECT_EQ(tbx_read_file(ref, &count, nullptr), kTbxRefNumErr);

  int16_t reader = open("data.bin", kTbxPermRead);
  char buffer[16] = {};
  count = 16;
  EXPECT_EQ(tbx_read_file(reader, &count, buffer), kTbxEofErr);  // what was there, and the end
  EXPECT_EQ(count, 10);
  // Both strings are built with an explicit length, because the zero bytes would otherwise end the
  // literal after "abcdef".
  EXPECT_EQ(std::string(buffer, 10), std::string("abcdef\0\0\0\0", 10));
  count = 1;
  // A reference opened for reading can neither write nor move the end, not even to cut the file to
  // nothing.
  EXPECT_EQ(tbx_write_file(reader, &count, "z"), kTbxWritePermissionErr);
  EXPECT_EQ(tbx_set_eof(reader, 0), kTbxWritePermissionErr);
  tbx_close_file(reader);

  int16_t missing = 0;
  EXPECT_EQ(tbx_open_data_fork(volume_, folder_, PStr("nope"), kTbxPermRead, &missing),
            kTbxFileNotFoundErr);
  EXPECT_EQ(tbx_delete_file(volume_, folder_, PStr("data.bin")), kTbxNoErr);
  EXPECT_EQ(tbx_delete_file(volume_, folder_, PStr("data.bin")), kTbxFileNotFoundErr);
}

// Covers three fates of an open file: untouched, replaced by a rename, and unlinked. The question
// is whether the name still leads to the very file that was opened.
TEST_F(Files, AnOpenFileIsStillNamedUntilItIsDeletedOrReplacedOutside) {
  make("kept.bin", "kept");
  make("replaced.bin", "old");
  make("deleted.bin", "gone");
  const int16_t kept = open("kept.bin", kTbxPermSharedReadWrite);
  const int16_t replaced = open("replaced.bin", kTbxPermSharedReadWrite);
  const int16_t deleted = open("deleted.bin", kTbxPermRead);
  int32_t count = 4;
  ASSERT_EQ(tbx_write_file(kept, &count, "more"), kTbxNoErr);  // our own writes change nothing
  EXPECT_TRUE(tbx_open_file_still_named(kept));
  EXPECT_TRUE(tbx_open_file_still_named(replaced));

  // Another program's save: a new file renamed over the old one, of the same length.
  make("replaced.new", "new");
  // The rename puts a different file under the old name, while an already open descriptor keeps
  // the old one. With equal lengths, size cannot reveal the change.
  ASSERT_EQ(std::rename((dir_ + "/replaced.new").c_str(), (dir_ + "/replaced.bin").c_str()), 0);
  ASSERT_EQ(unlink((dir_ + "/deleted.bin").c_str()), 0);
  EXPECT_TRUE(tbx_open_file_still_named(kept));
  EXPECT_FALSE(tbx_open_file_still_named(replaced));
  EXPECT_FALSE(tbx_open_file_still_named(deleted));
  // Name and contents are the same as before, so neither may be used to decide that the old file
  // is back.
  make("deleted.bin", "gone");  // a new file under the old name is another file still
  EXPECT_FALSE(tbx_open_file_still_named(deleted));
  for (int16_t ref : {kept, replaced, deleted}) tbx_close_file(ref);
  EXPECT_FALSE(tbx_open_file_still_named(kept));  // a closed reference names nothing
}

// One block is carried through reads, a write, an end-of-file query and closes, so fields such as
// positionMode keep their values from step to step.
TEST_F(Files, ParameterBlocksCompleteAndSetTheResultWord) {
  make("pb.bin", "0123456789");
  TbxFileParamBlock pb;
  pb.refNum = open("pb.bin", kTbxPermReadWrite);
  // Set beforehand so that a call which forgets to store its result is noticed. Even with true as
  // second argument, the call has finished by the time it returns.
  pb.result = kTbxPbInProgress;
  char buffer[8] = {};
  pb.buffer = buffer;
  pb.requestCount = 4;
  pb.positionMode = kTbxFsFromStart;
  pb.positionOffset = 3;
  EXPECT_EQ(tbx_pb_read(&pb, true), kTbxNoErr);
  EXPECT_EQ(pb.result, kTbxNoErr);
  EXPECT_EQ(pb.actualCount, 4);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  // The offset moves on by what was read: 3 + 4 = 7. It has to be set again before the next
  // transfer from another place.
  EXPECT_EQ(pb.positionOffset, 7);

  pb.result = kTbxPbInProgress;
  pb.buffer = const_cast<char*>("AB");
  pb.requestCount = 2;
  // Two bytes written at 9 in a file of 10 replace the last one and add one, so the end moves to
  // 11.
  pb.positionOffset = 9;
  EXPECT_EQ(tbx_pb_write(&pb, true), kTbxNoErr);
  EXPECT_EQ(pb.result, kTbxNoErr);
  EXPECT_EQ(tbx_pb_get_eof(&pb), kTbxNoErr);
  EXPECT_EQ(pb.endOfFile, 11);

  pb.buffer = buffer;
  pb.requestCount = 8;
  pb.positionOffset = 8;
  EXPECT_EQ(tbx_pb_read(&pb), kTbxEofErr);
  EXPECT_EQ(pb.result, kTbxEofErr);
  // From 8 with the end at 11 there are 3 of the 8 bytes to read. The short read reports the end
  // of the file and still delivers them.
  EXPECT_EQ(pb.actualCount, 3);
  // A start before the beginning of the file is a position error rather than being moved to 0.
  pb.positionOffset = -1;
  EXPECT_EQ(tbx_pb_read(&pb), kTbxPositionErr);

  TbxFcbInfoBlock fcb;
  unsigned char name[64] = {};
  fcb.refNum = pb.refNum;
  fcb.name = name;
  ASSERT_EQ(tbx_pb_get_fcb_info(&fcb), kTbxNoErr);
  EXPECT_EQ(fcb.volume, volume_);
  EXPECT_EQ(fcb.parentId, folder_);
  EXPECT_EQ(tbxtest::text_of(name), "pb.bin");
  EXPECT_EQ(fcb.endOfFile, 11);

  EXPECT_EQ(tbx_pb_close(&pb), kTbxNoErr);
  EXPECT_EQ(tbx_pb_close(&pb), kTbxRefNumErr);
  EXPECT_EQ(pb.result, kTbxRefNumErr);
  fcb.refNum = pb.refNum;
  EXPECT_EQ(tbx_pb_get_fcb_info(&fcb), kTbxRefNumErr);
}

// Resource files and data files draw on one set of reference numbers, so the lookups below take
// either kind.
TEST_F(Files, ResourceFilesShareTheReferenceNumbers) {
  tbx_create_resource_file(volume_, folder_, PStr("res.rsr"), fourcc("VOV1"), fourcc("KWPP"), -1);
  int16_t res = tbx_open_resource_file(volume_, folder_, PStr("res.rsr"), kTbxPermRead);
  ASSERT_GT(res, 0);
  make("data.txt", "x");
  int16_t data = open("data.txt", kTbxPermRead);
  // Both files are open at this moment, which is what makes differing numbers a requirement.
  EXPECT_NE(data, res);
  TbxFcbInfoBlock fcb;
  fcb.refNum = res;
  ASSERT_EQ(tbx_pb_get_fcb_info(&fcb), kTbxNoErr);
  EXPECT_EQ(fcb.volume, volume_);
  EXPECT_EQ(fcb.parentId, folder_);
  int16_t v;
  uint32_t f;
  ASSERT_EQ(tbx_get_open_file_location(res, &v, &f), kTbxNoErr);
  EXPECT_EQ(f, folder_);
  // An open resource file blocks deletion just as an open data file does. It stays open until
  // TearDown.
  EXPECT_EQ(tbx_delete_file(volume_, folder_, PStr("res.rsr")), kTbxFileBusyErr);
  tbx_close_file(data);
}

TEST_F(Files, TypeAndCreatorAreKeptWithTheFile) {
  make("probe");
  // Tries an attribute on a scratch file first, since type and creator would not survive on a file
  // system without them; the test is then skipped rather than failed.
  if (setxattr((dir_ + "/probe").c_str(), "user.probe", "1", 1, 0) != 0)
    GTEST_SKIP() << "the file system keeps no extended attributes";
  // The creator is passed before the type, the reverse of how they are checked below.
  ASSERT_EQ(tbx_create_file(volume_, folder_, PStr("lib.kwl"), fourcc("VOV1"), fourcc("KWLB")),
            kTbxNoErr);
  TbxFileInfo info;
  ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr("lib.kwl"), &info), kTbxNoErr);
  EXPECT_EQ(info.type, fourcc("KWLB"));
  EXPECT_EQ(info.creator, fourcc("VOV1"));
  info.type = fourcc("TEXT");
  FileLocation file_location;
  ASSERT_EQ(tbx_make_fsspec(volume_, folder_, PStr("lib.kwl"), &file_location), kTbxNoErr);
  // Writes the changed type through a location and reads it back through a parameter block, so
  // both routes must see the same stored record.
  ASSERT_EQ(tbx_set_file_info(&file_location, &info), kTbxNoErr);
  TbxFileParamBlock pb;
  pb.volume = volume_;
  pb.folderId = folder_;
  PStr name("lib.kwl");
  pb.name = name;
  ASSERT_EQ(tbx_pb_get_file_info(&pb), kTbxNoErr);
  EXPECT_EQ(pb.fileInfo.type, fourcc("TEXT"));
  EXPECT_EQ(tbx_get_file_info(volume_, folder_, PStr("none"), &info), kTbxFileNotFoundErr);
}

// A library copied without the file system's record of its type (a plain copy, a download)
// still says what it is: its resource header records type and creator.
TEST_F(Files, AResourceFileCopiedWithoutItsRecordIsKnownByItsHeader) {
  tbx_create_resource_file(volume_, folder_, PStr("Copied Weaves"), fourcc("VOV1"), fourcc("KWWZ"), -1);
  const std::string path = dir_ + "/Copied Weaves";
  // The result is ignored on purpose of the check: where no attribute was stored there is nothing
  // to remove, and the header must supply the answer either way.
  removexattr(path.c_str(), "user.brisal.finfo");
  TbxFileInfo info;
  ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr("Copied Weaves"), &info), kTbxNoErr);
  EXPECT_EQ(info.type, fourcc("KWWZ"));
  EXPECT_EQ(info.creator, fourcc("VOV1"));
  uint32_t type = 0;
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};
  ASSERT_EQ(tbx_path_to_typed_file_location(path.c_str(), &type, &volume, &folder, name), kTbxNoErr);
  EXPECT_EQ(type, fourcc("KWWZ"));
  // A file with neither record nor resource header is no error; its type is simply 0.
  make("notes", "plain text, no resource file");
  ASSERT_EQ(tbx_get_file_info(volume_, folder_, PStr("notes"), &info), kTbxNoErr);
  EXPECT_EQ(info.type, 0u);
}

// A folder kind and where it must lie, given as the part after the test sandbox's path.
struct Special {
  uint32_t type;
  const char* below_sandbox;
};

void PrintTo(const Special& s, std::ostream* os) { *os << s.below_sandbox; }

class SpecialFolders : public Files, public ::testing::WithParamInterface<Special> {};

TEST_P(SpecialFolders, LieUnderTheTestsHome) {
  std::string expected = tbxtest::sandbox() + GetParam().below_sandbox;
  // Removes what an earlier run or test left, so the lookup without creation below really starts
  // from a missing folder.
  tbxtest::remove_tree(expected);
  int16_t volume;
  uint32_t folder;
  // The temporary folder is exempt from the expectation that a lookup without creation fails.
  if (GetParam().type != kTbxTemporaryFolder) {
    EXPECT_EQ(tbx_find_special_folder(kTbxUserDomain, GetParam().type, false, &volume, &folder),
              kTbxFileNotFoundErr);
  }
  TbxFileRef ref;
  ASSERT_EQ(tbx_find_folder(kTbxUserDomain, GetParam().type, true, &ref), kTbxNoErr);
  EXPECT_EQ(std::string(ref.path), expected);
  struct stat st;
  EXPECT_EQ(stat(expected.c_str(), &st), 0);
  // The second call asks through another domain and answers with volume and id; turned back into a
  // path, that must be the same folder.
  ASSERT_EQ(tbx_find_special_folder(kTbxOnSystemDisk, GetParam().type, true, &volume, &folder),
            kTbxNoErr);
  char path[1024];
  ASSERT_EQ(tbx_folder_path(folder, volume, path, sizeof path), kTbxNoErr);
  EXPECT_EQ(std::string(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Types, SpecialFolders,
                         ::testing::Values(Special{kTbxDocumentsFolder, "/home/Documents"},
                                           Special{kTbxAppSupportFolder, "/data"},
                                           Special{kTbxPreferencesFolder, "/config"},
                                           Special{kTbxTemporaryFolder,
                                                   "/cache/Vantyr/Brisal/11.0"}));

TEST_F(Files, SpecialFolderVariablesAndUnknownKinds) {
  std::string docs = dir_ + "/MyDocs";
  mkdir(docs.c_str(), 0700);
  // The variable takes the place of the usual documents folder. It is removed again before the
  // path is checked, and EXPECT_EQ does not leave the test, so the removal is reached even on a
  // failure.
  setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  TbxFileRef ref;
  EXPECT_EQ(tbx_find_folder(kTbxUserDomain, kTbxDocumentsFolder, false, &ref), kTbxNoErr);
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(std::string(ref.path), docs);
  // Permission to create does not help a kind that is unknown, and an unknown domain is a
  // parameter error instead.
  EXPECT_EQ(tbx_find_folder(kTbxUserDomain, fourcc("zzzz"), true, &ref), kTbxFileNotFoundErr);
  EXPECT_EQ(tbx_find_folder(5, kTbxDocumentsFolder, true, &ref), kTbxParamErr);
}

TEST_F(Files, DefaultAndCurrentFolders) {
  char name[256];
  int16_t volume;
  uint32_t folder;
  // The volume and id are kept to put this default back later. As text, the default folder ends in
  // a slash, unlike the current folder further down.
  ASSERT_EQ(tbx_get_default_volume(name, &volume, &folder), kTbxNoErr);
  EXPECT_EQ(std::string(name), tbxtest::sandbox() + "/cache/Vantyr/Brisal/11.0/");
  ASSERT_EQ(tbx_set_default_folder(dir_.c_str(), 0, 0), kTbxNoErr);
  make("here.txt");
  FileLocation file_location;
  EXPECT_EQ(tbx_make_file_spec_in_folder(0, 0, PStr("here.txt"), &file_location),
            kTbxNoErr);  // 0, 0: the default
  EXPECT_EQ(uint32_t{file_location.parentId}, folder_);
  // Restores the earlier default by volume and id, the other form the call takes when its path is
  // null.
  ASSERT_EQ(tbx_set_default_folder(nullptr, volume, folder), kTbxNoErr);
  EXPECT_EQ(tbx_set_default_folder((dir_ + "/nowhere").c_str(), 0, 0), kTbxFolderNotFoundErr);

  // Setting the current folder also updates the folder the dialogs use. With volume_ at -3 the
  // global holds 3, so code reading it must negate it again.
  ASSERT_EQ(tbx_set_current_folder(dir_.c_str()), kTbxNoErr);
  EXPECT_EQ(*tbxtest::test_globals().dialogFolderVolume,
            -volume_);  // the dialogs' folder, negated volume
  EXPECT_EQ(*tbxtest::test_globals().dialogFolderId, folder_);
  char current[1024];
  ASSERT_EQ(tbx_get_current_folder(current, sizeof current), kTbxNoErr);
  EXPECT_EQ(std::string(current), dir_);
  EXPECT_EQ(tbx_set_current_folder((dir_ + "/here.txt").c_str()), kTbxFolderNotFoundErr);
}

TEST_F(Files, DroppedAndCommandLineFilesResolveToTheirFolders) {
  std::string path = make("my picture.rif", "x");
  TbxFileReply reply;
  ASSERT_EQ(tbx_resolve_path(path.c_str(), &reply), kTbxNoErr);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "my picture.rif");
  int16_t volume;
  uint32_t folder;
  // The reply names the folder by a working folder number, which has to be resolved to get the
  // folder id.
  ASSERT_EQ(tbx_get_open_file_location(reply.workingFolder, &volume, &folder), kTbxNoErr);
  EXPECT_EQ(folder, folder_);
  EXPECT_EQ(tbx_resolve_path((dir_ + "/absent").c_str(), &reply), kTbxFileNotFoundErr);
  EXPECT_EQ(reply.good, 0);

  TbxAppFilesHeader header;
  // Mixes a quoted path with a space, the print switch, a missing file and an unknown option. One
  // file is left in the list, and -p changes the message although it comes after the file.
  TbxHandle h = app_files_of("\"" + path + "\" -p " + dir_ + "/absent -geometry", &header);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(header.message, kTbxAppFilesPrint);
  ASSERT_EQ(header.count, 1);
  // The block is exactly the header plus one entry, so nothing is reserved for the arguments that
  // were dropped.
  ASSERT_EQ(tbx_get_handle_size(h), static_cast<int32_t>(sizeof header + sizeof(TbxAppFile)));
  TbxAppFile file;
  std::memcpy(&file, *h + sizeof header, sizeof file);
  EXPECT_EQ(tbxtest::text_of(file.name), "my picture.rif");
  ASSERT_EQ(tbx_get_open_file_location(file.workingFolder, &volume, &folder), kTbxNoErr);
  EXPECT_EQ(folder, folder_);
  tbx_free_handle(h);

  // app_files_of cleared the command line, so this call sees none. It still returns a block, with
  // no files and the open message, so the earlier print request does not linger.
  h = tbx_get_app_files();
  std::memcpy(&header, *h, sizeof header);
  EXPECT_EQ(header.count, 0);
  EXPECT_EQ(header.message, kTbxAppFilesOpen);
  tbx_free_handle(h);
}

TEST_F(Files, FolderEntriesByIndex) {
  // Created out of order on purpose of the listing, which must come back sorted by name.
  make("b.txt", "bb");
  make("a.txt", "a");
  mkdir((dir_ + "/c").c_str(), 0700);
  TbxCatalogEntryBlock pb;
  unsigned char name[256];
  pb.volume = volume_;
  pb.folderId = folder_;
  pb.name = name;
  std::string seen;
  // Counts from 1 until the first error, the way a caller walks a folder of unknown size. Three
  // entries succeed and the fourth call fails, so the index stops at 4.
  for (pb.index = 1; tbx_pb_get_catalog_entry(&pb) == kTbxNoErr; ++pb.index)
    seen += tbxtest::text_of(name) + ((pb.nodeFlags & kTbxNodeIsFolder) ? "/ " : " ");
  EXPECT_EQ(seen, "a.txt b.txt c/ ");
  EXPECT_EQ(pb.index, 4);
  EXPECT_EQ(pb.result, kTbxFileNotFoundErr);
  // An index can be asked for directly after the walk has ended: 2 is b.txt, with its 2 bytes.
  pb.index = 2;
  ASSERT_EQ(tbx_pb_get_catalog_entry(&pb), kTbxNoErr);
  EXPECT_EQ(pb.dataSize, 2u);
  // Index 0 lies before the first entry and is a parameter error, not the end of the list.
  pb.index = 0;
  EXPECT_EQ(tbx_pb_get_catalog_entry(&pb), kTbxParamErr);
}

TEST_F(Files, VolumeInformation) {
  TbxVolumeInfoBlock pb;
  unsigned char name[256] = {};
  pb.volume = volume_;
  pb.name = name;
  ASSERT_EQ(tbx_pb_get_volume_info(&pb), kTbxNoErr);
  EXPECT_EQ(pb.attributes & kTbxVolumeLocked, 0);
  EXPECT_GT(pb.freeBytes, 0u);
  EXPECT_EQ(pb.writableBytes, pb.freeBytes);
  EXPECT_EQ(tbxtest::text_of(name), "/");
  EXPECT_EQ(tbx_pb_flush_volume(&pb), kTbxNoErr);
  // No drive has this number; the failure shows in the return value and in result.
  pb.volume = 12;
  EXPECT_EQ(tbx_pb_get_volume_info(&pb), kTbxNoSuchVolumeErr);
  EXPECT_EQ(pb.result, kTbxNoSuchVolumeErr);
}

}  // namespace
