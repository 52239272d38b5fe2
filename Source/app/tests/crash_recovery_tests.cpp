#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/file_system_calls.h"
#include "app/files/resource_files.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/host_globals.h"
#include "builtin_module.h"
#include "color/CMDocument.h"
#include "color/cm_settings.h"
#include "Framework/DataSourceRegistry.h"
#include "desktop.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/doc_file_types.h"
#include "files/movies/MovieRecord.h"
#include "files/movies/movie_frames.h"
#include "files/native/native_reader.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "recovery_core.h"
#include "scoped_override.h"
#include "kernel_files.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "TbxWindowRecord.h"
#include "user_answers.h"
#include "document/tree/GuideSet.h"
#include "view/Guide.h"
#include "view/guides.h"
#include "win32_module.h"
#include "win32_strings.h"
#include "windows/BrslWinEditArea.h"

namespace {

// A stand-in for the recovery core library, registered in the process under the library's name
// in place of the real one: it counts what reaches its four entries.
int g_exceptions = 0;
int (*g_notify)(int32_t, void*) = nullptr;
int g_init_answer = 1;

int fake_init() { return g_init_answer; }
int fake_exception(const CrashReport*) { return ++g_exceptions; }
int fake_log(const wchar_t* name, int32_t kind, const wchar_t*) { return name && name[0] == L'O' && kind == 3 ? 7 : 1; }
void fake_set_notify(int (*proc)(int32_t, void*)) { g_notify = proc; }

void register_fake_core(bool with_logger) {
  plat::BuiltinModule m;
  m.name = kRecoveryCoreLibrary;
  m.exports.push_back({"_RCV_InitThreadHandler", 0, plat::to_farproc(fake_init)});
  m.exports.push_back({"_RCV_ExceptionHandler", 0, plat::to_farproc(fake_exception)});
  if (with_logger) m.exports.push_back({"_RCV_CommandLogger", 0, plat::to_farproc(fake_log)});
  m.exports.push_back({"_RCV_SetNotificationProc", 0, plat::to_farproc(fake_set_notify)});
  plat::register_builtin_module(std::move(m));
}

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
  }
  void TearDown() override {
    // A quit the library asked for waits in this thread's queue for the run loop; left there, it
    // would end the first modal question of a later test before that question shows.
    MSG quit{};
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
    rcv::register_core_library();
    g_exceptions = 0;
    g_notify = nullptr;
    g_init_answer = 1;
  }
};

TEST_F(CrashRecovery, APresentLibraryGetsExceptionsCommandsAndAnswersNotifications) {
  register_fake_core(true);
  ASSERT_TRUE(hook_up_crash_recovery());
  EXPECT_TRUE(hook_up_crash_recovery());  // once loaded, stays
  ASSERT_NE(g_notify, nullptr);
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 1);
  EXPECT_EQ(g_exceptions, 1);
  EXPECT_EQ(log_command("Open", 3, nullptr), 7);
  // A quit requested by the library makes the hook stop handling.
  EXPECT_EQ(g_notify(kRecoveryQuit, nullptr), 1);
  EXPECT_EQ(crash_exception_hook(CrashReport{"again", 0}), 0);
}

TEST_F(CrashRecovery, AMissingEntryOrARefusingInitLeavesRecoveryInactive) {
  register_fake_core(false);
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  plat::unregister_builtin_module(kRecoveryCoreLibrary);
  register_fake_core(true);
  g_init_answer = 0;
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(log_command("Open", 3, nullptr), 0);
  EXPECT_EQ(g_notify, nullptr);
}

TEST_F(CrashRecovery, WithoutTheLibraryEveryHookIsInactive) {
  // Nothing loaded: the hooks answer 0 without calling anything.
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  EXPECT_EQ(log_command("Open", 3, "file.rif"), 0);
}

class PathReceiver : public RecoveryScriptReceiver {
 public:
  void ReceivePath(const char16_t* path) override { received = path ? std::u16string(path) : u"(none)"; }
  std::u16string received;
};

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Recovery copies are real saves: the tile engine runs, and the program's resource file (the
// default code tree, the alerts) is open with the resource flipper handed to the layer.
class RecoveryCopies : public CrashRecovery {
 protected:
  void SetUp() override {
    CrashRecovery::SetUp();
    testkit::install_program_flipper();
    alerts = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts->open());
    ASSERT_TRUE(tiles.start("recovery_test", 0, 50));
  }
  void TearDown() override {
    alerts.reset();
    tiles.stop();
    CrashRecovery::TearDown();
  }
  std::unique_ptr<testkit::ProgramAlerts> alerts;
  riptest::TileEngineRun tiles;
};

// Three open documents, in the order of their windows: the first and the last changed, the
// second unchanged, and a changed brush-creator scratch pad that is never copied. Each has its own
// pixels, and the changed ones a file of their own elsewhere that the copies must leave alone.
struct ThreeDocuments {
  explicit ThreeDocuments(const std::string& folder) {
    const char* names[] = {"Portrait.rif", "Still life.rif", "Sea.rif", "Scratch.rif"};
    for (int i = 0; i < 4; ++i) {
      docs[i] = create_canvas(12, 16, folder + "/" + names[i], 0x00FFFFFF, false);
      if (!docs[i]) return;
      std::vector<uint32_t> row(16);
      for (int16_t y = 0; y < 12; ++y) {
        for (int16_t x = 0; x < 16; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>((x * 31 + y * 7 + i * 101) & 0xFFFFFF);
        docs[i]->plane_database(plane_colour)->pb_put(y, 0, 16, row.data());
      }
      docs[i]->file_info->SetType(kDocFilePng);
      docs[i]->document_changed.changed = i == 1 ? 0 : 1;
      areas[i] = new BrslWinEditArea(LongRect{}, docs[i], &windows[i], i == 3);
    }
  }
  ~ThreeDocuments() {
    for (BrslEditArea* area : areas) delete area;
    for (canvas* c : docs)
      if (c) release_cruiser(c);
  }
  bool made() const { return docs[3] != nullptr; }
  TbxWindowRecord windows[4];
  canvas* docs[4] = {};
  BrslEditArea* areas[4] = {};
};

// The colour pixels of a native file, read back.
std::vector<uint32_t> pixels_in_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  canvas* back = read_native_document(in, TQZStringUTF8(path), false, true, false, false, false, false, false);
  if (!back) return {};
  std::vector<uint32_t> pixels(16 * 12);
  for (int16_t y = 0; y < 12; ++y) back->plane_database(plane_colour)->pb_get(y, 0, 16, pixels.data() + y * 16);
  release_cruiser(back);
  return pixels;
}

std::vector<uint32_t> pixels_of(canvas* c) {
  std::vector<uint32_t> pixels(16 * 12);
  for (int16_t y = 0; y < 12; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 16, pixels.data() + y * 16);
  return pixels;
}

TEST_F(CrashRecovery, CountsTheDocumentsThatNeedACopyAndHandsOverTheSavedScriptsPath) {
  EXPECT_EQ(recovery_notification(kRecoveryCountDocuments, nullptr), 0);  // no documents
  {
    // Counting needs no pixels: the edit areas' documents and their change state decide.
    TbxWindowRecord windows[3];
    canvas docs[3];
    std::vector<std::unique_ptr<BrslEditArea>> areas;
    for (int i = 0; i < 3; ++i) {
      docs[i].document_changed.changed = i == 1 ? 0 : 1;
      areas.push_back(std::make_unique<BrslEditArea>(LongRect{}, &docs[i], &windows[i], i == 2));
    }
    EXPECT_EQ(recovery_notification(kRecoveryCountDocuments, nullptr), 1);
  }
  // The session recorded so far goes into the script file whose path the record receives.
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  record_opcode(35);
  PathReceiver receiver;
  EXPECT_EQ(recovery_notification(kRecoverySaveScript, &receiver), 1);
  const std::string path = narrow(receiver.received);
  EXPECT_NE(path.find("/scr"), std::string::npos);
  EXPECT_EQ(tbxtest::read_file(path), std::string("\x00\x23\x00\x00\x00\x00\x00\x08", 8));
  record_opcode(154);
  EXPECT_EQ(recovery_notification(kRecoverySaveScript, nullptr), 1);  // no record: saved all the same
  detach_recording_session(&recording);
}

// The recovery folder's name comes from the localisation library beside the program.
class RecoveryFolderCopies : public RecoveryCopies {
 protected:
  void SetUp() override {
    RecoveryCopies::SetUp();
    char exe[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string intl = std::string(exe, n);
    intl = intl.substr(0, intl.rfind('/') + 1) + "Resources/EN/BrisalIntl.dll";
    localisation = LoadLibraryA(intl.c_str());
    ASSERT_NE(localisation, nullptr) << intl;
    before = host_globals().localisationInstance;
    host_globals().localisationInstance = localisation;
  }
  void TearDown() override {
    host_globals().localisationInstance = before;
    if (localisation) FreeLibrary(localisation);
    RecoveryCopies::TearDown();
  }
  HMODULE localisation = nullptr;
  HINSTANCE before = nullptr;
};

TEST_F(RecoveryFolderCopies, GoIntoTheRecoveryFolderAsNativeFilesAndAreListedInTheRecord) {
  const std::string own_folder = tbxtest::test_folder("recovery-");
  {
    ThreeDocuments open(own_folder);
    ASSERT_TRUE(open.made());
    std::vector<uint8_t> record(kRecoveryRecordBytes, 0xEE);
    EXPECT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
    auto text_at = [&](size_t offset) {
      return narrow(std::u16string(reinterpret_cast<const char16_t*>(record.data() + offset)));
    };
    const std::string folder = text_at(0);
    EXPECT_EQ(folder, tbxtest::sandbox() + "/home/Documents/Brisal Recovery");
    EXPECT_EQ(record[kRecoveryCopiesOffset - 1], 0);  // zeroed between the folder and the copies
    const std::string first = text_at(kRecoveryCopiesOffset);
    EXPECT_EQ(first.rfind(folder + "/Por", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 4), ".RIF");
    const std::string second = text_at(kRecoveryCopiesOffset + (first.size() + 1) * 2);
    EXPECT_EQ(second.rfind(folder + "/Sea", 0), 0u);  // the unchanged one and the scratch pad have none
    EXPECT_EQ(text_at(kRecoveryCopiesOffset + (first.size() + second.size() + 2) * 2), "");
    // Each copy is the document in the native type, whatever its own type.
    EXPECT_EQ(pixels_in_file(first), pixels_of(open.docs[0]));
    EXPECT_EQ(pixels_in_file(second), pixels_of(open.docs[2]));
    // The documents keep their own names, folders and types, still changed; nothing was written
    // under their own names.
    for (int i : {0, 2}) {
      EXPECT_EQ(open.docs[i]->full_path(), own_folder + (i == 0 ? "/Portrait.rif" : "/Sea.rif"));
      EXPECT_EQ(open.docs[i]->file_info->file_type, kDocFilePng);
      EXPECT_TRUE(open.docs[i]->export_name.empty());
      EXPECT_EQ(open.docs[i]->document_changed.changed, 1);
    }
    EXPECT_EQ(GetFileAttributesA((own_folder + "/Portrait.rif").c_str()), INVALID_FILE_ATTRIBUTES);
    // A copy that cannot be saved (the folder refuses every file) ends the walk with 0.
    for (int i : {0, 2}) set_document_changed(open.docs[i]->document_changed, true);
    testkit::ScopedOverride refuse(file_system_calls().open, [](const char*, int, mode_t) {
      errno = EACCES;
      return -1;
    });
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    EXPECT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 0);
    EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);  // the first refusal ends it
    EXPECT_EQ(open.docs[0]->full_path(), own_folder + "/Portrait.rif");
    EXPECT_EQ(open.docs[0]->file_info->file_type, kDocFilePng);
  }
}

// A copy brought back after a crash holds the document's own information too, not just its
// pixels: its paper and its guides would otherwise be lost with the program.
TEST_F(RecoveryFolderCopies, KeepThePaperColourAndTheGuidesOfTheDocument) {
  const std::string own_folder = tbxtest::test_folder("recovery-info-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  open.docs[0]->paper_colour = 0x00306090;
  open.docs[0]->guides->visible = 1;
  add_guide(open.docs[0], 7 << 16, true)->colour = 0x0000FF00;
  plat::message_box_answers().clear();
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  EXPECT_TRUE(plat::message_box_answers().shown().empty());  // the round asks nothing
  const std::string copy = narrow(std::u16string(reinterpret_cast<const char16_t*>(record.data() + kRecoveryCopiesOffset)));
  std::ifstream in(copy, std::ios::binary);
  canvas* back = read_native_document(in, TQZStringUTF8(copy), false, true, false, false, false, false, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->paper_colour, 0x00306090u);
  EXPECT_EQ(back->guides->visible, 1);
  ASSERT_FALSE(list_head_empty(back->guides->vertical));
  const auto* guide = reinterpret_cast<const Guide*>(back->guides->vertical.next);
  EXPECT_EQ(guide->position, 7 << 16);
  EXPECT_EQ(guide->colour, 0x0000FF00u);
  release_cruiser(back);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The copies a record names, in its order.
std::vector<std::string> copies_in(const std::vector<uint8_t>& record) {
  std::vector<std::string> paths;
  for (size_t at = kRecoveryCopiesOffset; at + 1 < record.size();) {
    const std::string path = narrow(std::u16string(reinterpret_cast<const char16_t*>(record.data() + at)));
    if (path.empty()) break;
    paths.push_back(path);
    at += (path.size() + 1) * 2;
  }
  return paths;
}

// Each frame of the movie test its own pixels.
void paint_frame(canvas* c, int frame) {
  std::vector<uint32_t> row(static_cast<size_t>(c->width), 0x00102030u * static_cast<uint32_t>(frame + 1));
  for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
}

// A movie keeps its frames in its own file: at the run's end the frame being painted joins them
// there, flushed so that the file read afresh holds it, and no one-frame copy is made that would
// come back as a plain image.
TEST_F(RecoveryFolderCopies, AMovieStoresThePaintedFrameInItsOwnFileInsteadOfACopy) {
  const std::string own_folder = tbxtest::test_folder("movie-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  canvas* sea = open.docs[2];
  const std::string movie_path = own_folder + "/Sea.frm";
  ASSERT_TRUE(create_frame_stack_file(movie_path, sea->height, sea->width, 1, 2));
  MovieRecord* movie = open_movie_record(movie_path, false, 2, 1);
  ASSERT_NE(movie, nullptr);
  movie->document = sea;
  sea->frame_stack = movie;
  auto colours = [](std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;  // the mask byte reads back set
    return pixels;
  };
  auto frame_on_disk = [&](int32_t index) {
    std::vector<uint32_t> pixels;
    MovieRecord* again = open_movie_record(movie_path, false, 2, 1);
    canvas* back = create_canvas(sea->height, sea->width, own_folder + "/back.rif", 0x00FFFFFF, false);
    if (again && back && movie_read_frame(again, index, back)) pixels = colours(pixels_of(back));
    if (again) movie_close_file(again);
    delete again;
    if (back) release_cruiser(back);
    return pixels;
  };
  auto copies_in_folder = [] {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(recovery_folder())) n += entry.path().extension() == ".RIF";
    return n;
  };
  // While the artist works the frame is copied, not stored (Revert still goes back to it); the
  // frame stored before reaches the file all the same.
  paint_frame(sea, 0);
  ASSERT_TRUE(movie_write_frame(movie, 0, sea));
  movie->current_frame = 1;
  paint_frame(sea, 1);
  set_document_changed(sea->document_changed, true);
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  ASSERT_EQ(copies_in(record).size(), 2u);
  EXPECT_EQ(pixels_in_file(copies_in(record)[1]), pixels_of(sea));
  EXPECT_EQ(sea->document_changed.changed, 1);
  EXPECT_TRUE(frame_on_disk(1).empty() || frame_on_disk(1) != colours(pixels_of(sea)));
  paint_frame(sea, 0);
  EXPECT_EQ(frame_on_disk(0), colours(pixels_of(sea)));
  // At the end the frame joins the others in the file, a new one past the end too, and no copy
  // is made of it.
  const size_t copies_before = copies_in_folder();
  for (int16_t frame : {1, 2}) {
    SCOPED_TRACE(frame);
    movie->current_frame = frame;
    paint_frame(sea, frame);
    set_document_changed(sea->document_changed, true);
    ASSERT_TRUE(keep_recovery_copies());
    EXPECT_EQ(copies_in_folder(), copies_before);
    EXPECT_EQ(sea->document_changed.changed, 0);
    EXPECT_EQ(frame_on_disk(frame), colours(pixels_of(sea)));
  }
  EXPECT_EQ(movie->header.frame_count, 3u);
  // A file that refuses the frame: the frame is kept as a copy after all, and the failure told.
  movie->stream.setstate(std::ios::badbit);
  set_document_changed(sea->document_changed, true);
  const TQZStringUTF8 log_before = alert_log_path;
  alert_log_path = TQZStringUTF8(own_folder + "/alerts.txt");
  set_alerts_logged(1);
  EXPECT_TRUE(keep_recovery_copies());
  set_alerts_logged(0);
  alert_log_path = log_before;
  EXPECT_TRUE(std::filesystem::exists(own_folder + "/alerts.txt"));
  EXPECT_EQ(copies_in_folder(), copies_before + 1);
  sea->frame_stack = nullptr;
  movie_close_file(movie);
  delete movie;
}

// The note beside a movie's copy goes with the copy: once the copy is gone (a clean end took it,
// or the user deleted it) the next round drops the note, so that no later copy of that name comes
// back as a movie's frame; a plain document's copy has no note.
TEST_F(RecoveryFolderCopies, AMovieNoteWhoseCopyIsGoneIsDroppedAtTheNextRound) {
  const std::string own_folder = tbxtest::test_folder("notes-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  const std::string folder = recovery_folder();
  ASSERT_FALSE(folder.empty());
  const std::string stray = folder + "/Gone0001.movie", kept = folder + "/Kept0001.movie";
  for (const std::string& note : {stray, kept}) std::ofstream(note) << own_folder << "/Walk.frm\n2\n";
  std::ofstream(folder + "/Kept0001.RIF") << "copy";
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  EXPECT_FALSE(exists(stray));
  EXPECT_TRUE(exists(kept));
  const std::vector<std::string> copies = copies_in(record);
  ASSERT_EQ(copies.size(), 2u);
  for (const std::string& copy : copies) EXPECT_FALSE(exists(copy.substr(0, copy.size() - 4) + ".movie")) << copy;
  std::filesystem::remove(kept);
  std::filesystem::remove(folder + "/Kept0001.RIF");
}

// A round holds the interface thread while it saves: a document nothing has marked changed since
// its last copy is not saved again, its copy is named once more; one marked since always is.
TEST_F(RecoveryFolderCopies, ADocumentUnchangedSinceItsCopyIsNamedAgainNotSavedAgain) {
  const std::string own_folder = tbxtest::test_folder("unchanged-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  const std::vector<std::string> first = copies_in(record);
  ASSERT_EQ(first.size(), 2u);
  {
    // Nothing is saved: a folder that refuses every file does not matter.
    testkit::ScopedOverride refuse(file_system_calls().open, [](const char*, int, mode_t) {
      errno = EACCES;
      return -1;
    });
    plat::message_box_answers().clear();
    EXPECT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
    EXPECT_EQ(copies_in(record), first);
    EXPECT_TRUE(plat::message_box_answers().shown().empty());
  }
  // Painted on, the sea is saved anew; the portrait's copy still holds it.
  uint32_t red = 0xFF0000;
  open.docs[2]->plane_database(plane_colour)->pb_put(3, 4, 1, &red);
  set_document_changed(open.docs[2]->document_changed, true);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  const std::vector<std::string> second = copies_in(record);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], first[0]);
  EXPECT_NE(second[1], first[1]);
  EXPECT_EQ(pixels_in_file(second[1]), pixels_of(open.docs[2]));
  // Marked again while already changed, it is saved again too.
  set_document_changed(open.docs[2]->document_changed, true);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  EXPECT_NE(copies_in(record).at(1), second[1]);
  // A copy gone from the folder no longer holds its document.
  std::filesystem::remove(first[0]);
  ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
  const std::vector<std::string> third = copies_in(record);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_NE(third[0], first[0]);
  EXPECT_EQ(pixels_in_file(third[0]), pixels_of(open.docs[0]));
}

// A copy is the work of a document of another name: the question the open asks about its missing
// colour profile names that document, not the copy's file in the recovery folder.
class RecoveryCopyQuestions : public RecoveryFolderCopies {
 protected:
  plat::test::Desktop desktop;
};

// The missing-profile question's caption, taken and the question cancelled whenever the interface
// thread's queue runs empty. The desktop's own idle would wait for no timer at all to be pending,
// and the program's layers model ticks once a second from its first use (an earlier test's, too)
// until the process ends: the question would stay up for ever.
std::wstring g_question_caption;
LRESULT CALLBACK take_the_question(int code, WPARAM wparam, LPARAM lparam) {
  auto* shown = Vantyr::Brisal::Framework::find_data_source<std::wstring>("Dialog-MissingProfile-DocInfo-Caption");
  if (shown && g_question_caption.empty() && !shown->GetValue().empty()) {
    g_question_caption = shown->GetValue();
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(RecoveryCopyQuestions, AReopenedCopyWithoutAProfileIsAskedAboutUnderItsDocumentsName) {
  Layers::Instance();  // as in the running program
  const std::string own_folder = tbxtest::test_folder("recovery-profile-");
  std::string copy;
  {
    ThreeDocuments open(own_folder);
    ASSERT_TRUE(open.made());
    open.docs[0]->colour_document->SetNoProfile(true);
    std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
    ASSERT_EQ(recovery_notification(kRecoveryWriteCopies, record.data()), 1);
    copy = copies_in(record).at(0);
  }
  // The question's layout lies among the program's resources.
  const std::string main_file = BRISAL_MAIN_RESOURCE_FILE;
  set_program_folder(TQZStringUTF8(main_file.substr(0, main_file.rfind("Resources/"))));
  CMSettingsDialogData settings;
  settings.missingProfile.SetValue(true);
  g_question_caption.clear();
  HHOOK hook = SetWindowsHookExW(WH_FOREGROUNDIDLE, take_the_question, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  open_recovery_copy(copy);
  UnhookWindowsHookEx(hook);
  set_program_folder(TQZStringUTF8(""));
  const std::wstring caption = g_question_caption;
  EXPECT_NE(caption.find(L"Portrait.rif"), std::wstring::npos) << plat::to_utf8(caption);
  EXPECT_EQ(caption.find(L".RIF"), std::wstring::npos) << plat::to_utf8(caption);
  EXPECT_EQ(current_canvas, nullptr) << "the question was cancelled";
}

// The program hooked up to the real recovery library, its time driven by the test.
class RecoveryLibraryCopies : public RecoveryFolderCopies {
 protected:
  void SetUp() override {
    RecoveryFolderCopies::SetUp();
    // What an earlier test left listed is not this one's to offer, nor its copies this one's to
    // count.
    std::filesystem::remove(recovery_folder() + "/" + rcv::kStateFileName);
    for (const auto& entry : std::filesystem::directory_iterator(recovery_folder()))
      if (entry.path().extension() == ".RIF") std::filesystem::remove(entry.path());
    rcv::register_core_library();
    ASSERT_TRUE(hook_up_crash_recovery());
  }
  void TearDown() override {
    unhook_crash_recovery();
    std::filesystem::remove(recovery_folder() + "/" + rcv::kStateFileName);
    RecoveryFolderCopies::TearDown();
  }
  void wait(uint64_t ms) { desktop.clock().advance(plat::test::ms(ms)); }
  rcv::RecoveryState state_on_disk() const {
    rcv::RecoveryState s;
    rcv::read_state_file(recovery_folder() + "/" + rcv::kStateFileName, &s);
    return s;
  }
  plat::test::Desktop desktop;
};

// A process that is killed leaves only what was kept before: the library keeps the changed
// documents every period while the program runs, each copy of a changed document replacing the
// last, and a clean end takes them.
TEST_F(RecoveryLibraryCopies, KeepTheChangedDocumentsWhileTheProgramRunsAndGoAtACleanEnd) {
  const std::string own_folder = tbxtest::test_folder("running-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  wait(rcv::kDefaultRoundPeriodMs - 1000);
  EXPECT_TRUE(rcv::current_state().copies.empty());
  wait(2000);
  const std::vector<std::string> first = state_on_disk().copies;
  ASSERT_EQ(first.size(), 2u);  // the unchanged one and the scratch pad have none
  EXPECT_EQ(first[0].rfind(recovery_folder() + "/Por", 0), 0u);
  EXPECT_EQ(pixels_in_file(first[0]), pixels_of(open.docs[0]));
  EXPECT_EQ(pixels_in_file(first[1]), pixels_of(open.docs[2]));
  EXPECT_EQ(open.docs[0]->full_path(), own_folder + "/Portrait.rif");
  EXPECT_EQ(open.docs[0]->document_changed.changed, 1);
  // Unchanged, a document keeps its copy: the folder does not grow with every round.
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(state_on_disk().copies, first);
  size_t in_folder = 0;
  for (const auto& entry : std::filesystem::directory_iterator(recovery_folder()))
    if (entry.path().extension() == ".RIF") ++in_folder;
  EXPECT_EQ(in_folder, 2u);
  // Painted on, its new copy replaces the old one.
  uint32_t red = 0xFF0000;
  open.docs[2]->plane_database(plane_colour)->pb_put(0, 0, 1, &red);
  set_document_changed(open.docs[2]->document_changed, true);
  wait(rcv::kDefaultRoundPeriodMs);
  const std::vector<std::string> second = state_on_disk().copies;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], first[0]);
  EXPECT_NE(second[1], first[1]);
  EXPECT_FALSE(exists(first[1]));
  EXPECT_EQ(pixels_in_file(second[1]), pixels_of(open.docs[2]));
  // Saved, a document needs no copy any more.
  set_document_changed(open.docs[0]->document_changed, false);
  wait(rcv::kDefaultRoundPeriodMs);
  EXPECT_EQ(state_on_disk().copies, std::vector<std::string>{second[1]});
  EXPECT_FALSE(exists(second[0]));
  unhook_crash_recovery();
  EXPECT_FALSE(exists(second[1]));
  EXPECT_TRUE(state_on_disk().runEnded);
  EXPECT_TRUE(state_on_disk().copies.empty());
}

// An end nobody answers (a quit signal) has the library keep the documents, and its list
// outlives the end for the next start to offer.
TEST_F(RecoveryLibraryCopies, AnUnattendedEndLeavesItsCopiesListedForTheNextStart) {
  const std::string own_folder = tbxtest::test_folder("unattended-");
  ThreeDocuments open(own_folder);
  ASSERT_TRUE(open.made());
  EXPECT_TRUE(keep_recovery_copies());
  unhook_crash_recovery();
  const rcv::RecoveryState after = state_on_disk();
  EXPECT_FALSE(after.runEnded);
  ASSERT_EQ(after.copies.size(), 2u);
  EXPECT_EQ(pixels_in_file(after.copies[0]), pixels_of(open.docs[0]));
  EXPECT_EQ(pixels_in_file(after.copies[1]), pixels_of(open.docs[2]));
}

// Only a copy in the recovery folder opens as recovered work; any other dropped file opens as
// itself.
TEST_F(RecoveryFolderCopies, AreKnownByTheirFolderAndType) {
  const std::string folder = recovery_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(is_recovery_copy(folder + "/Sea7C01.RIF"));
  EXPECT_TRUE(is_recovery_copy(folder + "/Sea7C01.rif"));
  EXPECT_FALSE(is_recovery_copy(folder + "/Sea7C01.png"));
  EXPECT_FALSE(is_recovery_copy(tbxtest::test_folder("elsewhere-") + "/Sea7C01.RIF"));
  EXPECT_FALSE(is_recovery_copy("Sea7C01.RIF"));
}

TEST_F(CrashRecovery, QuitNotificationSetsTheFlagAndOthersAnswerZero) {
  EXPECT_EQ(recovery_notification(kRecoveryQuit, nullptr), 1);
  EXPECT_TRUE(crash_recovery_quit_requested());
  // The run loop learns of it from the quit posted to its thread.
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(recovery_notification(77, nullptr), 0);
}

}  // namespace
