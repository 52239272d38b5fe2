#include "app/frame/crash_recovery.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/file_references.h"
#include "app/files/folder_refs.h"
#include "app/files/synced_output_file.h"
#include "app/frame/app_services.h"
#include "app/frame/host_globals.h"
#include "app/frame/run_loop.h"
#include "app/frame/user_activity.h"
#include "app/frame/shutdown.h"
#include "commands/document_menus.h"
#include "commands/main_dispatcher.h"
#include "content/contents_manager.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/canvas.h"
#include "document/tree/DocFileInfo.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/movies/MovieRecord.h"
#include "files/movies/movie_frames.h"
#include "files/native/native_reader.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "kernel_files.h"
#include "kernel_paths.h"
#include "scripts/script_files.h"
#include "QZStringUTF8.h"
#include "Framework/StringTable.h"
#include "TbxFileReply.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "win32_module.h"
#include "win32_strings.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The entry points as the recovery library exports them.
using InitThreadHandlerProc = int (*)();
using ExceptionHandlerProc = int (*)(const CrashReport* report);
using CommandLoggerProc = int (*)(const wchar_t* name, int32_t kind, const wchar_t* detail);
using NotificationProc = int (*)(int32_t kind, void* record);
using SetNotificationProc = void (*)(NotificationProc proc);

struct RecoveryState {
  HMODULE core = nullptr;
  HMODULE intl = nullptr;
  ExceptionHandlerProc exceptionHandler = nullptr;
  CommandLoggerProc commandLogger = nullptr;
  bool quitRequested = false;
  // Set while a failure is handed to the library: the copies it asks for then are the last
  // chance, whatever the program was doing.
  bool reportingFailure = false;
  // Set while the changed documents are kept before an end nobody may be there to answer.
  bool runEnding = false;
};

RecoveryState& recovery() {
  static RecoveryState state;
  return state;
}

bool fail_hook_up() {
  RecoveryState& r = recovery();
  if (r.core) FreeLibrary(r.core);
  r.core = nullptr;
  r.exceptionHandler = nullptr;
  r.commandLogger = nullptr;
  return false;
}

// The localised part of the recovery library lies in the language folders beside the program.
HMODULE load_language_library(const char* name) {
  char folder[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, folder, sizeof folder);
  if (n == 0 || n >= sizeof folder) return nullptr;
  std::string base(folder, n);
  size_t cut = base.rfind('/');
  if (cut == std::string::npos) return nullptr;
  base.resize(cut + 1);
  for (const char* sub : {"Resources/EN/", "Resources/"}) {
    std::string path = base + sub + name;
    if (HMODULE m = LoadLibraryA(path.c_str())) return m;
  }
  return nullptr;
}

std::wstring thread_wide(const char* text, bool* ok) {
  *ok = false;
  if (!text) return {};
  int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), n) != n) return {};
  out.resize(static_cast<size_t>(n - 1));
  *ok = true;
  return out;
}

}  // namespace

bool hook_up_crash_recovery() {
  RecoveryState& r = recovery();
  if (r.core) return true;
  if (!r.intl) r.intl = load_language_library(kRecoveryIntlLibrary);
  r.core = LoadLibraryA(kRecoveryCoreLibrary);
  if (!r.core) {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string own(path, n < sizeof path ? n : 0);
    size_t cut = own.rfind('/');
    if (cut == std::string::npos) return fail_hook_up();
    own.resize(cut + 1);
    own += kRecoveryCoreLibrary;
    r.core = LoadLibraryA(own.c_str());
    if (!r.core) return fail_hook_up();
  }
  auto init = plat::proc_cast<InitThreadHandlerProc>(GetProcAddress(r.core, "_RCV_InitThreadHandler"));
  auto handler = plat::proc_cast<ExceptionHandlerProc>(GetProcAddress(r.core, "_RCV_ExceptionHandler"));
  auto logger = plat::proc_cast<CommandLoggerProc>(GetProcAddress(r.core, "_RCV_CommandLogger"));
  auto set_notify = plat::proc_cast<SetNotificationProc>(GetProcAddress(r.core, "_RCV_SetNotificationProc"));
  if (!init || !handler || !logger || !set_notify) return fail_hook_up();
  if (init() == 0) return fail_hook_up();
  r.exceptionHandler = handler;
  r.commandLogger = logger;
  set_notify(&recovery_notification);
  return true;
}

namespace {

// The library's answer: 1 when the copies it asked for hold the documents' present state.
int report_failure(const CrashReport& report) {
  RecoveryState& r = recovery();
  r.reportingFailure = true;
  const int answer = r.exceptionHandler(&report);
  r.reportingFailure = false;
  return answer;
}

}  // namespace

int crash_exception_hook(const CrashReport& report) {
  RecoveryState& r = recovery();
  if (!r.exceptionHandler) return 0;
  report_failure(report);
  return r.quitRequested ? 0 : 1;
}

int log_command(const char* name, int32_t kind, const char* detail) {
  RecoveryState& r = recovery();
  if (!r.commandLogger) return 0;
  bool name_ok = false;
  bool detail_ok = false;
  std::wstring wide_name = thread_wide(name, &name_ok);
  std::wstring wide_detail = thread_wide(detail, &detail_ok);
  return r.commandLogger(name_ok ? wide_name.c_str() : nullptr, kind,
                         detail_ok ? wide_detail.c_str() : nullptr);
}

namespace {

// A path the layer's narrow calls gave, in the thread's code page.
std::u16string utf16_of(const std::string& text, bool* ok) {
  const std::wstring wide = thread_wide(text.c_str(), ok);
  return *ok ? plat::to_utf16(wide) : std::u16string();
}

// The program's own paths are UTF-8, the documents' names among them: read in the code page, an
// accented name would be listed as another file's, which the library never finds to offer.
std::u16string utf16_of_path(const std::string& path) { return plat::to_utf16(plat::from_utf8(path)); }

// Copies the text with its NUL at the byte offset; false when it does not fit before `limit`.
bool put_utf16(uint8_t* record, size_t offset, size_t limit, const std::u16string& text) {
  size_t bytes = (text.size() + 1) * sizeof(char16_t);
  if (offset + bytes > limit) return false;
  std::memcpy(record + offset, text.c_str(), bytes);
  return true;
}

// The open documents, in the order of the program's edit areas.
std::vector<BrslEditArea*> open_edit_areas() {
  std::vector<BrslEditArea*> areas;
  for (const auto& [window, area] : edit_area_registry())
    if (area->GetCanvas()) areas.push_back(area);
  return areas;
}

// Changed since its last save, and its edit area allows a recovery copy.
bool copy_needed(const BrslEditArea* area) {
  return area->AllowsRecoveryCopy() && area->GetCanvas()->document_changed.changed != 0;
}

int32_t count_recoverable_documents() {
  int32_t needing = 0;
  for (BrslEditArea* area : open_edit_areas())
    if (copy_needed(area)) ++needing;
  return needing;
}

// A file name in the folder, with the document's name as prefix and the native extension, that
// no file has yet. Both are UTF-8, as the program's paths are: the wide calls take the prefix's
// first letters whole, where the narrow ones would cut an accented letter in two.
std::string new_copy_path(const std::string& folder, const std::string& prefix) {
  const std::wstring wide_folder = plat::from_utf8(folder);
  const std::wstring wide_prefix = plat::from_utf8(prefix);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    wchar_t made[MAX_PATH] = {};
    if (GetTempFileNameW(wide_folder.c_str(), wide_prefix.c_str(), 0, made) == 0) return {};
    // The name is what is wanted; the empty file made for it is not.
    DeleteFileW(made);
    std::wstring path = made;
    size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos) path.resize(dot);
    path += L".RIF";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return plat::to_utf8(path);
  }
  return {};
}

// The document saved in the native type at the path; its name, folder and type are its own again
// afterwards, and it still counts as changed (the copy is no save of the user's).
bool save_recovery_copy(canvas* c, const std::string& path) {
  const size_t slash = path.rfind('/');
  if (!c || !c->file_info || slash == std::string::npos) return false;
  // The document is its own again however the save ends, a failure the run loop catches among
  // them: pointed at the copy, its next Save would write into the recovery folder.
  struct OwnFile {
    canvas* c;
    std::string name, folder, export_name;
    int16_t type;
    ~OwnFile() {
      c->file_info->SetType(type);
      c->set_folder_path(folder);
      c->set_file_name(name);
      c->export_name = export_name;
    }
  } own{c, c->file_name, c->folder_path(), c->export_name, c->file_info->file_type};
  c->set_folder_path(path.substr(0, slash + 1));
  c->set_file_name(path.substr(slash + 1));
  c->file_info->SetType(kDocFileNative);
  // Saved as the user's own save is, so that the copy keeps the paper, the profile, the guides
  // and the grids; the native type asks no question and, without confirming, shows no warning.
  return save_document(c, 1, true, false, false) == kSaveWritten;
}

// Beside the copy of a movie's frame lies a note of the movie's file and of the frame the copy
// is: the copy alone is one picture, and would come back looking as if the movie's other frames
// were lost.
constexpr const char* kMovieNoteExtension = ".movie";
// Beside every copy lies a note of the document's own name and folder: the copy's file is named
// for the folder, and a picture coming back as "Har3A1.RIF" leaves the artist to guess which
// work it is and where it belongs.
constexpr const char* kNameNoteExtension = ".name";

struct MovieNote {
  std::string movie_path;
  int16_t frame = 0;
};

struct NameNote {
  std::string name;
  std::string folder;  // empty for a document never saved
};

std::string note_path(const std::string& copy, const char* extension) {
  const size_t dot = copy.rfind('.');
  const size_t slash = copy.rfind('/');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? copy.substr(0, dot) : copy) + extension;
}

// Notes hold one value a line: a line break in a name would end it there.
bool write_note(const std::string& copy, const char* extension, const std::vector<std::string>& lines) {
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(note_path(copy, extension)));
  if (!out) return false;
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    *out << line << '\n';
  }
  return out->good() && out->commit();
}

bool write_movie_note(const std::string& copy, const MovieRecord& movie) {
  return write_note(copy, kMovieNoteExtension, {movie.path, std::to_string(movie.current_frame)});
}

bool read_movie_note(const std::string& copy, MovieNote* note) {
  std::ifstream in(note_path(copy, kMovieNoteExtension));
  std::string frame;
  if (!std::getline(in, note->movie_path) || note->movie_path.empty() || !std::getline(in, frame)) return false;
  const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), note->frame);
  return error == std::errc() && end == frame.data() + frame.size() && note->frame >= 0;
}

// A failure in the middle of a save finds the document named for the file being written; the
// work is that of the file it is saved to.
std::string own_name(const canvas& c) { return name_shown_for_saved_file(c, c.file_name); }

bool write_name_note(const std::string& copy, const canvas& c) {
  return write_note(copy, kNameNoteExtension, {own_name(c), c.has_file ? c.folder_path() : std::string()});
}

// A name that is no plain file name (empty, or naming a folder) is not taken.
bool read_name_note(const std::string& copy, NameNote* note) {
  std::ifstream in(note_path(copy, kNameNoteExtension));
  if (!std::getline(in, note->name) || !std::getline(in, note->folder)) return false;
  return !note->name.empty() && note->name.find('/') == std::string::npos && note->name != "." && note->name != "..";
}

// A note goes with its copy: one whose copy is gone (the library takes its copies at a clean end,
// and the user may delete them) belongs to nothing, and a later copy of that name is not its
// document.
void drop_stray_notes(const std::string& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> stray;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& note = entry.path();
    if (note.extension() != kMovieNoteExtension && note.extension() != kNameNoteExtension) continue;
    std::filesystem::path copy = note;
    copy.replace_extension(".RIF");
    if (!std::filesystem::exists(copy, error)) stray.push_back(note);
  }
  for (const std::filesystem::path& note : stray) std::filesystem::remove(note, error);
}

// The copy the last round took still holds the document: nothing marked it changed since, and
// the file is still there in this folder. Saving a large document again would hold the interface
// thread for minutes only to write the same bytes.
bool last_copy_holds(const canvas* c, const std::string& folder) {
  const std::string& path = c->recovery_copy_path;
  if (path.empty() || c->recovery_copy_marks != c->document_changed.marks) return false;
  if (path.compare(0, folder.size() + 1, folder + "/") != 0) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Names a copy of every document that needs one, in the order of the edit areas, to the caller:
// the last round's copy where it still holds the document, else a new one saved into the folder.
// The caller answers whether the path reached the library. False when a copy could not be saved
// (the walk ends there); the copies are remembered only when every one was had, since the library
// drops those of a round that failed.
template <typename Named>
bool save_recovery_copies(const std::string& folder, Named&& named) {
  struct Taken {
    canvas* document;
    std::string path;
  };
  std::vector<Taken> taken;
  for (BrslEditArea* area : open_edit_areas()) {
    if (!copy_needed(area)) continue;
    canvas* c = area->GetCanvas();
    if (MovieRecord* movie = c->frame_stack) {
      // A movie's file is its own save. At the run's end the frame being painted is stored there
      // with the others and the movie reopens from it whole: a copy of that one frame would come
      // back as a plain image, looking as if the other frames were lost. While the artist works
      // the frame is not stored (Revert still goes back to it) and is copied instead, with a note
      // of its movie that brings it back in the movie; the frames stored so far are brought to
      // the disk. The copy is also made when the file refuses.
      if (recovery().reportingFailure || recovery().runEnding) {
        if (movie_store_frames(movie)) continue;
      } else {
        movie_flush_frames(movie);
      }
    }
    if (last_copy_holds(c, folder)) {
      named(c->recovery_copy_path);
      continue;
    }
    std::string path = new_copy_path(folder, own_name(*c));
    if (path.empty() || !save_recovery_copy(c, path)) return false;
    // Without its notes the copy still holds the work, under the copy's own name or as a picture
    // of its own.
    std::error_code error;
    if (!write_name_note(path, *c)) std::filesystem::remove(note_path(path, kNameNoteExtension), error);
    if (c->frame_stack) write_movie_note(path, *c->frame_stack);
    else std::filesystem::remove(note_path(path, kMovieNoteExtension), error);
    if (named(path)) taken.push_back({c, std::move(path)});
  }
  for (Taken& t : taken) {
    t.document->recovery_copy_path = std::move(t.path);
    t.document->recovery_copy_marks = t.document->document_changed.marks;
  }
  return true;
}

// A round on a large picture holds the interface thread for seconds. Taken while a button is
// held it cuts into the stroke, and taken in the gap between two strokes the next one starts
// during it and comes out as a straight line: it waits until the artist has been still as long
// as the background work waits. Only the artist's hand counts: a picture that redraws itself (a
// movie, drying paint, auto-painting) keeps the idle counter from running out but asks for no
// wait. An artist who is never still that long still gets one between strokes once the round
// has waited this long.
constexpr uint32_t kLongestRoundWaitTicks = 5 * 60 * 60;

bool button_held() {
  for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if (GetKeyState(button) & 0x8000) return true;
  return false;
}

bool artist_is_still() {
  static std::optional<uint32_t> waiting_since;
  if (button_held()) return false;
  const uint32_t now = tbx_ticks_since_start();
  if (now - last_artist_input_ticks() > kIdleWorkDueTicks) {
    waiting_since.reset();
    return true;
  }
  if (!waiting_since) waiting_since = now;
  if (now - *waiting_since < kLongestRoundWaitTicks) return false;
  waiting_since.reset();
  return true;
}

// The library asks whenever its thread waits: a copy is only taken where no operation is half
// done (between the run loop's events, before it runs, while the artist is still) or when a
// failure is being reported, after which nothing more will be done.
bool copies_can_be_taken() {
  if (recovery().reportingFailure || !run_loop_flags().runLoopStarted) return true;
  const QuitRefusalFlags& busy = quit_refusal_flags();
  return run_loop_waiting() && !busy.movieBusy && !busy.documentWindowBusy && !file_menu_disabled() &&
         artist_is_still();
}

// Alerts go to the log while the scope lasts: nobody asked for these copies, so a failure must
// not stop the user's work with a question.
class QuietAlerts {
 public:
  QuietAlerts() : before_(alerts_are_logged()) { set_alerts_logged(1); }
  ~QuietAlerts() { set_alerts_logged(before_); }
  QuietAlerts(const QuietAlerts&) = delete;
  QuietAlerts& operator=(const QuietAlerts&) = delete;

 private:
  uint8_t before_;
};

int write_recovery_copies(uint8_t* record) {
  if (!record || !copies_can_be_taken()) return 0;
  // A round the library asks for while the artist works is no command of theirs: a copy that
  // fails goes to the log instead of stopping the work with a question.
  std::optional<QuietAlerts> quiet;
  if (run_loop_flags().runLoopStarted && !recovery().reportingFailure) quiet.emplace();
  std::string folder = recovery_folder();
  if (folder.empty()) return 0;
  drop_stray_notes(folder);
  std::memset(record, 0, kRecoveryRecordBytes);
  if (!put_utf16(record, 0, kRecoveryCopiesOffset, utf16_of_path(folder))) return 0;
  size_t offset = kRecoveryCopiesOffset;
  bool full = false;
  const bool saved = save_recovery_copies(folder, [&](const std::string& path) {
    if (full) return false;
    const std::u16string wide = utf16_of_path(path);
    // A path that does not fit into the record is still saved; the record keeps those it holds.
    if (!put_utf16(record, offset, kRecoveryRecordBytes, wide)) {
      full = true;
      return false;
    }
    offset += (wide.size() + 1) * sizeof(char16_t);
    return true;
  });
  return saved ? 1 : 0;
}

int save_recovery_script(RecoveryScriptReceiver* receiver) {
  char folder[MAX_PATH] = {};
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) return 1;
  char path[MAX_PATH] = {};
  if (GetTempFileNameA(folder, "scr", 0, path) == 0) return 1;
  save_session_script(path);
  if (receiver) {
    bool ok = false;
    std::u16string wide = utf16_of(path, &ok);
    receiver->ReceivePath(ok ? wide.c_str() : nullptr);
  }
  return 1;
}

// String 2058: the recovery folder's name.
std::string recovery_folder_name() {
  char name[256] = {};
  if (LoadStringA(host_globals().localisationInstance, kRecoveryFolderString, name, sizeof name) <= 0) return {};
  return name;
}

}  // namespace

bool keep_recovery_copies() {
  if (count_recoverable_documents() == 0) return true;
  struct Ending {
    Ending() { recovery().runEnding = true; }
    ~Ending() { recovery().runEnding = false; }
  } ending;
  if (recovery().exceptionHandler) return report_failure(CrashReport{"the run ends unattended", 0}) == 1;
  std::vector<uint8_t> record(kRecoveryRecordBytes);
  return write_recovery_copies(record.data()) == 1;
}

bool is_recovery_copy(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& ch : extension) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (extension != ".RIF") return false;
  const std::string folder = recovery_folder();
  if (folder.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(path.substr(0, slash), folder, error);
}

namespace {

bool movie_is_open(const std::string& path) {
  std::error_code error;
  for (MovieRecord* m = movie_list(); m; m = m->next)
    if (std::filesystem::equivalent(m->path, path, error)) return true;
  return false;
}

// The copy of a movie's frame comes back in its movie: the movie opens from its own file with
// every frame stored there, at the frame the copy is, and the copy's picture is that frame's
// unsaved work. False when the copy is no movie's or its movie cannot take it back (the file gone
// or of another size, fewer frames than the copy's, or open already); the copy then opens as a
// picture of its own, so that the work is there either way.
bool reopen_movie_of_copy(const std::string& copy) {
  MovieNote note;
  if (!read_movie_note(copy, &note) || movie_is_open(note.movie_path)) return false;
  int16_t height = -1, width = -1;
  uint32_t frames = 0;
  {
    std::ifstream movie(note.movie_path, std::ios::binary);
    read_frame_stack_header(movie, &height, &width, &frames);
    if (!movie || static_cast<uint32_t>(note.frame) > frames) return false;
  }
  std::ifstream in(copy, std::ios::binary);
  canvas* work = read_native_document(in, TQZStringUTF8(copy), false, true, false, false, false, false, false);
  if (!work) return false;
  bool back = false;
  FileLocation location{};
  if (work->height == height && work->width == width &&
      file_spec_from_path(plat::ansi_from_path(note.movie_path).c_str(), &location) == 0) {
    // Opened as any movie file is, in place of the welcome pages, with the slots a quiet open takes.
    OpenRequest request;
    request.report_errors = false;
    request.remember_recent = false;
    open_document(&location, request);
    MovieRecord* movie = current_canvas ? current_canvas->frame_stack : nullptr;
    std::error_code error;
    if (movie && !std::filesystem::equivalent(movie->path, note.movie_path, error)) movie = nullptr;
    // Frame 0 is shown unchanged: the move stores nothing. Should the frame not take the work,
    // the copy opens beside the movie.
    back = movie && movie_go_to_frame(movie, note.frame, false) && movie_take_frame_pixels(movie, work);
  }
  release_cruiser(work);
  return back;
}

}  // namespace

// A plain Save into the recovery folder would leave the work where nobody looks for it: the copy
// opens as a document never saved.
void open_recovery_copy(const std::string& path) {
  if (reopen_movie_of_copy(path)) return;
  FileLocation location{};
  if (file_spec_from_path(plat::ansi_from_path(path).c_str(), &location) != 0) return;
  OpenRequest request;
  request.remember_recent = false;
  // It takes back the document's own name and folder where its note has them (else it keeps the
  // copy's name, as any opened file does); a document never saved lies where a new one lies.
  // Save still asks where: the file there is older than this work. The questions of the open
  // (a missing colour profile) already name it so.
  NameNote note;
  const bool named = read_name_note(path, &note);
  canvas* c = nullptr;
  {
    const NativeReadName reading_as(named ? note.name : std::string());
    c = open_document(&location, request);
  }
  if (!c || c == kChoseForPlace || !finish_document_open(c)) return;
  if (named) {
    c->set_file_name(note.name);
    // The copy is a native file, the work a picture of its name's type: Save As offers that type
    // beside the name, as it did before the run ended.
    uint32_t ostype = 0;
    file_type_from_extension(TQZStringUTF8(note.name), &ostype);
    if (const int16_t type = doc_file_type_of_ostype(ostype); type > 0 && c->file_info) c->file_info->SetType(type);
  }
  if (named && !note.folder.empty()) c->set_folder_path(note.folder);
  else if (ContentsManager* contents = ContentsManager::Instance())
    c->set_folder_path(contents->GetFolderPath(kUserContentFolder).StrGet());
  c->has_file = 0;
  set_document_changed(c->document_changed, true);
  // The copy holds the document as it opens: until the artist changes it, a round names the copy
  // again instead of holding the program to save the same picture once more.
  c->recovery_copy_path = path;
  c->recovery_copy_marks = c->document_changed.marks;
  c->update_window_title();
  // The Window menu was built when the copy opened, under the copy's own file name.
  rebuild_document_menus();
}



std::string recovery_folder() {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (tbx_find_special_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &volume, &folder_id) != 0) return {};
  char documents[256] = {};
  if (tbx_folder_path(folder_id, volume, documents, sizeof documents) != 0) return {};
  const std::string name = recovery_folder_name();
  if (name.empty()) return {};
  // The layer's path is in the code page; the folder is kept as the program's paths are.
  const std::string folder = plat::path_from_ansi((std::string(documents) + "/" + name).c_str());
  const std::wstring wide = plat::from_utf8(folder);
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(wide.c_str(), nullptr))
    return {};
  return folder;
}

int recovery_notification(int32_t kind, void* record) {
  switch (kind) {
    case kRecoveryCountDocuments:
      return count_recoverable_documents();
    case kRecoveryWriteCopies:
      return write_recovery_copies(static_cast<uint8_t*>(record));
    case kRecoveryQuit:
      PostQuitMessage(0);
      recovery().quitRequested = true;
      return 1;
    case kRecoverySaveScript:
      return save_recovery_script(static_cast<RecoveryScriptReceiver*>(record));
    default:
      return 0;
  }
}

void unhook_crash_recovery() {
  RecoveryState& r = recovery();
  if (r.core) {
    FreeLibrary(r.core);
    // A clean end took this run's copies: their notes go with them.
    const std::string folder = recovery_folder();
    if (!folder.empty()) drop_stray_notes(folder);
  }
  if (r.intl) FreeLibrary(r.intl);
  r.core = nullptr;
  r.intl = nullptr;
  r.exceptionHandler = nullptr;
  r.commandLogger = nullptr;
}

void reset_crash_recovery() {
  unhook_crash_recovery();
  recovery() = RecoveryState{};
}

bool crash_recovery_quit_requested() { return recovery().quitRequested; }
