/*
 * Creates, runs and tears down the single welcome window, whose two web controls load pages from
 * the welcome folder. show_welcome_window stores a new window in the shared current() slot, calls
 * Initialize and then Run, which in a modal run pumps messages until the window handle is gone.
 * The page-complete callbacks and the window procedure find the window through that slot, and code
 * that may have closed it checks the slot again before touching a member. A command requested
 * meanwhile waits in the deferred record and runs after Run has returned, possibly followed by
 * another window in another mode.
 */
#include "branding/welcome_window.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "QZCharset.h"
#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "app/frame/emergency.h"
#include "app/frame/host_globals.h"
#include "app/text/string_lists.h"
#include "branding/welcome_commands.h"
#include "branding/welcome_frames.h"
#include "commands/IdleState.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/workspace_commands.h"
#include "content/xml_document.h"
#include "files/file_paths.h"
#include "prefs/recent_files.h"
#include "tbx_event.h"
#include "win32_user.h"

namespace {

// Returns a reference so that show_welcome_window can fill the slot and delete_current_window can
// empty it; null means no window exists.
CWelcomeDialog*& current() {
  static CWelcomeDialog* window = nullptr;
  return window;
}

struct ModePages {
  const char* folder;
  const char* left;
  const char* right;
};
// Indexed by the mode value, so the rows must stay in the order of kWelcomeMode (0) and kAboutMode
// (1).
constexpr ModePages kModePages[] = {{"Welcome", "WelcomeLeft.html", "WelcomeRight.html"},
                                    {"About", "AboutLeft.html", "AboutRight.html"}};
constexpr int kPumpNullEvents = 10;
constexpr int32_t kSettleTicks = 10;
constexpr size_t kShortenedName = 25;
constexpr size_t kRecentTextLimit = 256;

// The top bit of the returned SHORT marks a key that is down at this moment, and that bit makes
// the value negative.
bool key_held(int key) { return GetAsyncKeyState(key) < 0; }

std::string list_text(int16_t item) {
  // A Pascal string: byte 0 holds the length and the text starts at byte 1. A missing item gives
  // an empty string, which the path builders below treat as not found.
  PStr255 text{};
  if (!get_indexed_pstring(text, kBrandingTextList, item)) return {};
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// Toolbox events that came in while the window was made reach the program before the window
// takes over the loop.
void pump_toolbox_events() {
  EventLoopIdleState idle{};
  // Null events alone advance the count, so real events never use up the limit: 3 key events mixed
  // with 10 nulls take 13 passes, and all 13 are dispatched.
  for (int nulls = 0; nulls < kPumpNullEvents;) {
    TbxEventRecord event;
    tbx_wait_next_event(kTbxEveryEvent, &event, 0, nullptr);
    if (event.what == kTbxNullEvent) ++nulls;
    MainDispatcher::Instance()->Dispatch(event, &idle, false);
  }
}

// Menus already in use again are left as they are: giving them back twice would tell the
// palettes twice that the modal state ended.
void give_menus_back() {
  if (main_menus_disabled()) disable_main_menus(false);
}

void delete_current_window() {
  if (key_held(VK_MENU)) preference_record().show_welcome = 0;
  give_menus_back();
  CWelcomeDialog* window = current();
  // The slot is emptied before the delete, so code reached from the destructor that asks for the
  // current window finds none instead of one half destroyed.
  current() = nullptr;
  delete window;
}

void add_shortened_option(CWebControl* control, const char* element, std::string text) {
  // Zeroed and one byte longer than the copy limit: std::string::copy writes no ending null, so a
  // text of 300 bytes is cut to 256 and still ends properly.
  char name[kRecentTextLimit + 1] = {};
  text.copy(name, kRecentTextLimit);
  abbreviate_middle(name, kShortenedName);
  control->AddOption(element, name);
}

// Pads to at least two digits: 7 gives 07, 12 stays 12 and 100 keeps its three digits.
std::string two_digit_index(int16_t index) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", index);
  return text;
}

void set_artists_global(CWebControl* control) {
  control->SetScriptVariable("global_artists_page",
                             utf8_to_w(two_digit_index(preference_record().artists_page_index)));
}

}  // namespace

// Static rather than a member of the window, because show_welcome_window reads it after the window
// has been deleted.
DeferredWelcomeCommand& deferred_welcome_command() {
  static DeferredWelcomeCommand command;
  return command;
}

uint8_t& no_document_opened() {
  static uint8_t flag = 1;
  return flag;
}

// Turns the folder name from the branding text list into a path on disk and gives an empty string
// at the first step that fails. Callers append names directly, so they rely on the closing slash.
std::string welcome_folder_path() {
  const std::string name = list_text(kWelcomeFolderItem);
  if (name.empty()) return {};
  FileSpec folder{};
  if (!find_resource_file_spec(TQZStringUTF8(name), &folder)) return {};
  std::error_code ec;
  // With an error_code a path that cannot be examined counts as no directory instead of throwing.
  if (!std::filesystem::is_directory(folder.path, ec)) return {};
  TQZStringUTF8 path;
  if (!path_from_file_ref(path, folder)) return {};
  std::string text = path.Bytes();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// The menus stay disabled until delete_current_window or show_welcome_window gives them back.
// Resetting the kind drops a command left by an earlier window, so it cannot run when this one
// closes.
CWelcomeDialog::CWelcomeDialog() {
  disable_main_menus(true);
  frame_watcher = new CIFrameCallback(this);
  deferred_welcome_command().kind = kNoDeferredCommand;
}

// The controls go first, while the base class part that holds their parent window is still intact.
// The four URL strings are owned here and must come from new char[], since delete[] frees them.
CWelcomeDialog::~CWelcomeDialog() {
  delete right_control;
  right_control = nullptr;
  delete left_control;
  left_control = nullptr;
  for (char** url : {&left_online_url, &left_offline_url, &right_online_url, &right_offline_url}) {
    delete[] *url;
    *url = nullptr;
  }
  delete frame_watcher;
  frame_watcher = nullptr;
}

bool CWelcomeDialog::FindFolder(FileSpec* out) {
  const std::string path = welcome_folder_path();
  // A path of kTbxFileRefSize bytes or more is refused. Clearing the spec before the copy supplies
  // the ending null that std::string::copy does not write.
  if (path.empty() || path.size() >= static_cast<size_t>(kTbxFileRefSize)) return false;
  *out = FileSpec{};
  path.copy(out->path, path.size() - 1);  // the folder itself, without the separator
  return true;
}

// Leaves out unchanged when the folder is not found, so a caller that needs to notice this must
// clear it first.
void CWelcomeDialog::GetFolderPath(TQZStringUTF8& out) {
  const std::string path = welcome_folder_path();
  if (!path.empty()) out = TQZStringUTF8(path);
}

void CWelcomeDialog::DrawTexts(HDC, BrandedTextItem*, int) {}

void CWelcomeDialog::GetFileName(int16_t kind, unsigned char* out) {
  switch (kind) {
    case kLayoutFile: set_branded_file_name(out, "layout.xml"); break;
    case kImageFile: set_branded_file_name(out, "Welcome.png"); break;
    case kImageSubfolder:
      // The mode is checked before it serves as an index; a value other than 0 or 1 gives an empty
      // name instead of a read outside the table.
      set_branded_file_name(out, mode == kWelcomeMode || mode == kAboutMode ? kModePages[mode].folder : "");
      break;
    default: alert_message_text(kUnknownFileTypeMessage); break;
  }
}

// Lets the base class read the node first, then takes the web elements marked for win. A position
// other than left counts as right, and a later element for the same side replaces the earlier one.
void CWelcomeDialog::ReadLayoutNode(XmlDocument& document, BrandedTextItem* items) {
  CBrandedWindow::ReadLayoutNode(document, items);
  for (XmlNode* web = document.root->FindChild("web"); web; web = document.root->FindNextChild("web")) {
    if (web->GetAttribute("platform") != "win") continue;
    const int16_t x = static_cast<int16_t>(read_layout_integer(web->GetAttribute("x")));
    const int16_t y = static_cast<int16_t>(read_layout_integer(web->GetAttribute("y")));
    ShortRect r;
    r.left = x;
    r.top = y;
    // The layout gives an origin and a size while ShortRect holds edges: x 20 with width 300 gives
    // left 20 and right 320.
    r.right = static_cast<int16_t>(x + read_layout_integer(web->GetAttribute("width")));
    r.bottom = static_cast<int16_t>(y + read_layout_integer(web->GetAttribute("height")));
    (web->GetAttribute("position") == "left" ? left_frame : right_frame) = r;
  }
}

// The mode must be set before this call, because GetFileName picks the image subfolder by it.
void CWelcomeDialog::Initialize() {
  LoadLayout(nullptr, items_);
  LoadImage();
  const int32_t count = count_artist_folders();
  int16_t& index = preference_record().artists_page_index;
  // Moves one artists page on at each opening and wraps: with 5 folders 4 becomes 5 and 5 becomes
  // 1. Without folders the result is 1. The reference writes it straight into the preferences.
  index = index < count ? static_cast<int16_t>(index + 1) : 1;
}

void CWelcomeDialog::ShowFrames() {
  if (!window_) return;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  // The keys reach the loop through the window in front: Escape and Return are looked at there.
  SetFocus(window_);
  if (right_control) right_control->Show(true);
  if (left_control) left_control->Show(true);
}

// False means that the window could not be created. A window closed early still gives true, so
// that the caller goes on to look at the deferred command.
bool CWelcomeDialog::Run(bool modal) {
  if (!CreateLayeredWindow(false)) return false;
  right_control = new CWebControl(window_, right_frame);
  left_control = new CWebControl(window_, left_frame);
  register_app_url_handlers(welcome_app_url_table, kWelcomeAppUrlCount);
  std::string left = welcome_folder_path();
  std::string right = left;
  // Any mode other than about falls back to the welcome pages, which keeps the index in range.
  const ModePages& pages = kModePages[mode == kAboutMode ? 1 : 0];
  left += std::string(pages.folder) + "/" + pages.left;
  right += std::string(pages.folder) + "/" + pages.right;
  left_control->Create();
  right_control->Create();
  // Both callbacks are set before Navigate, so a page that finishes during that call is not
  // missed.
  left_control->SetDocumentCompleteProc(on_left_page_complete);
  right_control->SetDocumentCompleteProc(on_right_page_complete);
  left_control->Navigate(left.c_str());
  // The left page's load may have closed the window already.
  if (current() == this) right_control->Navigate(right.c_str());
  tbx_delay(kSettleTicks, nullptr);
  // This object may have been deleted by now. Comparing its address with the slot reads no member,
  // so the test works either way.
  if (!modal || current() != this) return true;
  // Kept in a local because closing deletes this object from inside the loop. After that no member
  // may be read, and IsWindow on the saved handle ends the loop.
  const HWND window = window_;
  // From here on messages go to welcome_window_proc, which is where kWelcomeCloseMessage is
  // handled.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(welcome_window_proc));
  pump_toolbox_events();
  if (current() != this) return true;
  ShowFrames();
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A quit signal or a lost display quits as the run loop would, once this window has gone
    // (the main window refuses to close while the menus are held for it).
    if (take_quit_request()) {
      PostMessageW(window, kWelcomeCloseMessage, 0, 0);
      if (host_globals().mainWindow) PostMessageW(host_globals().mainWindow, WM_CLOSE, 0, 0);
    }
    // Keys are polled once per message, so a held key can post several close messages; the window
    // procedure acts on one only while the slot still holds this handle.
    if (key_held(VK_ESCAPE) || key_held(VK_CANCEL)) {
      PostMessageW(window, kWelcomeCloseMessage, 0, 0);
    } else if (key_held(VK_RETURN) && current()) {
      DeferredWelcomeCommand& deferred = deferred_welcome_command();
      // A fresh record clears any earlier argument and mode. kRunOnly makes show_welcome_window
      // run the command without opening the window again.
      deferred = DeferredWelcomeCommand{};
      deferred.kind = kRunOnly;
      deferred.action = run_new_command;
      PostMessageW(window, kWelcomeCloseMessage, 0, 0);
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

LRESULT CALLBACK welcome_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (wparam != 0 && current() && current()->Window()) {
        // Just above its owner, the main window.
        SetWindowPos(current()->Window(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_LBUTTONUP:
      pump_toolbox_events();
      // The events just pumped may have closed the window, so the slot is read after them.
      if (current()) current()->ShowFrames();
      break;
    case kWelcomeCloseMessage:
      // The handle comparison keeps a close message for one window from deleting another that has
      // since taken the slot.
      if (current() && current()->Window() == hwnd) delete_current_window();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

CWelcomeDialog* welcome_window() { return current(); }

// Each pass shows one window and then runs the command it left behind. kRunAndReopen starts
// another pass in the mode held by the low 16 bits: 0x10001 gives 1, the about pages.
void show_welcome_window(int16_t mode, bool modal) {
  for (;;) {
    // Also ends a reopening pass when the command just run has put up a welcome window itself.
    if (current()) return;
    auto* window = new CWelcomeDialog();
    window->mode = mode;
    current() = window;
    window->Initialize();
    if (!window->Run(modal)) {
      close_welcome_window();
      return;
    }
    DeferredWelcomeCommand& deferred = deferred_welcome_command();
    if (deferred.kind == kNoDeferredCommand) break;
    // Copied and cleared before the action runs, since the action may write the shared record, for
    // example by opening a window. The argument pointer refers to the copy and stays valid
    // throughout.
    const DeferredWelcomeCommand command = deferred;
    deferred.kind = kNoDeferredCommand;
    if (command.action) command.action(command.argument);
    if (command.kind != kRunAndReopen) break;
    modal = true;
    mode = static_cast<int16_t>(command.mode & 0xFFFF);
  }
  give_menus_back();
}

bool close_welcome_window() {
  if (!current()) {
    give_menus_back();
    return false;
  }
  delete_current_window();
  return true;
}

void show_welcome_window_at_startup() {
  if (preference_record().show_welcome && no_document_opened()) show_welcome_window(kWelcomeMode, true);
}

// Counts direct subfolders, not files. A folder that cannot be opened gives 0, and an error on the
// way ends the loop with the count so far.
int32_t count_artist_folders() {
  const std::string folder = welcome_folder_path();
  const std::string artists = list_text(kArtistsFolderItem);
  if (folder.empty() || artists.empty()) return 0;
  int32_t count = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder + artists, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code status;
    if (it->is_directory(status)) ++count;
  }
  return count;
}

void fill_template_list(CWebControl* control) {
  const std::string first = list_text(kTemplateListFirstItem);
  if (!control) return;
  std::vector<TemplateEntry>& templates = template_list();
  for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
    // The template menu shows the same shortened name, kept in the list.
    abbreviate_middle(it->name, kShortenedName);
    control->AddOption("templates", it->name);
  }
  control->AddOption("templates", first.c_str());
  control->SelectOption("templates", 0);
}

void fill_recent_list(CWebControl* control) {
  const std::string first = list_text(kRecentListFirstItem);
  if (!control) return;
  const RecentFilesList& recent = recent_files_list();
  // The index is signed so that it can pass below zero: an empty list starts at -1 and adds
  // nothing, leaving the fixed first item alone.
  for (int16_t i = static_cast<int16_t>(recent.count - 1); i >= 0; --i)
    add_shortened_option(control, "mru", w_to_utf8(recent.entries[i].title));
  control->AddOption("mru", first.c_str());
  control->SelectOption("mru", 0);
}

void set_version_global(CWebControl* control) {
  if (!control) return;
  std::wstring version;
  get_version_text(version);
  control->SetScriptVariable("global_version", version);
}

// The page is recognised by a file name anywhere in its address. The scheme test comes last
// because one of the window's own pages may be loaded through an address with a scheme too.
void on_right_page_complete(const char* url) {
  CWelcomeDialog* window = current();
  if (!window || !window->right_control || !url) return;
  CWebControl* control = window->right_control;
  if (std::strstr(url, "WelcomeRight.html")) {
    fill_template_list(control);
    fill_recent_list(control);
    window->SetRightFrame();
    control->SetCheckbox("showCheck", preference_record().show_welcome != 0);
  } else if (std::strstr(url, "WebRight.html")) {
    window->SetRightFrame();
  } else if (has_url_scheme(url)) {
    window->frame_watcher->OnFrameLoaded();
  }
  set_artists_global(control);
}

void on_left_page_complete(const char* url) {
  CWelcomeDialog* window = current();
  if (!window || !window->left_control || !url) return;
  CWebControl* control = window->left_control;
  if (std::strstr(url, "WelcomeLeft.html")) {
    // A one-shot flag: when set, the page gets -1 once, and clearing it here makes the next load
    // get 0.
    uint8_t& glory = preference_record().welcome_glory_flag;
    control->SetScriptVariable("global_glory_index", glory ? L"-1" : L"0");
    glory = 0;
  } else if (std::strstr(url, "AboutLeft.html")) {
    // The version goes in before the script is called, so the script can already read it.
    set_version_global(control);
    control->CallScript("reloadCopyright");
  } else if (std::strstr(url, "WebLeft.html")) {
    window->SetLeftFrame();
  } else if (has_url_scheme(url)) {
    window->frame_watcher->OnFrameLoaded();
  }
  set_artists_global(control);
}
