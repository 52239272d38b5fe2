/*
 * Sorts the messages of the main frame and of the program's other windows, handing most to the
 * tbx_ layer and the rest to the system's default handling. The frame's procedure also looks after
 * quitting, the clipboard chain, display changes and the docked bars. Plain and MDI child windows
 * share one procedure. Files dropped on either kind of window go through one pending list, emptied
 * by a single loop. The two procedures meet in main_window_state(): the frame records there
 * whether the program is active, and the other windows draw their captions by it.
 */
#include "app/frame/main_window.h"

#include <cstdlib>
#include <cstring>

#include "palettes/top_bar_docking.h"
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/app_services.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/emergency.h"
#include "app/frame/host_globals.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/frame/winmain.h"
#include "app/graphics/screen_geometry.h"
#include "app/dialogs/message_boxes.h"
#include "win32_strings.h"
#include "app/text/string_lists.h"
#include "branding/welcome_window.h"
#include "commands/edit_menu.h"
#include "commands/help_documents.h"
#include "files/file_commands.h"
#include "files/open_utilities.h"
#include "QZCharset.h"
#include "Framework/ItemFactory.h"
#include "kernel_paths.h"
#include "kernel_system.h"
#include "palettes/palette_help_tags.h"
#include "selection/private_clipboard.h"
#include "QZTablet.h"
#include "QZTabletEventData.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_menu.h"
#include "TbxFileReply.h"
#include "tools/brush/tablet_pointer_memory.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/document_mouse.h"
#include "win32_help.h"

namespace {

constexpr UINT kScreenSaverCommand = 0xF140;
constexpr UINT kFirstTabletMessage = 0x7FF0;
constexpr UINT kLastTabletMessage = 0x7FFF;
constexpr UINT kQuietUserMessage = WM_USER + 2;
constexpr uint32_t kQuitMenuCommand = 0xFFFF;
constexpr int16_t kCloseEventKind = 3;
constexpr uint32_t kCloseEventMessage = 81;

// One dropped file waiting to be opened: the link, then the layer's record of the file.
struct PendingDrop {
  // The list owns its blocks; open_pending_drops takes each one off and deletes it.
  PendingDrop* next = nullptr;
  TbxFileReply file;
  std::string recoveryCopy;  // set for a recovery copy handed back, which opens as unsaved work
};

struct DropState {
  PendingDrop* pending = nullptr;
  // 1 while open_pending_drops runs. A drop that comes in then only adds to the list.
  int nesting = 0;
};

DropState& drops() {
  static DropState state;
  return state;
}

bool is_mdi() { return (host_globals().layerOptionFlags & 1) != 0; }

// DefFrameProcA needs the MDI client's handle and is right only for an MDI frame. The default
// flags 0x909 have bit 0 set, so that branch is taken unless the flags are changed.
LRESULT main_default(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (is_mdi()) return DefFrameProcA(hwnd, host_globals().clientWindow, msg, wparam, lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// The notifications the framework layouts follow the main frame by.
void notify_layouts(const char* name) { Vantyr::Brisal::Framework::ItemFactory::NotifyAll(name); }

// Re-measures the monitors after a display change and notes that the change has been seen.
void refresh_screen_geometry_notified(bool noted) {
  ScreenGeometry& geometry = get_screen_geometry();
  refresh_screen_geometry(geometry);
  // Cleared only after the measuring. With noted false the flag stays up, and the next WM_SIZE
  // that restores or maximizes the frame measures again.
  if (noted) geometry.display_changed = 0;
}

// The frame's help commands and what each runs: the help pages of the command dispatch, the
// switch of the palettes' help tags, and the welcome window, which hands its action in through the
// service hooks.
enum class HelpAction { welcome, welcome_first_page, help_page, local_help_page, support_page, toggle_help_tags };
struct HelpCommand {
  UINT id;
  HelpAction action;
  int16_t item;  // the help page's item of string list 601
};
// The ids must stay below 0x100: main_command sends an id with any bit in its high byte elsewhere
// before it looks in this table.
constexpr HelpCommand kHelpCommands[] = {
    {128, HelpAction::welcome, 0},       {129, HelpAction::help_page, 1},    {130, HelpAction::help_page, 2},
    {131, HelpAction::local_help_page, 3}, {137, HelpAction::welcome_first_page, 0},
    {144, HelpAction::help_page, 13},   {147, HelpAction::help_page, 12},  {155, HelpAction::support_page, 0},
    {159, HelpAction::toggle_help_tags, 0},
};
constexpr int16_t kHelpPageList = 601;
constexpr int16_t kHelpCommandSuspendReason = 859;

// The command of an id, null for an id that is none of the help commands.
const HelpCommand* find_help_command(UINT id) {
  for (const HelpCommand& c : kHelpCommands)
    if (c.id == id) return &c;
  return nullptr;
}

void run_help_command(const HelpCommand& c) {
  switch (c.action) {
    case HelpAction::welcome: show_welcome_window(kAboutMode, true); break;
    case HelpAction::welcome_first_page: show_welcome_window(kWelcomeMode, true); break;
    case HelpAction::help_page: open_help_document(kHelpPageList, c.item, true); break;
    case HelpAction::local_help_page: open_help_document(kHelpPageList, c.item, false); break;
    case HelpAction::support_page: open_fixed_web_page(); break;
    case HelpAction::toggle_help_tags: toggle_help_tags(); break;
  }
}

// Must equal the id of the toggle_help_tags entry in kHelpCommands, since init_main_menu rewrites
// the menu item that has this id.
constexpr UINT kHelpTagsCommand = 159;
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kShowHelpTagsItem = 19;
constexpr int16_t kHideHelpTagsItem = 20;

// Runs each time the menu is about to open, so the text names what choosing the item will do: with
// the tags shown it offers to hide them. The Edit menu is updated even when the menu handle is
// null.
void init_main_menu(HMENU menu) {
  update_edit_menu();
  if (!menu) return;
  std::wstring text;
  int16_t item = help_tags_enabled() ? kHideHelpTagsItem : kShowHelpTagsItem;
  get_indexed_wstring(text, kFrameTextList, item);
  // The id is given twice, once to find the item and once as the id it keeps, because ModifyMenuW
  // sets the whole item anew.
  ModifyMenuW(menu, kHelpTagsCommand, MF_BYCOMMAND | MF_STRING, kHelpTagsCommand, text.c_str());
}

void make_white_brush() {
  MainWindowState& s = main_window_state();
  // An existing brush is kept, so a repeated call leaks nothing. To get a fresh one, call
  // delete_white_brush first, as WM_SYSCOLORCHANGE does.
  if (windows_version_is_4_or_later() && !s.whiteBrush) s.whiteBrush = CreateSolidBrush(0xFFFFFF);
}

void delete_white_brush() {
  MainWindowState& s = main_window_state();
  if (s.whiteBrush) DeleteObject(s.whiteBrush);
  // Without the null, make_white_brush would take the deleted brush for a live one.
  s.whiteBrush = nullptr;
}

LRESULT main_command(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  UINT id = LOWORD(wparam);
  // This test must come before the next one, which would also catch these ids. Id 0xF120 goes to
  // the default handling, 0x0203 to the menu layer, and 0x009F (159) on to the help table.
  if ((id & 0xF000) == 0xF000) return main_default(hwnd, msg, wparam, lparam);
  if (id & 0xFF00) {
    tbx_menu_command(id);
    return 0;
  }
  const HelpCommand* command = find_help_command(id);
  if (!command) return main_default(hwnd, msg, wparam, lparam);
  // The tools stay quiet while the command's window or page comes up; a tool that cannot be
  // suspended now keeps the command from running.
  ++tool_suspension_count();
  ToolSuspendGuard guard;
  // Answers 0, not the default handling: the command counts as dealt with although nothing ran.
  if (!guard.suspend_tool(kHelpCommandSuspendReason)) return 0;
  run_help_command(*command);
  return 0;
}

LRESULT main_system_command(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The system uses the low four bits of a WM_SYSCOMMAND value for itself, so they are masked off
  // before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
  UINT command = static_cast<UINT>(wparam) & 0xFFF0;
  if (command == kScreenSaverCommand) return main_default(hwnd, msg, wparam, lparam);
  if (command == SC_CLOSE) {
    MainWindowState& s = main_window_state();
    // While closeBoxSeen is clear, a close command only sets it. Once it is set, an event is
    // queued as well. Both ways end in the default handling, which turns SC_CLOSE into WM_CLOSE.
    if (!s.closeBoxSeen) {
      s.closeBoxSeen = 1;
    } else {
      TbxEventQueueElement* element = nullptr;
      // The element is filled by its fields' names: its layout is the layer's, not the
      // classic record's, and bytes written at fixed offsets land in its link and message.
      if (tbx_new_event_record(kCloseEventKind, kCloseEventMessage, &element) == 0 && element) {
        element->what = kCloseEventKind;
        element->message = kCloseEventMessage;
        element->modifiers = kTbxCmdKey;
      }
    }
    return main_default(hwnd, msg, wparam, lparam);
  }
  // The frame passes 1 here where shared_window_proc passes 0. A nonzero answer means the layer
  // dealt with the command.
  if (tbx_system_command(1, hwnd, command)) return 0;
  return main_default(hwnd, msg, wparam, lparam);
}

void open_pending_drops() {
  DropState& d = drops();
  // Set before the first file opens: opening can let further messages in, and a drop among them
  // must not start a second loop over the same list.
  d.nesting = 1;
  while (PendingDrop* block = d.pending) {
    // The block is unlinked before its file opens. Drops that arrive meanwhile push new blocks at
    // the head, and the loop reads the head afresh on each turn, so they are opened too.
    d.pending = block->next;
    int16_t volume = 0;
    uint32_t folder = 0;
    if (!block->recoveryCopy.empty()) {
      open_recovery_copy(block->recoveryCopy);
    } else {
      tbx_get_open_file_location(block->file.workingFolder, &volume, &folder);
      open_document_file(block->file.name, volume, folder, false);
    }
    delete block;
  }
  d.nesting = 0;
}

}  // namespace

MainWindowState& main_window_state() {
  static MainWindowState state;
  return state;
}

bool windows_version_is_4_or_later() {
  static int16_t cached = -1;
  // The low byte of GetVersion is the major version: 4 gives 1, 3 gives 0. The -1 at the start
  // marks the answer as not yet asked for.
  if (cached < 0) cached = (GetVersion() & 0xFF) > 3 ? 1 : 0;
  return cached == 1;
}

namespace {

std::wstring wide_of_code_page_path(const char* path) {
  // With -1 as the source length the count includes the closing NUL: "abc" gives 4. A failed
  // conversion gives 0.
  const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  std::wstring name(length > 0 ? static_cast<size_t>(length) : 1u, L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, path, -1, name.data(), length);
  // Drops the NUL, leaving 3 characters for "abc". After a failed conversion the single
  // placeholder goes, and the name is empty.
  name.resize(name.size() - 1);
  return name;
}

}  // namespace

// The path is read in the ANSI code page, as it came from the caller, and not as UTF-8.
void tell_file_name_refused(const char* path) {
  const std::wstring name = wide_of_code_page_path(path);
  message_box(name +
                  L"\nThe file name holds letters that cannot be used in a file name here, so the file is not "
                  L"opened.\nGive it a name in other letters.",
              1);
}

// True means the user has been told. Any other result, success as well as other errors, gives
// false without a word, so a caller that needs to report those must do it itself.
bool tell_document_not_found(const char* path, TbxResult found) {
  if (found == kTbxBadNameErr) {
    tell_file_name_refused(path);
    return true;
  }
  // A name on the command line, or handed over by a second start, whose file is gone (moved,
  // renamed, mistyped) is told as a file that cannot be opened rather than passed over in silence.
  if (found == kTbxFileNotFoundErr) {
    report_cannot_open(TQZStringUTF8(w_to_utf8(wide_of_code_page_path(path))));
    return true;
  }
  return false;
}

// Works in two steps: every name is first copied out of the drop and resolved into a block, then,
// with the drop handle released, the blocks are opened. A name that does not resolve is told to
// the user and skipped, and the others still open.
void handle_dropped_files(HDROP drop) {
  if (!drop) return;
  tbx_app_to_front();
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  if (count == 0) return;
  DropState& d = drops();
  for (UINT i = 0; i < count; ++i) {
    // As long as the name is: paths are not cut at any length.
    std::vector<char> name(DragQueryFileA(drop, i, nullptr, 0) + 1u, '\0');
    UINT n = DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
    // Keeps the NUL written next inside the buffer: with a buffer of 11 bytes, n is at most 10.
    if (n >= name.size()) n = static_cast<UINT>(name.size() - 1);
    name[n] = 0;
    char* path = name.data();
    // Takes off a pair of enclosing quotes. At least three characters are asked for, so that
    // something is left between them: for "ab" with its quotes n is 4, name[3] becomes the NUL and
    // path starts at name[1].
    if (n >= 3 && name[0] == '"' && name[n - 1] == '"') {
      name[n - 1] = 0;
      path = name.data() + 1;
    }
    auto* block = new PendingDrop();
    // The answer is not needed here; whether the block is kept depends on file.good below.
    tell_document_not_found(path, tbx_resolve_path(path, &block->file));
    if (block->file.good != 0) {
      // The layer hands the name in the code page; the recovery copies are known by UTF-8 paths.
      const std::string own = plat::path_from_ansi(path);
      if (is_recovery_copy(own)) block->recoveryCopy = own;
    }
    if (block->file.good != 0) {
      // Pushed at the head, so the files open in reverse: A, B, C are opened as C, B, A.
      block->next = d.pending;
      d.pending = block;
    } else {
      delete block;
    }
  }
  DragFinish(drop);
  // A loop further up the call stack is already emptying the list and will reach these blocks.
  if (d.nesting != 0) return;
  open_pending_drops();
}

// Switches a window between a child of the main frame and a free pop-up, keeping its size and its
// place on the screen. The state is kept in the window's own data at kDockedFlagOffset, so a call
// that changes nothing returns before it touches the window.
void set_window_docked(HWND hwnd, bool docked) {
  LONG_PTR flag = GetWindowLongA(hwnd, kDockedFlagOffset);
  if ((flag != 0) == docked) return;
  // Read before the window is hidden, so that a window hidden at the start stays hidden at the
  // end. Hiding it keeps the half-changed style and parent off the screen.
  bool visible = IsWindowVisible(hwnd);
  ShowWindow(hwnd, SW_HIDE);
  LONG_PTR style = GetWindowLongA(hwnd, GWL_STYLE);
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT top_left{r.left, r.top};
  if (docked) {
    SetWindowLongA(hwnd, kDockedFlagOffset, 1);
    SetWindowLongA(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    // A child's position counts from its parent's client area, not from the screen. A window at
    // 300, 200 over a client area starting at 100, 80 gets 200, 120 and so stays where it was.
    ScreenToClient(host_globals().mainWindow, &top_left);
    SetParent(hwnd, host_globals().mainWindow);
  } else {
    SetWindowLongA(hwnd, kDockedFlagOffset, 0);
    SetWindowLongA(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CHILD | WS_POPUP)) | WS_POPUP);
    SetParent(hwnd, nullptr);
  }
  // SWP_NOSIZE makes the two zeros for width and height count for nothing. For an undocked window
  // top_left still holds the screen position read above.
  SetWindowPos(hwnd, nullptr, top_left.x, top_left.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (visible) ShowWindow(hwnd, SW_SHOW);
}

// Does nothing without a main window, which set_window_docked needs as the parent.
void dock_native_window(HWND hwnd, bool docked) {
  if (hwnd && host_globals().mainWindow) set_window_docked(hwnd, docked);
}

bool window_is_docked(HWND hwnd) { return hwnd && GetWindowLongA(hwnd, kDockedFlagOffset) != 0; }

// Gives the item's earlier state as EnableMenuItem reports it, or 0 when there is no frame or no
// menu. Positions count from 0, so with 7 menus the last is at 6.
BOOL enable_last_main_menu(bool enable) {
  HWND main = host_globals().mainWindow;
  HMENU menu = main ? GetMenu(main) : nullptr;
  if (!menu) return 0;
  int last = GetMenuItemCount(menu) - 1;
  BOOL result = EnableMenuItem(menu, static_cast<UINT>(last), enable ? MF_BYPOSITION : 0x403);
  // EnableMenuItem does not repaint the menu bar, so the change would not show until something
  // else did.
  DrawMenuBar(main);
  return result;
}

// Steps that concern the whole shell compare hwnd with the recorded main window, so another window
// running this procedure gets only its own part of them.
LRESULT CALLBACK main_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  HostGlobals& host = host_globals();
  MainWindowState& s = main_window_state();
  // Handled ahead of the switch. The whole range is answered with 0, even when the hook makes no
  // tablet event of the message.
  if (msg >= kFirstTabletMessage && msg <= kLastTabletMessage) {
    TQZTabletEventData data{};
    if (TWIN_QZTablet::WinTabMessageHook(hwnd, msg, wparam, lparam, &data)) handle_tablet_pointer_event(data);
    return 0;
  }
  switch (msg) {
    case WM_CREATE:
      make_white_brush();
      DragAcceptFiles(hwnd, TRUE);
      return 0;
    case WM_DESTROY:
      tbx_theme_changed();
      delete_white_brush();
      DragAcceptFiles(hwnd, FALSE);
      if (hwnd == host.mainWindow) {
        WinHelpA(hwnd, host.helpFilePath, HELP_QUIT, 0);
        leave_clipboard_chain();
        // Cleared last. From here on the docking and menu functions above find no frame and do
        // nothing.
        host.mainWindow = nullptr;
      }
      return 0;
    case WM_MOVE:
      if (hwnd != host.mainWindow) return main_default(hwnd, msg, wparam, lparam);
      // A minimized frame has no useful position for the bars to follow.
      if (!IsIconic(hwnd)) {
        // However the frame was moved (by the window manager too, with no move loop of ours),
        // the bars docked in it were carried along: their places follow.
        dock_top_bars(true);
        notify_layouts("main-frame-resize");
      }
      return 0;
    case WM_DISPLAYCHANGE:
      reposition_palette_windows(0, 0, 0);
      // Set before the test, so that a change seen while the frame is minimized stays noted.
      // WM_SIZE measures the monitors once the frame is restored or maximized.
      get_screen_geometry().display_changed = 1;
      if (!host.mainWindow || !IsIconic(host.mainWindow)) refresh_screen_geometry_notified(true);
      return 0;
    case WM_INITMENU:
      init_main_menu(reinterpret_cast<HMENU>(wparam));
      return 1;
    case WM_EXITSIZEMOVE:
      if (hwnd == host.mainWindow) {
        place_palette_windows_on_monitors();
        dock_top_bars(true);
        notify_layouts("main-frame-resize-complete");
      }
      return main_default(hwnd, msg, wparam, lparam);
    case WM_SIZE:
      if (hwnd == host.mainWindow && host.clientWindow) {
        RECT client{};
        GetClientRect(hwnd, &client);
        RECT inner{};
        GetWindowRect(host.clientWindow, &inner);
        int uncovered = (client.bottom - client.top) - (inner.bottom - inner.top);
        if (uncovered < 0) uncovered = 0;
        int height = HIWORD(lparam) - uncovered;
        SetWindowPos(host.clientWindow, nullptr, 0, 0, LOWORD(lparam), height < 0 ? 0 : height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (hwnd == host.mainWindow) {
        if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) {
          place_palette_windows_on_monitors();
          dock_top_bars(true);
          if (get_screen_geometry().display_changed) refresh_screen_geometry_notified(true);
        }
        if (wparam != SIZE_MINIMIZED) notify_layouts("main-frame-resize");
      }
      return 0;
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
      return tbx_activate_message(hwnd, msg, wparam, lparam);
    case WM_CLOSE:
      // The whole && test picks the function: request_unattended_quit runs only when both halves
      // hold, and every other close goes through request_quit.
      if (wparam == kUnattendedCloseRequest && hwnd == host.mainWindow ? request_unattended_quit() : request_quit()) {
        // The main window is not handed to the default handling, which would destroy it on the
        // spot; the quit goes through the menu command instead.
        if (hwnd == host.mainWindow) tbx_menu_command(kQuitMenuCommand);
        else return main_default(hwnd, msg, wparam, lparam);
      }
      return 0;
    case WM_QUERYENDSESSION: {
      // The flag is up only while request_quit runs, and is taken down whatever the answer.
      // Returning 0 afterwards refuses the end of the session.
      tbx_set_session_ending(1);
      bool quit = request_quit();
      tbx_set_session_ending(0);
      tbx_draw_menu_bar();
      return quit ? 1 : 0;
    }
    case WM_SYSCOLORCHANGE:
      // The order matters: make_white_brush keeps a brush that is still there.
      delete_white_brush();
      make_white_brush();
      tbx_system_colours_changed();
      return 0;
    case WM_WININICHANGE:
      tbx_settings_changed(lparam);
      return 0;
    case WM_ACTIVATEAPP:
      s.activationInProgress = 1;
      // Stored before the layer is called and before the frame is told to redraw its caption, as
      // shared_window_proc reads it for the other windows' captions.
      s.applicationActive = wparam != 0;
      tbx_app_activated(s.applicationActive);
      s.activationInProgress = 0;
      if (!s.applicationActive && host.mainWindow) SendMessageA(host.mainWindow, WM_NCACTIVATE, FALSE, 0);
      return 0;
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return tbx_mouse_message(hwnd, msg, wparam, lparam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return tbx_menu_owner_draw(hwnd, msg, wparam, lparam);
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      return tbx_nonclient_message(hwnd, msg, wparam, lparam);
    case WM_KEYDOWN:
      // The input method has taken this key, so the layer must not hear it as an ordinary one.
      if (wparam == kInputMethodProcessKey) return main_default(hwnd, msg, wparam, lparam);
      tbx_key_message(hwnd, msg, wparam, lparam);
      return 0;
    case WM_KEYUP:
      // Leaving full-screen view, or a palette taking the keyboard, gives the frame the release
      // of a key held over a document.
      tbx_key_message(hwnd, msg, wparam, lparam);
      held_key_up_elsewhere(wparam);
      return 0;
    case WM_SYSKEYUP:
      // Alt let go here, or a key let go with Alt held: the layer's key map and the document
      // hear it before the default handling, which opens the menu bar for Alt pressed and let go
      // alone and holds the program in the menu's loop until it closes.
      if (is_temporary_tool_key(wparam)) {
        tbx_key_message(hwnd, msg, wparam, lparam);
        held_key_up_elsewhere(wparam);
      }
      return main_default(hwnd, msg, wparam, lparam);
    case WM_CHAR:
    case WM_DEADCHAR:
      tbx_key_message(hwnd, msg, wparam, lparam);
      return 0;
    case WM_IME_COMPOSITION:
      tbx_key_message(hwnd, msg, wparam, lparam);
      // The default handling still has to run, as it turns the finished composition into character
      // messages.
      return main_default(hwnd, msg, wparam, lparam);
    case WM_COMMAND:
      return main_command(hwnd, msg, wparam, lparam);
    case WM_SYSCOMMAND:
      return main_system_command(hwnd, msg, wparam, lparam);
    case WM_INITMENUPOPUP:
      tbx_menu_popup_init(wparam);
      return 1;
    case WM_MENUSELECT:
      return tbx_menu_select_message(hwnd, msg, wparam, lparam);
    case WM_ENTERIDLE:
      tbx_enter_idle_message(hwnd, msg, wparam, lparam);
      return 0;
    case WM_POWERBROADCAST:
    case kQuietUserMessage:
      return 0;
    case WM_DROPFILES:
      handle_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_DRAWCLIPBOARD:
      // Each viewer in the clipboard chain passes the message on itself; without this, the viewers
      // after this window would not hear of the change.
      if (host.nextClipboardViewer) SendMessageA(host.nextClipboardViewer, msg, wparam, lparam);
      tbx_clipboard_changed();
      // Another program's copy is taken in as it comes, so that the Edit menu offers its picture
      // the moment it opens, not only after a key or a click on the menu bar. The program's own
      // copies (the main window owns them) it holds already; until the run loop starts, start-up
      // takes in whatever the clipboard holds, and after the shutdown nothing is kept any more.
      if (run_loop_flags().runLoopStarted && !run_loop_flags().shutdownDone && GetClipboardOwner() != hwnd) {
        update_edit_command_sources();
        update_edit_menu();
      }
      return 0;
    case WM_CHANGECBCHAIN:
      // When the viewer leaving is the next one, the link skips over it: with B then C after this
      // window, B leaving makes C the next. Otherwise the news is passed along for the viewer it
      // concerns.
      if (reinterpret_cast<HWND>(wparam) == host.nextClipboardViewer)
        host.nextClipboardViewer = reinterpret_cast<HWND>(lparam);
      else if (host.nextClipboardViewer)
        SendMessageA(host.nextClipboardViewer, msg, wparam, lparam);
      return 0;
    case WM_QUERYNEWPALETTE:
      return tbx_query_new_palette(hwnd);
    case WM_PALETTECHANGED:
      tbx_palette_changed(hwnd, wparam);
      return 0;
    case WM_THEMECHANGED:
      tbx_theme_changed();
      return 0;
    case kEmergencyEndMessage:
      throw EmergencyEnd();
    default:
      return main_default(hwnd, msg, wparam, lparam);
  }
}

LRESULT shared_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool mdi) {
  // DefMDIChildProcA is only for windows created as MDI children, so the caller's mdi flag must
  // match how the window was made.
  auto fallback = [&] {
    return mdi ? DefMDIChildProcA(hwnd, msg, wparam, lparam) : DefWindowProcA(hwnd, msg, wparam, lparam);
  };
  MainWindowState& s = main_window_state();
  switch (msg) {
    case WM_CREATE:
      DragAcceptFiles(hwnd, TRUE);
      return fallback();
    case WM_DESTROY:
      DragAcceptFiles(hwnd, FALSE);
      return fallback();
    case WM_QUERYENDSESSION:
      tbx_window_record_of(hwnd);
      // Agrees to the end of the session for this window; the real question is asked by the
      // frame's procedure through request_quit.
      return 1;
    case WM_SYSCHAR:
      // Passed to the parent so that Alt with a letter can reach its menu. An MDI child leaves
      // this to its own default procedure.
      if (!mdi && GetParent(hwnd)) SendMessageA(GetParent(hwnd), msg, wparam, lparam);
      return fallback();
    case WM_INITMENUPOPUP:
      tbx_window_menu_popup_init(hwnd, wparam);
      return fallback();
    case WM_DROPFILES:
      handle_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_ACTIVATE:
    case WM_CHILDACTIVATE:
    case WM_MDIACTIVATE:
      tbx_activate_message(hwnd, msg, wparam, lparam);
      // An MDI child's default procedure must see activation too, so the layer's answer is
      // dropped. WM_MOUSEACTIVATE below returns the layer's answer, because it decides whether the
      // click activates the window.
      return fallback();
    case WM_MOUSEACTIVATE:
      return tbx_activate_message(hwnd, msg, wparam, lparam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return tbx_owner_draw_message(hwnd, msg, wparam, lparam);
    case WM_GETMINMAXINFO:
      // For a window the layer has a record of, 0 leaves the size limits as the system filled them
      // in.
      if (tbx_window_record_of(hwnd)) return 0;
      if (LRESULT r = tbx_min_max_info(hwnd, lparam)) return r;
      return fallback();
    case WM_KEYDOWN:
      if (wparam == kInputMethodProcessKey) return fallback();
      tbx_key_message(hwnd, msg, wparam, lparam);
      return 0;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      tbx_key_message(hwnd, msg, wparam, lparam);
      // Without fallback(), Alt pressed and let go over one of these windows does not open the
      // menu bar, unlike in the frame.
      return 0;
    case WM_IME_COMPOSITION:
      tbx_key_message(hwnd, msg, wparam, lparam);
      return fallback();
    case WM_SYSCOMMAND:
      if (tbx_system_command(0, hwnd, static_cast<uint32_t>(wparam) & 0xFFF0)) return 0;
      return fallback();
    case WM_ENTERIDLE:
      tbx_enter_idle_message(hwnd, msg, wparam, lparam);
      return 0;
    case WM_ERASEBKGND:
      // 0 tells the system that the background was not erased, so it stays marked for erasing when
      // the window is painted.
      if (tbx_window_wants_white_background(hwnd)) return 0;
      return tbx_move_size_message(hwnd, msg, wparam, lparam);
    case WM_MOVE:
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_SIZING:
    case WM_MOVING:
    case WM_EXITSIZEMOVE:
      return tbx_move_size_message(hwnd, msg, wparam, lparam);
    case WM_NCACTIVATE:
      // The layer is given the program's state in place of wparam. When the focus moves between
      // two of the program's windows, the one losing it gets FALSE but is still drawn as active.
      // The 1 lets the change go ahead.
      tbx_nonclient_message(hwnd, msg, s.applicationActive, lparam);
      return 1;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return tbx_nonclient_message(hwnd, msg, wparam, lparam);
    case WM_PAINT:
      if (tbx_paint_window(hwnd)) return 0;
      // Needed when the layer does not paint: the default handling validates the window, and
      // without that WM_PAINT would keep coming.
      return fallback();
    case WM_COMMAND:
      tbx_command_message(hwnd, msg, wparam, lparam);
      return fallback();
    case WM_NCLBUTTONUP:
      // Has its own case, so that a title bar drag is ended even while mouseInput is off.
      s.titleBarDrag = 0;
      return tbx_mouse_message(hwnd, msg, wparam, lparam);
    case WM_NCLBUTTONDOWN:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // With mouseInput off these messages are swallowed. For WM_NCHITTEST the 0 means HTNOWHERE,
      // so the pointer hits no part of the window. The wheel is not held back by this.
      if (!s.mouseInput) return 0;
      return tbx_mouse_message(hwnd, msg, wparam, lparam);
    case WM_MOUSEWHEEL:
      return tbx_mouse_wheel_message(hwnd, msg, wparam, lparam);
    default:
      return fallback();
  }
}

LRESULT CALLBACK sub_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return shared_window_proc(hwnd, msg, wparam, lparam, false);
}

LRESULT CALLBACK mdi_child_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return shared_window_proc(hwnd, msg, wparam, lparam, true);
}
