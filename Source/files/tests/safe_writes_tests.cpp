// Files the user keeps are written beside the old one and take its place only when whole: a save
// that fails half-way (the disk filling up before the new file is complete) leaves the file saved
// before byte for byte, nothing of the new one beside it, and is told where the writer has a way
// to tell it; a good save replaces the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/files/file_system_calls.h"
#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "brushes/auto_painting_style_files.h"
#include "commands/CommandBarManager.h"
#include "commands/shortcut_editor.h"
#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "files/formats/avi/avi_movies.h"
#include "files/movies/movie_frames.h"
#include "files/movies/MovieRecord.h"
#include "files/safe_file_write.h"
#include "files_fixture.h"
#include "plugins/integrated/image_slicer_page.h"
#include "plugins/integrated/image_slicer_state.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "RarozOda/tracker/BLTrackerItem.h"
#include "scoped_override.h"
#include "scripts/script_files.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldBytes = std::string("saved before\r\n\0\x01\xFF", 17);

// The file whose save fails; other files (a movie's frames) are written as usual.
std::string g_failing_target;

// The disk fills up half-way through the new file: what was written of it is cut to half, and it
// cannot take the old file's place.
int rename_on_a_full_disk(const char* from, const char* to) {
  if (g_failing_target != to) return default_file_system_calls().rename(from, to);
  std::error_code error;
  const auto size = fs::file_size(from, error);
  if (!error) fs::resize_file(from, size / 2, error);
  errno = ENOSPC;
  return -1;
}

// The files in the folder other than the ones named.
std::vector<std::string> others_in(const std::string& folder, const std::vector<std::string>& kept) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(kept.begin(), kept.end(), entry.path().string()) == kept.end()) others.push_back(name);
  }
  return others;
}

class SafeWrites : public filestest::DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    // The user's content folder of this test, where the writers with a place of their own write.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    delete_contents_manager();
    user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
    fs::create_directories(user_folder);
  }
  void TearDown() override {
    plat::message_box_answers().clear();
    plat::common_dialog_answers().clear();
    ImageSlicer::current_state() = nullptr;
    command_bar_manager().Clear();
    delete_contents_manager();
    DocumentFilesTest::TearDown();
  }

  // A writer of a file the user keeps: where it writes (a file of the test's folder unless it has
  // a place of its own), and the write, which gives back what the writer said (written or not),
  // or nothing for a writer that has no word for it.
  struct Writer {
    const char* name;
    std::function<std::string(SafeWrites&)> place;
    std::function<std::optional<bool>(SafeWrites&, const std::string&)> write;
  };

  static std::optional<bool> export_movie(SafeWrites& t, const std::string& path) {
    const std::string stack = t.folder + "/movie.frm";
    canvas* doc = create_canvas(6, 10, "movie", 0x00FFFFFF, false);
    current_canvas = doc;
    EXPECT_TRUE(create_frame_stack_file(stack, doc->height, doc->width, 1, 2));
    MovieRecord* m = open_movie_record(stack, true, 2, 1);
    EXPECT_NE(m, nullptr);
    if (!m) return false;
    current_movie = m;
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = plat::from_utf8(path);
    plat::common_dialog_answers().push(file);
    plat::CommonDialogAnswer options;
    options.kind = plat::CommonDialogAnswer::Kind::Compression;
    plat::common_dialog_answers().push(options);
    plat::message_box_answers().push(IDYES);  // replace the movie there
    plat::message_box_answers().push(IDOK);   // a movie that could not be saved
    const bool written = export_movie_as_avi(30);
    current_movie = nullptr;
    movie_close_file(m);
    delete m;
    current_canvas = nullptr;
    release_cruiser(doc);
    fs::remove(stack);
    return written;
  }

  static std::vector<Writer> writers() {
    const auto in_folder = [](const char* name) {
      return [name](SafeWrites& t) { return t.folder + "/" + name; };
    };
    return {
        {"workspace", in_folder("Workspace.xml"),
         [](SafeWrites&, const std::string& path) -> std::optional<bool> {
           CWSMRootElement root;
           return root.Save(path);
         }},
        {"workspace name",
         [](SafeWrites& t) {
           fs::create_directories(t.folder + "/workspaces");
           return t.folder + "/workspaces/Workspace.name";
         },
         [](SafeWrites& t, const std::string&) -> std::optional<bool> {
           CWorkspaceManager* manager = CWorkspaceManager::Instance();
           manager->SetWorkspacesFolder(t.folder + "/workspaces");
           manager->WriteCurrentNameFile();
           delete_workspace_manager();
           return std::nullopt;
         }},
        {"shortcut set", in_folder("set.bks"),
         [](SafeWrites&, const std::string& path) -> std::optional<bool> {
           CommandBarManager& manager = command_bar_manager();
           manager.AddShortcutTable("Saved");
           manager.AddShortcut(0x0100006Fu, "MenuFile|Open");
           manager.ExportShortcutSet(path.c_str());
           return std::nullopt;
         }},
        {"shortcuts page", in_folder("keys.html"),
         [](SafeWrites&, const std::string& path) -> std::optional<bool> {
           write_shortcuts_html(path.c_str());
           return std::nullopt;
         }},
        {"custom auto-painting style", [](SafeWrites&) { return custom_style_file_path(); },
         [](SafeWrites&, const std::string&) -> std::optional<bool> {
           write_custom_style_file();
           return std::nullopt;
         }},
        {"tracker list",
         [](SafeWrites& t) { return t.user_folder + "Safe Tracker.xml"; },
         [](SafeWrites&, const std::string&) -> std::optional<bool> {
           const TQZStringUTF8 file("Safe Tracker.xml");
           BLTrackerBuddy list("", &file);
           PStr255 category = {}, variant = {};
           pstr_from_bytes("Pens", category);
           pstr_from_bytes("Fine Point", variant);
           list.AddItem(new BLTrackerItem(category, variant, variant, default_brush_record()), false, false, false);
           list.Save();
           return std::nullopt;
         }},
        {"sliced page", in_folder("page.html"),
         [](SafeWrites&, const std::string& path) -> std::optional<bool> {
           ImageSlicer::SlicerState s;
           s.height = 20;
           s.width = 30;
           s.bounds = ShortRect{0, 0, 20, 30};
           s.InitEmpty();
           unsigned char page[256];
           pstr_from_bytes(path, page);
           pstring_copy(s.pagePath, page);
           ImageSlicer::current_state() = &s;
           const int32_t written = ImageSlicer::write_sliced_page(page);
           ImageSlicer::current_state() = nullptr;
           return written == 0;
         }},
        {"recorded session script", in_folder("recorded.scr"),
         [](SafeWrites&, const std::string& path) -> std::optional<bool> {
           ScriptSession recording;
           recording.flags = kSessionOpen | kSessionRecording;
           attach_recording_session(&recording);
           record_short_setting(33, 0);
           const bool written = save_session_script(path.c_str());
           detach_recording_session(&recording);
           return written;
         }},
        {"AVI movie", in_folder("movie.avi"), export_movie},
    };
  }

  std::string user_folder;
};

TEST_F(SafeWrites, ASaveThatFailsHalfWayKeepsTheFileSavedBeforeAndAGoodOneReplacesIt) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string path = w.place(*this);
    const std::string folder_of = fs::path(path).parent_path().string();
    tbxtest::write_file(path, kOldBytes);
    const std::vector<std::string> before = others_in(folder_of, {path});
    plat::message_box_answers().clear();
    g_failing_target = path;
    std::optional<bool> said;
    {
      testkit::ScopedOverride full_disk(file_system_calls().rename, rename_on_a_full_disk);
      said = w.write(*this, path);
    }
    EXPECT_EQ(tbxtest::read_file(path), kOldBytes);
    EXPECT_EQ(others_in(folder_of, {path}), before) << "nothing of the new file is left beside it";
    if (said) { EXPECT_FALSE(*said); }

    plat::message_box_answers().clear();
    said = w.write(*this, path);
    if (said) { EXPECT_TRUE(*said); }
    const std::string saved = tbxtest::read_file(path);
    EXPECT_NE(saved, kOldBytes);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(others_in(folder_of, {path}), before);
    // A new file gets the permissions any file made here would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    fs::remove(path);
  }
}

// A file the user keeps in another folder and reaches through a symbolic link is written where the
// link leads, by every writer: the link stays, the linked file gets the new content, and nothing
// is left beside either.
TEST_F(SafeWrites, AWriteThroughASymbolicLinkReplacesTheLinkedFileAndKeepsTheLink) {
  const std::string kept = folder + "/kept";
  fs::create_directories(kept);
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string path = w.place(*this);
    const std::string linked = kept + "/" + fs::path(path).filename().string();
    tbxtest::write_file(linked, kOldBytes);
    fs::remove(path);
    fs::create_symlink(linked, path);
    const std::vector<std::string> before = others_in(fs::path(path).parent_path().string(), {path});
    plat::message_box_answers().clear();
    const std::optional<bool> said = w.write(*this, path);
    if (said) { EXPECT_TRUE(*said); }
    EXPECT_TRUE(fs::is_symlink(path));
    const std::string saved = tbxtest::read_file(linked);
    EXPECT_NE(saved, kOldBytes);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(others_in(fs::path(path).parent_path().string(), {path}), before);
    EXPECT_EQ(others_in(kept, {linked}), std::vector<std::string>{});
    fs::remove(path);
    fs::remove(linked);
  }
}

// Links are followed from the folder of each link, through a chain of them; a dangling link gets
// the file it names, and a loop of links is written over as the path given.
TEST_F(SafeWrites, TheWriterFollowsLinksFromTheirOwnFolders) {
  const std::string dir = folder + "/chain";
  fs::create_directories(dir + "/deeper");
  tbxtest::write_file(dir + "/deeper/file.txt", kOldBytes);
  fs::create_symlink("file.txt", dir + "/deeper/inner");
  fs::create_symlink("deeper/inner", dir + "/outer");
  fs::create_symlink("deeper/none.txt", dir + "/dangling");
  fs::create_symlink("loop_b", dir + "/loop_a");
  fs::create_symlink("loop_a", dir + "/loop_b");
  EXPECT_EQ(file_behind_links(dir + "/outer"), dir + "/deeper/file.txt");
  EXPECT_EQ(file_behind_links(dir + "/deeper/file.txt"), dir + "/deeper/file.txt");
  EXPECT_EQ(file_behind_links(dir + "/loop_a"), dir + "/loop_a");
  const auto write_new = [](const std::string& path) {
    return write_stdio_file_safely(path, "wb", [](std::FILE* f) { return std::fputs("new", f) >= 0; });
  };
  EXPECT_EQ(write_new(dir + "/outer"), SafeWriteResult::kWritten);
  EXPECT_EQ(tbxtest::read_file(dir + "/deeper/file.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(dir + "/outer"));
  EXPECT_TRUE(fs::is_symlink(dir + "/deeper/inner"));
  EXPECT_EQ(write_new(dir + "/dangling"), SafeWriteResult::kWritten);
  EXPECT_TRUE(fs::is_symlink(dir + "/dangling"));
  EXPECT_EQ(tbxtest::read_file(dir + "/deeper/none.txt"), "new");
}

// The movie export has a message for a file it could not finish: the user hears of it by the
// name chosen.
TEST_F(SafeWrites, AMovieThatCannotTakeTheOldOnesPlaceIsTold) {
  const std::string path = folder + "/told.avi";
  tbxtest::write_file(path, kOldBytes);
  plat::message_box_answers().clear();
  g_failing_target = path;
  {
    testkit::ScopedOverride full_disk(file_system_calls().rename, rename_on_a_full_disk);
    EXPECT_EQ(export_movie(*this, path), false);
  }
  const auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 2u);  // whether to replace the movie there, then the failure
  EXPECT_NE(boxes.back().text.find(L"could not be created"), std::wstring::npos);
  EXPECT_NE(boxes.back().text.find(L"told.avi"), std::wstring::npos);
  EXPECT_EQ(tbxtest::read_file(path), kOldBytes);
}

// A disk that reports an error only when its data is flushed (as some do when full).
int flush_failing_on_the_disk(int) {
  errno = EIO;
  return -1;
}

// The shared writer itself: what it tells its callers for each way a write can end.
TEST_F(SafeWrites, TheWriterTellsHowTheWriteEnded) {
  const std::string dir = folder + "/writer";
  fs::create_directories(dir);
  const std::string path = dir + "/kept.txt";
  struct Case {
    const char* name;
    std::string path;
    bool writer_succeeds;
    bool rename_refused;
    bool flush_refused;
    SafeWriteResult result;
    std::string content;
  } cases[] = {
      {"written", path, true, false, false, SafeWriteResult::kWritten, "new"},
      {"writer failed half-way", path, false, false, false, SafeWriteResult::kWriteFailed, kOldBytes},
      {"could not take the old one's place", path, true, true, false, SafeWriteResult::kWriteFailed, kOldBytes},
      {"the disk did not take it", path, true, false, true, SafeWriteResult::kWriteFailed, kOldBytes},
      {"no folder", dir + "/gone/kept.txt", true, false, false, SafeWriteResult::kCannotCreate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbxtest::write_file(path, kOldBytes);
    g_failing_target = c.path;
    std::optional<testkit::ScopedOverride<decltype(file_system_calls().rename)>> refused;
    if (c.rename_refused) refused.emplace(file_system_calls().rename, rename_on_a_full_disk);
    std::optional<testkit::ScopedOverride<decltype(file_system_calls().fsync)>> unflushed;
    if (c.flush_refused) unflushed.emplace(file_system_calls().fsync, flush_failing_on_the_disk);
    const SafeWriteResult result = write_stdio_file_safely(c.path, "wb", [&](std::FILE* f) {
      std::fputs(c.writer_succeeds ? "new" : "ne", f);
      return c.writer_succeeds;
    });
    refused.reset();
    unflushed.reset();
    EXPECT_EQ(result, c.result);
    if (!c.content.empty()) { EXPECT_EQ(tbxtest::read_file(c.path), c.content); }
    EXPECT_EQ(others_in(dir, {path}), std::vector<std::string>{});
  }
}

}  // namespace
