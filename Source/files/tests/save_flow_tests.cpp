// Saving a document: the temporary name beside the target, the backup, Iterative Save's names,
// and every way a save can fail (no room, a folder that refuses the file, a disk that fills up
// half-way, a flush or rename that fails) ending with the message and the earlier file exactly as
// it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "app/files/file_system_calls.h"
#include "app/files/preferences.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "document/tree/document_changes.h"
#include "document/tree/DocFileInfo.h"
#include "effects/impasto_surface.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/native/native_reader.h"
#include "files/save_flow.h"
#include "files/tests/files_fixture.h"
#include "selection/mask_channels.h"
#include "kernel_files.h"
#include "tbx_dialog_answers.h"
#include "tbx_stdfile.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "win32_user.h"

namespace {

using filestest::DocumentFilesTest;

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != ".." && n != "alerts.txt") names.insert(n);
    }
    closedir(d);
  }
  return names;
}

// The injected failures: the write that fails (counted from 1 after arming) and the calls that
// always fail.
struct Faults {
  int writes_before_full = -1;  // -1: no write fails
  bool fail_fsync = false;
  bool fail_rename = false;
  bool fail_link = false;  // the file system makes no second link to a file (the backup is copied)
  int rename_error = EIO;
  bool refuse_backup_names = false;  // no backup name, numbered or not, takes the earlier file
  bool refuse_create = false;
  std::string refusing_folder;  // refuses only new files below it when set
  uint64_t free_bytes = UINT64_MAX;
  bool fail_tile_reads = false;  // the tile engine's temp file cannot give a paged-out tile back
  std::string full_folder;       // files opened below it find the disk full when written
};
Faults g_faults;
std::set<int> g_full_files;  // what was opened below full_folder

BOOL faulty_tile_read(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD done, LPOVERLAPPED overlapped) {
  if (g_faults.fail_tile_reads) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return RIP::default_system_calls().read_file(file, buffer, bytes, done, overlapped);
}

// Sends every tile of the document's colour plane to the tile engine's temp file, so that the
// writer has to read them back.
void page_out_colour(canvas* c) {
  IPictureDatabase* db = c->plane_database(plane_colour);
  for (int32_t i = 0; i < db->x_tiles * db->y_tiles; ++i)
    if (ITile* t = db->GetTileControl(i)->resident_tile) { ASSERT_TRUE(ITileManager::instance().flush_tile(t, true)); }
}

ssize_t faulty_write(int fd, const void* data, size_t count) {
  if (g_faults.writes_before_full == 0 || g_full_files.count(fd)) {
    errno = ENOSPC;
    return -1;
  }
  if (g_faults.writes_before_full > 0) --g_faults.writes_before_full;
  return default_file_system_calls().write(fd, data, count);
}
int faulty_fsync(int fd) {
  if (g_faults.fail_fsync) {
    errno = EIO;
    return -1;
  }
  return default_file_system_calls().fsync(fd);
}
int faulty_rename(const char* from, const char* to) {
  // Only the last step fails: the finished temporary file cannot take the document's name.
  const std::string target = to;
  if (g_faults.fail_rename && target.size() >= 12 && target.compare(target.size() - 12, 12, "/picture.rif") == 0) {
    errno = g_faults.rename_error;
    return -1;
  }
  const size_t name_at = target.rfind('/') + 1;
  if (g_faults.refuse_backup_names && target.compare(name_at, 14, "picture_backup") == 0 &&
      target.size() > 4 && target.compare(target.size() - 4, 4, ".rif") == 0) {
    errno = EISDIR;
    return -1;
  }
  return default_file_system_calls().rename(from, to);
}
int faulty_link(const char* from, const char* to) {
  if (g_faults.fail_link) {
    errno = EPERM;
    return -1;
  }
  return default_file_system_calls().link(from, to);
}
int faulty_open(const char* path, int flags, mode_t mode) {
  const bool in_refusing = g_faults.refusing_folder.empty() || std::string(path).rfind(g_faults.refusing_folder, 0) == 0;
  if (g_faults.refuse_create && in_refusing && (flags & O_CREAT)) {
    errno = EACCES;
    return -1;
  }
  const int fd = default_file_system_calls().open(path, flags, mode);
  if (fd >= 0 && !g_faults.full_folder.empty() && std::string(path).rfind(g_faults.full_folder, 0) == 0)
    g_full_files.insert(fd);
  else
    g_full_files.erase(fd);
  return fd;
}
int faulty_statvfs(const char* path, struct statvfs* out) {
  const int r = default_file_system_calls().statvfs(path, out);
  if (r == 0 && g_faults.free_bytes != UINT64_MAX) {
    out->f_frsize = 1;
    out->f_bavail = g_faults.free_bytes;
  }
  return r;
}

class SaveFlow : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    g_faults = Faults{};
    g_full_files.clear();
    FileSystemCalls& calls = file_system_calls();
    calls.write = faulty_write;
    calls.fsync = faulty_fsync;
    calls.rename = faulty_rename;
    calls.link = faulty_link;
    calls.open = faulty_open;
    calls.statvfs = faulty_statvfs;
    RIP::system_calls().read_file = faulty_tile_read;
  }
  void TearDown() override {
    file_system_calls() = default_file_system_calls();
    RIP::system_calls() = RIP::default_system_calls();
    if (doc) release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  canvas* new_document(const std::string& name, uint32_t seed = 1) {
    canvas* c = make_canvas(40, 60, folder + "/" + name, seed);
    c->file_info->SetType(kDocFileNative);
    c->has_file = 1;
    return c;
  }
  // The document as it stands, saved without a dialog.
  int16_t save(canvas* c, bool keep_backup = false) { return save_document(c, 1, false, keep_backup, false); }
  // In an emptied folder, a first document saved, then a second one saved under its name with
  // the run ending where the armed hooks end it; the folder is then put back as the run left it,
  // as the next start finds it. The earlier file's contents and the new file's.
  struct CutOffSave {
    std::string earlier, whole;
  };
  CutOffSave save_cut_off(bool keep_backup);
  std::vector<uint32_t> pixels_in_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    canvas* back = read_native_document(in, TQZStringUTF8(path), false, true, false, false, false, false, true);
    EXPECT_NE(back, nullptr) << path;
    if (!back) return {};
    std::vector<uint32_t> pixels = pixels_of(back);
    release_cruiser(back);
    return pixels;
  }
  canvas* doc = nullptr;
};

TEST_F(SaveFlow, ASaveWritesTheFileUnderItsNameAndLeavesNothingElse) {
  doc = new_document("picture.rif");
  ASSERT_EQ(save(doc), kSaveWritten);
  EXPECT_EQ(doc->file_name, "picture.rif");
  EXPECT_TRUE(doc->export_name.empty());
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif"}));
  EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
}

TEST_F(SaveFlow, ReplacingAFileKeepsTheOldOneAsTheBackupWhenAsked) {
  doc = new_document("picture.rif", 1);
  ASSERT_EQ(save(doc), kSaveWritten);
  const std::string first = contents_of(folder + "/picture.rif");
  release_cruiser(doc);
  doc = new_document("picture.rif", 2);
  ASSERT_EQ(save(doc, true), kSaveWritten);
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif", "picture_backup.rif"}));
  EXPECT_TRUE(contents_of(folder + "/picture_backup.rif") == first);
  EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
  // Without the backup the old file is simply replaced.
  release_cruiser(doc);
  doc = new_document("picture.rif", 3);
  ASSERT_EQ(save(doc, false), kSaveWritten);
  EXPECT_TRUE(contents_of(folder + "/picture_backup.rif") == first);
  EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
}

// A document opened through a symbolic link (to a picture kept in another folder) saves through
// it: the link stays a link, the file it leads to gets the new contents with its backup beside it,
// and the document still names the link.
TEST_F(SaveFlow, ASaveThroughASymbolicLinkWritesTheLinkedFileAndKeepsTheLink) {
  std::filesystem::create_directories(folder + "/kept");
  const std::string linked = folder + "/kept/real.rif";
  tbxtest::write_file(linked, "earlier contents");
  std::filesystem::create_symlink("kept/real.rif", folder + "/picture.rif");
  doc = new_document("picture.rif", 5);
  ASSERT_EQ(save(doc, true), kSaveWritten);
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/picture.rif"));
  EXPECT_EQ(std::filesystem::read_symlink(folder + "/picture.rif"), "kept/real.rif");
  EXPECT_EQ(pixels_in_file(linked), pixels_of(doc));
  EXPECT_EQ(contents_of(folder + "/kept/real_backup.rif"), "earlier contents");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"kept", "picture.rif"}));
  EXPECT_EQ(names_in(folder + "/kept"), (std::set<std::string>{"real.rif", "real_backup.rif"}));
  EXPECT_EQ(doc->full_path(), folder + "/picture.rif");
}

// Where the file system makes no second link to the earlier file, the backup is a copy of it,
// whatever its size: an empty earlier file is kept as an empty backup and the save goes through.
TEST_F(SaveFlow, TheBackupIsACopyWhereTheFileCannotBeLinked) {
  for (const std::string& earlier : {std::string("earlier contents"), std::string()}) {
    SCOPED_TRACE(earlier.size());
    if (doc) release_cruiser(doc);
    for (const std::string& n : names_in(folder)) std::remove((folder + "/" + n).c_str());
    tbxtest::write_file(folder + "/picture.rif", earlier);
    doc = new_document("picture.rif", 4);
    g_faults.fail_link = true;
    alerts->clear();
    alerts->answer({1});  // a failure's message would wait for it
    EXPECT_EQ(save(doc, true), kSaveWritten);
    g_faults = Faults{};
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif", "picture_backup.rif"}));
    EXPECT_TRUE(contents_of(folder + "/picture_backup.rif") == earlier);
    EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
  }
}

// An older backup goes only once the save that replaces it has gone through: a save that fails
// at its last step keeps it (whether the earlier file was linked or copied aside), one that goes
// through puts the file it replaced in its place, and an older backup that cannot be replaced
// (here a folder of that name) leaves the file to the next free name.
TEST_F(SaveFlow, AnOlderBackupIsReplacedOnlyByASaveThatGoesThrough) {
  doc = new_document("picture.rif", 1);
  ASSERT_EQ(save(doc), kSaveWritten);
  const std::string earlier = contents_of(folder + "/picture.rif");
  const std::string backup = folder + "/picture_backup.rif";
  tbxtest::write_file(backup, "older backup");
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked" : "copied");
    release_cruiser(doc);
    doc = new_document("picture.rif", 2);
    g_faults.fail_rename = true;
    g_faults.fail_link = !linked;
    alerts->clear();
    alerts->answer({1});
    EXPECT_NE(save(doc, true), kSaveWritten);
    g_faults = Faults{};
    EXPECT_EQ(contents_of(backup), "older backup");
    EXPECT_TRUE(contents_of(folder + "/picture.rif") == earlier);
    std::set<std::string> left = names_in(folder);
    left.erase("picture.rif");
    left.erase("picture_backup.rif");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left.begin()->find("_saving_"), std::string::npos) << *left.begin();
    std::remove((folder + "/" + *left.begin()).c_str());
  }
  ASSERT_EQ(save(doc, true), kSaveWritten);
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif", "picture_backup.rif"}));
  EXPECT_TRUE(contents_of(backup) == earlier);
  // The backup name taken by what cannot be replaced.
  const std::string second = contents_of(folder + "/picture.rif");
  std::remove(backup.c_str());
  ASSERT_TRUE(std::filesystem::create_directories(backup + "/inside"));
  release_cruiser(doc);
  doc = new_document("picture.rif", 3);
  ASSERT_EQ(save(doc, true), kSaveWritten);
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif", "picture_backup.rif", "picture_backup_001.rif"}));
  EXPECT_TRUE(contents_of(folder + "/picture_backup_001.rif") == second);
  EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
  std::filesystem::remove_all(backup);
}

// Keeping a backup that no backup name takes (each one, numbered or not, refuses the earlier
// file), the save fails as a refused replacement does: its message says why, the earlier file
// keeps the document's name byte for byte, the new contents wait under the temporary name and the
// document stays unsaved. An earlier file that a save cut off before left under its pending name
// is the artist's only copy of it: while no backup name takes it, it stays and the save fails.
TEST_F(SaveFlow, ASaveWhoseBackupNoNameTakesFailsAndKeepsTheEarlierFile) {
  doc = new_document("picture.rif", 1);
  ASSERT_EQ(save(doc), kSaveWritten);
  const std::string earlier = contents_of(folder + "/picture.rif");
  const std::string pending = folder + "/picture_backup.rif.part";
  const uint8_t backup_preference = preference_record().create_backup_on_save;
  preference_record().create_backup_on_save = 1;
  for (const bool cut_off_before : {false, true}) {
    SCOPED_TRACE(cut_off_before ? "an earlier file waiting from a cut-off save" : "plain");
    if (cut_off_before) tbxtest::write_file(pending, "cut-off save's earlier file");
    release_cruiser(doc);
    doc = new_document("picture.rif", 2);
    set_document_changed(doc->document_changed, true);
    g_faults.refuse_backup_names = true;
    alerts->clear();
    alerts->answer({1});
    tbxtest_push_file_answer(2, "");  // the Save As that follows a failed Save, cancelled
    EXPECT_FALSE(save_or_save_as(doc, false, 1, false));
    g_faults = Faults{};
    EXPECT_EQ(tbxtest_pending_answers(), 0u) << "Save As came after the failure";
    EXPECT_EQ(alerts->messages(), std::vector<int16_t>{0});
    EXPECT_TRUE(contents_of(folder + "/picture.rif") == earlier);
    EXPECT_EQ(doc->file_name, "picture.rif");
    EXPECT_TRUE(doc->document_changed.changed);
    std::set<std::string> left = names_in(folder);
    left.erase("picture.rif");
    if (cut_off_before) {
      EXPECT_EQ(contents_of(pending), "cut-off save's earlier file");
      left.erase("picture_backup.rif.part");
    }
    ASSERT_EQ(left.size(), 1u) << "only the temporary file beside it";
    const std::string kept = *left.begin();
    EXPECT_NE(kept.find("_saving_"), std::string::npos) << kept;
    EXPECT_EQ(pixels_in_file(folder + "/" + kept), pixels_of(doc));
    std::string message;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (d.kind == "alert") message = d.text;
    EXPECT_NE(message.find("earlier file on the disk is unchanged"), std::string::npos) << message;
    EXPECT_NE(message.find("No backup of it could be made"), std::string::npos) << message;
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    std::remove((folder + "/" + kept).c_str());
    tbxtest_clear_answers();
  }
  preference_record().create_backup_on_save = backup_preference;
  // Once the backup name takes files again, the save goes through and the earlier file is the
  // backup.
  ASSERT_EQ(save(doc, true), kSaveWritten);
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"picture.rif", "picture_backup.rif"}));
  EXPECT_TRUE(contents_of(folder + "/picture_backup.rif") == earlier);
  EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
}

TEST_F(SaveFlow, TheTemporaryNameSkipsNamesThatAreTaken) {
  doc = new_document("picture.rif");
  tbxtest::write_file(folder + "/picture_saving_001.rif", "taken");
  ASSERT_EQ(make_temp_save_name(doc), 0);
  EXPECT_EQ(doc->file_name, "picture_saving_002.rif");
  EXPECT_EQ(doc->export_name, "picture.rif");
  // A long name is cut in its middle and keeps both ends.
  doc->set_file_name(std::string(150, 'a') + "z.rif");
  ASSERT_EQ(make_temp_save_name(doc), 0);
  EXPECT_LE(doc->file_name.size(), 3u + 101u + 4u);
  EXPECT_EQ(doc->file_name.substr(0, 10), std::string(10, 'a'));
  EXPECT_NE(doc->file_name.find("..."), std::string::npos);
  EXPECT_EQ(doc->file_name.substr(doc->file_name.size() - 7), "001.rif");
}

// A save whose run ends half way (the program killed, the machine stopping): the folder as it
// stands at that moment is taken and put back once the save has gone on, as the next start would
// find it. The earlier file is untouched and nothing whole-looking stands under the temporary
// name. Cut off while writing, only the partial file is left, which the document's next save
// removes and whose name it takes, so nothing is left beside the file. Cut off once the new
// contents were whole, they are the newest work there is: the next save passes over them.
std::map<std::string, std::string> g_cut_off;  // the folder at the end of the run, by name
std::string g_cut_off_folder;
int g_writes_before_end = -1;  // the write half of which is all the run gets out; -1: none
std::string g_end_at_rename_to;  // the name whose rename ends the run, before it is made; empty: none

void take_cut_off_folder() {
  g_cut_off.clear();
  for (const std::string& n : names_in(g_cut_off_folder)) g_cut_off[n] = contents_of(g_cut_off_folder + "/" + n);
}
ssize_t write_that_ends_the_run(int fd, const void* data, size_t count) {
  if (g_writes_before_end-- == 0) {
    const ssize_t half = default_file_system_calls().write(fd, data, count / 2);
    take_cut_off_folder();
    if (half < 0) return half;
    const ssize_t rest = default_file_system_calls().write(fd, static_cast<const char*>(data) + half, count - half);
    return rest < 0 ? rest : half + rest;
  }
  return default_file_system_calls().write(fd, data, count);
}
int rename_that_ends_the_run(const char* from, const char* to) {
  const std::string target = to;
  if (!g_end_at_rename_to.empty() && target == g_cut_off_folder + "/" + g_end_at_rename_to) {
    g_end_at_rename_to.clear();
    take_cut_off_folder();
  }
  return default_file_system_calls().rename(from, to);
}

SaveFlow::CutOffSave SaveFlow::save_cut_off(bool keep_backup) {
  for (const std::string& n : names_in(folder)) std::remove((folder + "/" + n).c_str());
  if (doc) release_cruiser(doc);
  doc = new_document("picture.rif", 1);
  CutOffSave saved;
  EXPECT_EQ(save(doc), kSaveWritten);
  saved.earlier = contents_of(folder + "/picture.rif");
  release_cruiser(doc);
  doc = new_document("picture.rif", 2);
  g_cut_off_folder = folder;
  g_cut_off.clear();
  file_system_calls().write = write_that_ends_the_run;
  file_system_calls().rename = rename_that_ends_the_run;
  EXPECT_EQ(save(doc, keep_backup), kSaveWritten);
  file_system_calls().write = faulty_write;
  file_system_calls().rename = faulty_rename;
  saved.whole = contents_of(folder + "/picture.rif");
  EXPECT_FALSE(g_cut_off.empty()) << "the run ended";
  for (const std::string& n : names_in(folder)) std::remove((folder + "/" + n).c_str());
  for (const auto& [name, bytes] : g_cut_off) tbxtest::write_file(folder + "/" + name, bytes);
  return saved;
}

TEST_F(SaveFlow, ASaveCutOffHalfWayLeavesTheEarlierFileAndNothingThatLooksWhole) {
  struct Case {
    const char* when;
    int writes_before_end;
    bool end_at_final_rename;
    std::set<std::string> left;        // once the run ended
    std::set<std::string> after_next;  // once the next save went through
  } const cases[] = {
      {"while writing", 0, false, {"picture.rif", "picture_saving_001.rif.part"}, {"picture.rif"}},
      {"before the new file took the name", -1, true, {"picture.rif", "picture_saving_001.rif"},
       {"picture.rif", "picture_saving_001.rif"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    g_writes_before_end = k.writes_before_end;
    g_end_at_rename_to = k.end_at_final_rename ? "picture.rif" : "";
    const auto [earlier, whole] = save_cut_off(false);
    if (HasFatalFailure()) return;
    std::set<std::string> left;
    for (const auto& [name, bytes] : g_cut_off) left.insert(name);
    EXPECT_EQ(left, k.left);
    EXPECT_TRUE(contents_of(folder + "/picture.rif") == earlier);
    if (g_cut_off.count("picture_saving_001.rif.part")) {
      EXPECT_LT(g_cut_off["picture_saving_001.rif.part"].size(), whole.size());
    }
    const std::string cut_off_whole = g_cut_off.count("picture_saving_001.rif") ? g_cut_off["picture_saving_001.rif"] : "";
    // The document's next save.
    release_cruiser(doc);
    doc = new_document("picture.rif", 3);
    ASSERT_EQ(save(doc), kSaveWritten);
    EXPECT_EQ(names_in(folder), k.after_next);
    EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
    if (!cut_off_whole.empty()) {
      EXPECT_TRUE(contents_of(folder + "/picture_saving_001.rif") == cut_off_whole);
      EXPECT_FALSE(pixels_in_file(folder + "/picture_saving_001.rif").empty());
    }
  }
}

// A save keeping a backup cut off between its renames: the document's name holds the earlier
// file or the new one, and the earlier file is never lost. Cut off once the new contents have
// the name, the earlier file waits beside them, and the document's next save (even one keeping
// no backup) gives it the backup name that save would have; cut off before, the next save drops
// the second copy it finds of the file still in place.
TEST_F(SaveFlow, ASaveKeepingABackupCutOffBeforeItsLastRenameLosesNoFile) {
  struct Case {
    const char* when;
    const char* rename_to;  // the rename the run ends at
    bool new_file_in_place;  // once the run ended
    std::set<std::string> after_next;
  } const cases[] = {
      {"before the new file took the name", "picture.rif", false, {"picture.rif", "picture_saving_001.rif"}},
      {"before the earlier file took its backup name", "picture_backup.rif", true,
       {"picture.rif", "picture_backup.rif"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    g_writes_before_end = -1;
    g_end_at_rename_to = k.rename_to;
    const auto [earlier, whole] = save_cut_off(true);
    if (HasFatalFailure()) return;
    int earlier_copies = 0;
    for (const auto& [name, bytes] : g_cut_off) earlier_copies += bytes == earlier ? 1 : 0;
    EXPECT_TRUE(contents_of(folder + "/picture.rif") == (k.new_file_in_place ? whole : earlier));
    EXPECT_GE(earlier_copies, 1) << "the earlier file is somewhere in the folder";
    // The document's next save, keeping no backup of its own.
    release_cruiser(doc);
    doc = new_document("picture.rif", 3);
    ASSERT_EQ(save(doc), kSaveWritten);
    EXPECT_EQ(names_in(folder), k.after_next);
    EXPECT_EQ(pixels_in_file(folder + "/picture.rif"), pixels_of(doc));
    if (k.new_file_in_place) {
      EXPECT_TRUE(contents_of(folder + "/picture_backup.rif") == earlier);
    } else {
      EXPECT_TRUE(contents_of(folder + "/picture_saving_001.rif") == whole);
    }
  }
}

// Before a layered document goes to a type that cannot keep its layers the user is told what is
// lost: a merge into one picture, the pixels left out (the artwork type writes only shapes), or (a
// PNG keeping its transparency) a merge of the visible layers when there is more than one. Every
// type but PNG shares one text, so it must not promise a merge to the artwork type. Cancel leaves
// the folder as it was.
TEST_F(SaveFlow, ALayeredDocumentIsWarnedInWordsBeforeItsLayersAreMerged) {
  struct Case {
    int16_t type;
    const char* name;
    int16_t alpha;
    int visible_layers;
    const wchar_t* told;  // nullptr: saved without a question
  } const cases[] = {
      {kDocFileJpeg, "picture.jpg", 1, 1, L"merged into one picture"},
      {kDocFileTiff, "picture.tif", 1, 2, L"merged into one picture"},
      {kDocFilePng, "picture.png", 0, 1, L"merged into one picture"},
      {kDocFileArtwork, "picture.ai", 1, 2, L"leaves the pixels out"},
      {kDocFilePng, "picture.png", 1, 2, L"visible layers will be merged"},
      {kDocFilePng, "picture.png", 1, 1, nullptr},
      {kDocFilePsd, "picture.psd", 1, 2, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " alpha " + std::to_string(k.alpha) + " layers " + std::to_string(k.visible_layers));
    if (doc) release_cruiser(doc);
    doc = new_document(k.name);
    doc->file_info->SetType(k.type);
    for (int i = 0; i < k.visible_layers; ++i) {
      layer* l = add_layer(doc, ShortRect{static_cast<int16_t>(4 + i * 8), 4, static_cast<int16_t>(12 + i * 8), 20},
                           static_cast<uint32_t>(5 + i), "layer " + std::to_string(i));
      ASSERT_NE(l, nullptr);
      doc->append_child(l);
    }
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDCANCEL);
    const int16_t result = save_document(doc, k.alpha, true, false, true);
    const auto boxes = plat::message_box_answers().shown();
    if (!k.told) {
      EXPECT_EQ(result, kSaveWritten);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(result, kSaveWarningRefused);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(k.told), std::wstring::npos) << boxes[0].text;
      EXPECT_TRUE(names_in(folder).empty());
    }
    for (const std::string& n : names_in(folder)) std::remove((folder + "/" + n).c_str());
  }
  plat::message_box_answers().clear();
}

// Impasto relief lives only in the native file: before a document whose canvas or layer carries
// painted depth goes to another type (PSD, which keeps the layers, included) the user is told that
// the paint goes flat, and Cancel writes nothing. A depth plane that was made but never painted,
// and the native type, save without a question.
TEST_F(SaveFlow, PaintedImpastoDepthIsWarnedOfBeforeAFileTypeThatDropsIt) {
  enum class Relief { none, flat_plane, on_canvas, on_layer };
  struct Case {
    int16_t type;
    const char* name;
    Relief relief;
    bool warned;
  } const cases[] = {
      {kDocFileJpeg, "picture.jpg", Relief::on_canvas, true},
      {kDocFilePng, "picture.png", Relief::on_canvas, true},
      {kDocFilePsd, "picture.psd", Relief::on_layer, true},
      {kDocFilePsd, "picture.psd", Relief::flat_plane, false},
      {kDocFilePng, "picture.png", Relief::none, false},
      {kDocFileNative, "picture.rif", Relief::on_canvas, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " relief " + std::to_string(static_cast<int>(k.relief)));
    if (doc) release_cruiser(doc);
    doc = new_document(k.name);
    doc->file_info->SetType(k.type);
    picture* painted = doc;
    if (k.relief == Relief::on_layer) {
      layer* l = add_layer(doc, ShortRect{4, 4, 12, 20}, 5, "thick paint");
      ASSERT_NE(l, nullptr);
      doc->append_child(l);
      painted = l;
    }
    if (k.relief != Relief::none) { ASSERT_TRUE(ensure_depth_database(painted)); }
    if (k.relief == Relief::on_canvas || k.relief == Relief::on_layer) {
      const uint32_t ridge[3] = {0x9000, 0xC000, 0x9000};
      painted->plane_database(plane_depth)->pb_put_nomask(2, 3, 3, ridge);
    }
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDCANCEL);
    const int16_t result = save_document(doc, 1, true, false, true);
    const auto boxes = plat::message_box_answers().shown();
    if (!k.warned) {
      EXPECT_EQ(result, kSaveWritten);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(result, kSaveWarningRefused);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(L"flat, without its depth"), std::wstring::npos) << boxes[0].text;
      EXPECT_TRUE(names_in(folder).empty());
    }
    for (const std::string& n : names_in(folder)) std::remove((folder + "/" + n).c_str());
  }
  plat::message_box_answers().clear();
}

// TIFF, PSD and TGA do keep a channel, so the warning that every foreign type shows for channels
// must not tell the artist that the channels are all lost.
TEST_F(SaveFlow, TheChannelWarningDoesNotSayThatATypeKeepingChannelsLosesThem) {
  const std::pair<int16_t, const char*> types[] = {
      {kDocFileTiff, "picture.tif"}, {kDocFilePsd, "picture.psd"}, {kDocFileTga, "picture.tga"}, {kDocFileJpeg, "picture.jpg"}};
  for (const auto& [type, name] : types) {
    SCOPED_TRACE(name);
    if (doc) release_cruiser(doc);
    doc = new_document(name);
    doc->file_info->SetType(type);
    ASSERT_NE(new_mask_channel(doc, doc->height, doc->width), nullptr);
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDCANCEL);
    EXPECT_EQ(save_document(doc, 1, true, false, true), kSaveWarningRefused);
    const auto boxes = plat::message_box_answers().shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"Only the native file type keeps every channel"), std::wstring::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find(L"does not keep channels"), std::wstring::npos) << boxes[0].text;
    EXPECT_TRUE(names_in(folder).empty());
  }
  plat::message_box_answers().clear();
}

// A folder that refuses the file is told once for every type the program writes, by the name the
// user chose; nothing is left in the folder.
TEST_F(SaveFlow, EveryTypeTellsAFolderThatRefusesTheFileOnceByItsChosenName) {
  struct Type {
    int16_t type;
    const char* name;
  } const types[] = {{kDocFileNative, "picture.rif"}, {kDocFileTiff, "picture.tif"}, {kDocFilePng, "picture.png"},
                     {kDocFilePsd, "picture.psd"},    {kDocFileBmp, "picture.bmp"},  {kDocFilePcx, "picture.pcx"},
                     {kDocFileTga, "picture.tga"},    {kDocFileGif, "picture.gif"},  {kDocFileJpeg, "picture.jpg"},
                     {kDocFilePict, "picture.pct"}};
  for (const Type& t : types) {
    SCOPED_TRACE(t.name);
    if (doc) release_cruiser(doc);
    doc = new_document(t.name);
    doc->file_info->SetType(t.type);
    g_faults = Faults{};
    g_faults.refuse_create = true;
    g_faults.refusing_folder = folder + "/";
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    EXPECT_NE(save(doc), kSaveWritten);
    g_faults = Faults{};
    const auto boxes = plat::message_box_answers().shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"\"" + TQZStringUTF8(t.name).GetWide() + L"\""), std::wstring::npos) << boxes[0].text;
    EXPECT_EQ(doc->file_name, t.name);
    EXPECT_TRUE(names_in(folder).empty());
  }
  plat::message_box_answers().clear();
}

// A document whose folder was removed while it was open: the save is told like a folder that
// refuses the file, once and by the document's name, whatever the type, and nothing is made.
TEST_F(SaveFlow, EveryTypeTellsAFolderThatIsGoneOnceByItsChosenName) {
  const std::pair<int16_t, const char*> types[] = {
      {kDocFileNative, "picture.rif"}, {kDocFileTiff, "picture.tif"}, {kDocFilePng, "picture.png"},
      {kDocFilePsd, "picture.psd"},    {kDocFileBmp, "picture.bmp"},  {kDocFilePcx, "picture.pcx"},
      {kDocFileTga, "picture.tga"},    {kDocFileGif, "picture.gif"},  {kDocFileJpeg, "picture.jpg"},
      {kDocFilePict, "picture.pct"}};
  const std::string gone = folder + "/gone";
  for (const auto& [type, name] : types) {
    SCOPED_TRACE(name);
    if (doc) release_cruiser(doc);
    ASSERT_TRUE(std::filesystem::create_directory(gone));
    doc = make_canvas(40, 60, gone + "/" + name, 1);
    doc->file_info->SetType(type);
    doc->has_file = 1;
    ASSERT_TRUE(std::filesystem::remove(gone));
    alerts->clear();
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    EXPECT_NE(save(doc), kSaveWritten);
    const auto boxes = plat::message_box_answers().shown();
    ASSERT_EQ(boxes.size() + alerts->messages().size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"could not be created"), std::wstring::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(L"\"" + TQZStringUTF8(name).GetWide() + L"\""), std::wstring::npos) << boxes[0].text;
    EXPECT_EQ(doc->file_name, name);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(names_in(folder).empty());
  }
  plat::message_box_answers().clear();
}

// A disk that fills up while the file is written is told once whatever the type, and the earlier
// file stays as it was with nothing left beside it.
TEST_F(SaveFlow, EveryTypeTellsADiskThatFillsUpOnceAndKeepsTheEarlierFile) {
  const std::pair<int16_t, const char*> types[] = {
      {kDocFileNative, "picture.rif"}, {kDocFileTiff, "picture.tif"}, {kDocFilePng, "picture.png"},
      {kDocFilePsd, "picture.psd"},    {kDocFileBmp, "picture.bmp"},  {kDocFilePcx, "picture.pcx"},
      {kDocFileTga, "picture.tga"},    {kDocFileGif, "picture.gif"},  {kDocFileJpeg, "picture.jpg"},
      {kDocFilePict, "picture.pct"}};
  for (const auto& [type, name] : types) {
    SCOPED_TRACE(name);
    if (doc) release_cruiser(doc);
    doc = new_document(name);
    doc->file_info->SetType(type);
    alerts->clear();
    plat::message_box_answers().clear();
    ASSERT_EQ(save(doc), kSaveWritten);
    const std::string earlier = contents_of(folder + "/" + name);
    ASSERT_FALSE(earlier.empty());
    release_cruiser(doc);
    doc = new_document(name, 9);
    doc->file_info->SetType(type);
    alerts->clear();
    alerts->answer({1});
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    g_faults.writes_before_full = 0;
    EXPECT_NE(save(doc), kSaveWritten);
    g_faults = Faults{};
    EXPECT_EQ(alerts->messages().size() + plat::message_box_answers().shown().size(), 1u);
    EXPECT_TRUE(contents_of(folder + "/" + name) == earlier);
    EXPECT_EQ(names_in(folder), std::set<std::string>{name});
    EXPECT_EQ(doc->file_name, name);
    std::filesystem::remove(folder + "/" + name);
  }
  plat::message_box_answers().clear();
}

// A writer whose rows the tile engine cannot read back would write holes where the picture has
// paint: every type fails with the memory message, once, over an earlier file left as it was.
TEST_F(SaveFlow, EveryTypeFailsRatherThanWriteRowsItCouldNotRead) {
  const struct Type {
    int16_t type;
    const char* name;
  } types[] = {{kDocFileNative, "picture.rif"}, {kDocFileTiff, "picture.tif"}, {kDocFilePng, "picture.png"},
               {kDocFilePsd, "picture.psd"},    {kDocFileBmp, "picture.bmp"},  {kDocFileTga, "picture.tga"},
               {kDocFileJpeg, "picture.jpg"}};
  for (const Type& t : types) {
    SCOPED_TRACE(t.name);
    if (doc) release_cruiser(doc);
    doc = new_document(t.name);
    doc->file_info->SetType(t.type);
    ASSERT_EQ(save(doc), kSaveWritten);
    const std::string before = contents_of(folder + "/" + t.name);
    page_out_colour(doc);
    g_faults.fail_tile_reads = true;
    alerts->clear();
    alerts->answer({1});
    EXPECT_NE(save(doc), kSaveWritten);
    g_faults = Faults{};
    ITileManager::instance().SetDiskError(false);
    EXPECT_EQ(alerts->messages(), std::vector<int16_t>{11});
    EXPECT_TRUE(contents_of(folder + "/" + t.name) == before);
    EXPECT_EQ(names_in(folder), std::set<std::string>{t.name});
    std::remove((folder + "/" + t.name).c_str());
  }
}

// Every failure ends with its message, the earlier file byte for byte as it was, and no partial
// or temporary file in the folder.
TEST_F(SaveFlow, AFailedSaveLeavesTheEarlierFileUntouched) {
  struct Case {
    const char* what;
    void (*arm)();
    size_t answers;
    std::vector<int16_t> messages;  // numbered messages
    bool temp_kept;
    int16_t side = 40;  // an uncompressed square this big needs more than the volume has
    bool read_only = false;  // the earlier file carries the read-only attribute
    const char* reason = nullptr;  // why the message says the file could not be replaced
    bool keep_backup = false;  // the earlier file was to be kept as the backup
  } const cases[] = {
      // The room check counts only volumes with more than 2 MiB free (a smaller one is left to
      // the writes): 3 MB for a document of 4 MB.
      {"no room", [] { g_faults.free_bytes = 3000000; }, 1, {20}, false, 1000},
      {"folder refuses the file", [] { g_faults.refuse_create = true; }, 0, {}, false},
      {"disk full half-way", [] { g_faults.writes_before_full = 1; }, 1, {20}, false},
      {"flush to the disk fails", [] { g_faults.fail_fsync = true; }, 1, {20}, false},
      {"rename fails", [] { g_faults.fail_rename = true; }, 1, {0}, true, 40, false, "The system said: Input/output error."},
      // The backup made for a replacement that did not happen would be a stray copy of the
      // earlier file, which is still there under its own name.
      {"rename fails after the backup", [] { g_faults.fail_rename = true; }, 1, {0}, true, 40, false,
       "The system said: Input/output error.", true},
      {"rename on a locked disk", [] { g_faults.fail_rename = true, g_faults.rename_error = EROFS; }, 1, {0}, true, 40,
       false, "The disk is locked."},
      {"rename on a full disk", [] { g_faults.fail_rename = true, g_faults.rename_error = ENOSPC; }, 1, {0}, true, 40,
       false, "The disk is full."},
      // Without a backup the earlier file would be deleted, which its attribute forbids.
      {"read-only file", [] {}, 1, {0}, true, 40, true, "The file is read-only, or you may not change it."},
  };
  doc = new_document("picture.rif", 1);
  ASSERT_EQ(save(doc), kSaveWritten);
  const std::string before = contents_of(folder + "/picture.rif");
  ASSERT_GT(before.size(), 100u);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    release_cruiser(doc);
    doc = make_canvas(k.side, k.side, folder + "/picture.rif", 7);
    doc->file_info->SetType(kDocFileNative);
    doc->has_file = 1;
    doc->native_option = k.side > 40 ? 1 : 0;
    set_document_changed(doc->document_changed, true);
    alerts->clear();
    for (size_t i = 0; i < k.answers; ++i) alerts->answer({1});
    plat::message_box_answers().clear();
    if (k.answers == 0) plat::message_box_answers().push(IDOK);
    k.arm();
    const std::string earlier = folder + "/picture.rif";
    if (k.read_only) {
      ASSERT_TRUE(SetFileAttributesA(earlier.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    EXPECT_NE(save(doc, k.keep_backup), kSaveWritten);
    g_faults = Faults{};
    if (k.read_only) {
      EXPECT_NE(GetFileAttributesA(earlier.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the file keeps its attribute";
      SetFileAttributesA(earlier.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_EQ(alerts->messages(), k.messages);
    if (k.answers == 0) {
      // The folder's refusal names the file the user chose, not the temporary one written first.
      const auto boxes = plat::message_box_answers().shown();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(L"could not be created"), std::wstring::npos);
      EXPECT_NE(boxes[0].text.find(L"\"picture.rif\""), std::wstring::npos) << boxes[0].text;
    }
    EXPECT_TRUE(contents_of(folder + "/picture.rif") == before);
    EXPECT_EQ(doc->file_name, "picture.rif");
    EXPECT_TRUE(doc->document_changed.changed);
    std::set<std::string> left = names_in(folder);
    left.erase("picture.rif");
    if (k.temp_kept) {
      // The new contents are kept under the temporary name, which the message reported.
      ASSERT_EQ(left.size(), 1u);
      EXPECT_NE(left.begin()->find("_saving_"), std::string::npos);
      const auto shown = tbxtest_shown_dialogs();
      ASSERT_FALSE(shown.empty());
      EXPECT_NE(shown.back().text.find("earlier file on the disk is unchanged"), std::string::npos);
      EXPECT_NE(shown.back().text.find(*left.begin()), std::string::npos) << shown.back().text;
      // The reason comes before the kept file's name, which a long name cannot push out.
      const size_t why = shown.back().text.find(k.reason);
      EXPECT_LT(why, shown.back().text.find(*left.begin())) << shown.back().text;
      EXPECT_EQ(pixels_in_file(folder + "/" + *left.begin()), pixels_of(doc));
      std::remove((folder + "/" + *left.begin()).c_str());
    } else {
      EXPECT_TRUE(left.empty()) << *left.begin();
    }
  }
}

// A JPEG that the disk does not take is told, and Save As comes back so that the user can choose
// another place; cancelling it then keeps the document as it was.
TEST_F(SaveFlow, SaveAsAsksAgainAfterAJpegCouldNotBeWritten) {
  plat::test::Desktop desktop;
  doc = new_document("picture.rif");
  const std::string full = folder + "/full";
  ASSERT_TRUE(std::filesystem::create_directory(full));
  g_faults.full_folder = full;
  alerts->clear();
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  // The answers in turn: the file on the full disk, OK to the message, Cancel to the dialog.
  tbxtest_push_file_answer(1, (full + "/picture.jpg").c_str());
  alerts->answer({1});
  tbxtest_push_file_answer(2, "");
  testkit::DialogAnswer options(desktop, 15);  // the JPEG options, OK as they are
  options.clicks({1});
  EXPECT_FALSE(save_as_interactive(doc));
  g_faults = Faults{};
  EXPECT_TRUE(options.seen());
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the dialog did not come back";
  std::vector<std::string> shown;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown.push_back(d.kind);
  EXPECT_EQ(shown, (std::vector<std::string>{"save", "alert", "save"}));
  EXPECT_EQ(plat::message_box_answers().shown().size(), 0u);
  EXPECT_TRUE(names_in(full).empty());
  // The name of the file that was never written does not stay on the document.
  EXPECT_EQ(doc->file_name, "picture.rif");
  EXPECT_EQ(doc->full_path(), folder + "/picture.rif");
  EXPECT_EQ(doc->file_info->file_type, kDocFileNative);
  tbxtest_clear_answers();
  plat::message_box_answers().clear();
}

// Refusing the loss warning brings Save As back; cancelling it then leaves the document with the
// name and type it had, not those of the refused choice.
TEST_F(SaveFlow, CancellingSaveAsAfterARefusedWarningKeepsTheDocumentsNameAndType) {
  plat::test::Desktop desktop;
  doc = new_document("picture.rif");
  layer* l = add_layer(doc, ShortRect{4, 4, 12, 20}, 5, "layer");
  ASSERT_NE(l, nullptr);
  doc->append_child(l);
  set_document_changed(doc->document_changed, true);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDCANCEL);  // the layers would be merged: Cancel
  tbxtest_push_file_answer(1, (folder + "/picture.tga").c_str());
  tbxtest_push_file_answer(2, "");
  EXPECT_FALSE(save_as_interactive(doc));
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u) << "the warning was not asked";
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the dialog did not come back";
  EXPECT_EQ(doc->file_name, "picture.rif");
  EXPECT_EQ(doc->file_info->file_type, kDocFileNative);
  EXPECT_TRUE(doc->document_changed.changed);
  EXPECT_TRUE(names_in(folder).empty());
  tbxtest_clear_answers();
  plat::message_box_answers().clear();
}

// The Save dialog's alpha box of a TGA starts ticked for a layered document; unticking it saves
// the picture without its alpha, ticking it again with it.
TEST_F(SaveFlow, TheAlphaBoxOfATgaTurnsOffAndOnWithAClick) {
  plat::test::Desktop desktop;
  const int16_t tga_index = export_type_index(kDocFileTga);
  ASSERT_GE(tga_index, 0);
  for (const int clicks : {0, 1, 2}) {
    SCOPED_TRACE(clicks);
    if (doc) release_cruiser(doc);
    doc = new_document("picture.rif");
    layer* l = add_layer(doc, ShortRect{4, 4, 12, 20}, 5, "layer");
    ASSERT_NE(l, nullptr);
    doc->append_child(l);
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);  // the layers are merged: OK
    const std::string path = folder + "/picture" + std::to_string(clicks) + ".tga";
    tbxtest_push_file_answer(kTbxFileDialogTypeControl, std::to_string(tga_index).c_str());
    for (int i = 0; i < clicks; ++i) tbxtest_push_answer(1044);
    tbxtest_push_file_answer(1, path.c_str());
    ASSERT_TRUE(save_as_interactive(doc));
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
    const std::string file = contents_of(path);
    ASSERT_GT(file.size(), 18u);
    EXPECT_EQ(static_cast<uint8_t>(file[16]), clicks % 2 == 0 ? 32 : 24) << "bits per pixel";
    tbxtest_clear_answers();
    plat::message_box_answers().clear();
  }
}

TEST_F(SaveFlow, IterativeSaveNumbersTheNameAndAsksBeforeReplacing) {
  struct Case {
    const char* name;
    const char* next;
  } const cases[] = {
      {"study.rif", "study_001.rif"},   {"study_001.rif", "study_002.rif"}, {"x_041.rif", "x_042.rif"},
      {"_001.rif", "_001_001.rif"},     {"ab12.rif", "ab12_001.rif"},       {"study_01a.rif", "study_01a_001.rif"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (doc) release_cruiser(doc);
    doc = new_document(k.name);
    current_canvas = doc;
    set_document_changed(doc->document_changed, true);
    iterative_save();
    EXPECT_EQ(doc->file_name, k.next);
    EXPECT_TRUE(names_in(folder).count(k.next));
    EXPECT_FALSE(doc->document_changed.changed);
  }
  // The next name is taken: OK replaces it.
  release_cruiser(doc);
  doc = new_document("study_001.rif", 9);
  current_canvas = doc;
  set_document_changed(doc->document_changed, true);
  alerts->clear();
  alerts->answer({1});
  iterative_save();
  EXPECT_EQ(alerts->shown(), std::vector<int16_t>{146});
  // The question names the file it would replace.
  ASSERT_FALSE(tbxtest_shown_dialogs().empty());
  const std::string asked = tbxtest_shown_dialogs().back().text;
  EXPECT_NE(asked.find("A file named study_002.rif already exists. Replace it?"), std::string::npos) << asked;
  EXPECT_EQ(doc->file_name, "study_002.rif");
  EXPECT_EQ(pixels_in_file(folder + "/study_002.rif"), pixels_of(doc));
  // Cancel chooses another name in Save As; cancelling that keeps the document's name.
  set_document_changed(doc->document_changed, true);
  doc->set_file_name("study_001.rif");
  alerts->clear();
  alerts->answer({2});
  tbxtest_push_file_answer(2, "");
  iterative_save();
  EXPECT_EQ(alerts->shown(), std::vector<int16_t>{146});
  EXPECT_EQ(doc->file_name, "study_001.rif");
  EXPECT_TRUE(doc->document_changed.changed);
  // A numbered file that cannot be written, and Save As cancelled after the message: the
  // document keeps the name of the file it has, not that of the one never written.
  doc->set_file_name("sketch.rif");
  g_faults.refuse_create = true;
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  tbxtest_push_file_answer(2, "");
  iterative_save();
  g_faults = Faults{};
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "Save As did not come";
  EXPECT_EQ(doc->file_name, "sketch.rif");
  EXPECT_TRUE(doc->document_changed.changed);
  EXPECT_FALSE(names_in(folder).count("sketch_001.rif"));
  tbxtest_clear_answers();
  plat::message_box_answers().clear();
  current_canvas = nullptr;
}

TEST_F(SaveFlow, TheMiddleOfALongTextGivesWayToAnEllipsis) {
  struct Case {
    const char* text;
    int32_t max;
    const char* result;
  } const cases[] = {
      {"short.rif", 25, "short.rif"},
      {"abcdefghijklmnopqrstuvwxyz", 10, "abcd...xyz"},
      {"abcdefghijklmnopqrstuvwxyz", 11, "abcd...wxyz"},
      {"abcdef", 3, "abcdef"},
  };
  for (const Case& k : cases) {
    std::string text = k.text;
    truncate_middle_with_ellipsis(text, k.max);
    EXPECT_EQ(text, k.result) << k.text << " " << k.max;
  }
}

}  // namespace

namespace {

// The save dialog opens centred on the screen holding the front document, whatever place the
// file chooser first gave it.
TEST_F(SaveFlow, TheSaveDialogOpensCentredOnTheMainMonitor) {
  HWND dialog = CreateWindowExW(0, L"STATIC", L"Save Image", WS_POPUP, 0, 0, 500, 360, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  refresh_screen_geometry(get_screen_geometry());
  const ShortRect monitor = main_monitor_rect(get_screen_geometry());
  ASSERT_GT(monitor.right - monitor.left, 500);
  save_dialog_hook(dialog, WM_INITDIALOG, 0, 0);
  RECT placed{};
  GetWindowRect(dialog, &placed);
  EXPECT_GT(placed.left, monitor.left);
  EXPECT_GT(placed.top, monitor.top);
  EXPECT_EQ(placed.left, monitor.left + (monitor.right - monitor.left - 500) / 2 - 9);
  EXPECT_EQ(placed.top, monitor.top + (monitor.bottom - monitor.top - 360) / 2);
  EXPECT_EQ(placed.right - placed.left, 500);
  DestroyWindow(dialog);
}

}  // namespace
