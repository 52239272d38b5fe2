#include "app/frame/winmain.h"
#include "files/printing/print_settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/resource_flipper.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/emergency.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_placement.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/frame/startup.h"
#include "kernel_memory.h"
#include "palettes/palette_layout_record.h"
#include "kernel_paths.h"
#include "kernel_system.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_scrap.h"
#include "tbx_text.h"
#include "windows/document_mouse.h"
#include "win32_help.h"
#include "win32_ole.h"
#include "win32_module.h"
#include "win32_strings.h"

namespace {

constexpr int kStartupTextSize = 256;
constexpr int kWindowTitleReadSize = 1024;
constexpr int kHelpNameSize = 64;
constexpr int kMdiChildStyleBits = 0x0800 | 0x0020;  // save bits, own device context
constexpr int kNativeMenuSubmenu = 9;
constexpr int kPixelsPerMetre = 2800;
constexpr int kPictureHeaderSize = 10;
constexpr int kBitmapPictureHeaderSize = 50;

WNDPROC g_client_proc = nullptr;

// The frame hands the keys to its client whenever it gets them back and no document window
// holds them (no document open, or after a menu): the client passes them on to the program like
// a document window does. Alt comes as a system key, and the held-key map must see it too (the
// mixer pad lends its dropper while Alt is held); left to the default handling, Alt released
// would also open the menu bar after every Alt-click.
LRESULT CALLBACK client_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_KEYUP: {
      const LRESULT result = tbx_key_message(hwnd, msg, wparam, lparam);
      held_key_up_elsewhere(wparam);
      return result;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return tbx_key_message(hwnd, msg, wparam, lparam);
    default:
      return CallWindowProcA(g_client_proc, hwnd, msg, wparam, lparam);
  }
}

// The variables the layer reads and writes as its Toolbox globals. In memory they lie in the
// reverse of the table's order, as the layer's own code expects of them.
struct ProgramGlobals {
  int16_t dialogFolderVolume = 0;
  uint32_t dialogFolderId = 0;
  uint32_t layerOnlyA[9] = {};
  int32_t randomSeed = 0;
  uint8_t screenBits[14] = {};
  TbxCursor arrow{};
  TbxPattern darkGray{};
  TbxPattern lightGray{};
  TbxPattern gray{};
  TbxPattern black{};
  TbxPattern white{};
  TbxCGrafPort* currentPort = nullptr;
  TbxScrapRecord scrap{};
  uint32_t layerOnlyB[28] = {};
  uint8_t resourceLoading = 1;
  uint32_t layerOnlyC[7] = {};
};

ProgramGlobals& program_globals() {
  static ProgramGlobals globals;
  return globals;
}

TbxInitRecord& init_record() {
  static TbxInitRecord record;
  return record;
}

int32_t pass_through(int32_t first, int32_t) { return first; }
void empty_callback() {}

// The localisation library lies in the language folders beside the program.
std::string localisation_path() {
  char folder[256] = {};
  tbx_app_file_path(folder, "");
  for (const char* sub : {"Resources/EN/", "Resources/"}) {
    std::string path = std::string(folder) + sub + kLocalisationLibrary;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

std::string main_resource_path(const char* name) {
  char folder[256] = {};
  tbx_app_file_path(folder, "");
  for (const char* sub : {"Resources/EN/", "Resources/"}) {
    std::string path = std::string(folder) + sub + name;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

void show_status_message(int16_t status) {
  HostGlobals& host = host_globals();
  UINT text_id;
  switch (status) {
    case kTbxGlobalsMissing: text_id = 2049; break;
    case kTbxGlobalsWrongSize: text_id = 2050; break;
    case kTbxGlobalsWrongVersion: text_id = 2051; break;
    case kStatusTooFewColours: text_id = 2052; break;
    case kStatusNoPalette: text_id = 2053; break;
    case kStatusLowMemory: text_id = 2054; break;
    default: text_id = 2056; break;
  }
  char caption[kTitleBufferSize] = {};
  char text[kStartupTextSize] = {};
  LoadStringA(host.localisationInstance, kStartupCaptionString, caption, sizeof caption);
  LoadStringA(host.localisationInstance, text_id, text, sizeof text);
  copy_to_standard_error(text);
  MessageBoxA(host.mainWindow, text, caption, MB_ICONERROR);
}

void fill_globals_table(TbxGlobalsTable* table) {
  ProgramGlobals& g = program_globals();
  table->dialogFolderVolume = &g.dialogFolderVolume;
  table->dialogFolderId = &g.dialogFolderId;
  for (int i = 0; i < 9; ++i) table->layerOnlyA[i] = &g.layerOnlyA[i];
  table->currentPort = &g.currentPort;
  table->white = &g.white;
  table->black = &g.black;
  table->gray = &g.gray;
  table->lightGray = &g.lightGray;
  table->darkGray = &g.darkGray;
  table->arrow = &g.arrow;
  table->screenBits = reinterpret_cast<TbxBitMap*>(g.screenBits);
  table->randomSeed = &g.randomSeed;
  table->scrap = &g.scrap;
  for (int i = 0; i < 28; ++i) table->layerOnlyB[i] = &g.layerOnlyB[i];
  table->resourceLoading = &g.resourceLoading;
  for (int i = 0; i < 7; ++i) table->layerOnlyC[i] = &g.layerOnlyC[i];
}

int16_t measure_display(HWND window) {
  HDC dc = GetDC(window);
  int16_t planes = static_cast<int16_t>(GetDeviceCaps(dc, PLANES));
  int16_t bits = static_cast<int16_t>(planes * GetDeviceCaps(dc, BITSPIXEL));
  bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
  ReleaseDC(window, dc);
  if (bits >= 15 || (bits == 8 && palette)) return 0;
  return bits == 8 ? kStatusNoPalette : kStatusTooFewColours;
}

uint16_t bitmap_row_bytes(int32_t width) { return static_cast<uint16_t>((3 * width + 3) & ~3); }

void write_picture_header(uint8_t* p, int32_t total, int32_t height, int32_t width) {
  int16_t fields[5] = {static_cast<int16_t>(total), 0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  std::memcpy(p, fields, sizeof fields);
}

int clipboard_get(int kind, HDC dc, TbxHandle handle, uint32_t type, int32_t* length) {
  if (type == kTbxScrapText && kind == 1) {
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!text) {
      *length = kTbxNoTypeErr;
      return 0;
    }
    int32_t n = static_cast<int32_t>(std::strlen(text));
    if (handle) std::memcpy(*handle, text, static_cast<size_t>(n) + 1);
    GlobalUnlock(data);
    *length = n;
    return 1;
  }
  if (kind == 8) {
    HANDLE data = GetClipboardData(CF_DIB);
    const auto* dib = data ? static_cast<const uint8_t*>(GlobalLock(data)) : nullptr;
    if (!dib) {
      *length = kTbxNoTypeErr;
      return 0;
    }
    int32_t size = static_cast<int32_t>(GlobalSize(data));
    int32_t total = size + kPictureHeaderSize;
    if (handle) {
      BITMAPINFOHEADER info{};
      std::memcpy(&info, dib, sizeof info);
      tbx_set_handle_size(handle, total);
      auto* p = reinterpret_cast<uint8_t*>(*handle);
      std::memcpy(p + kPictureHeaderSize, dib, static_cast<size_t>(size));
      write_picture_header(p, total, info.biHeight, info.biWidth);
      tbx_adopt_clipboard_picture(handle);
    }
    GlobalUnlock(data);
    *length = total;
    return 1;
  }
  if (kind == 2) {
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) {
      *length = kTbxNoTypeErr;
      return 0;
    }
    int32_t rows = bitmap_row_bytes(bm.bmWidth);
    int32_t total = rows * bm.bmHeight + kBitmapPictureHeaderSize;
    if (handle) {
      tbx_set_handle_size(handle, total);
      auto* p = reinterpret_cast<uint8_t*>(*handle);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = bm.bmWidth;
      info.bmiHeader.biHeight = bm.bmHeight;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      info.bmiHeader.biSizeImage = static_cast<DWORD>(rows * bm.bmHeight);
      info.bmiHeader.biXPelsPerMeter = kPixelsPerMetre;
      info.bmiHeader.biYPelsPerMeter = kPixelsPerMetre;
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), p + kBitmapPictureHeaderSize, &info, DIB_RGB_COLORS);
      std::memcpy(p + kPictureHeaderSize, &info.bmiHeader, sizeof(BITMAPINFOHEADER));
      write_picture_header(p, total, bm.bmHeight, bm.bmWidth);
      tbx_adopt_clipboard_picture(handle);
    }
    *length = total;
    return 1;
  }
  *length = kTbxNoTypeErr;
  return 0;
}

int clipboard_put(uint32_t type, const void* data, const int32_t* length) {
  if (type != kTbxScrapText && type != kTbxScrapPicture) return 0;
  bool text = type == kTbxScrapText;
  int32_t n = text ? *length : *length - kPictureHeaderSize;
  if (n < 0) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(n) + (text ? 1 : 0));
  if (!block) return 0;
  void* p = GlobalLock(block);
  std::memcpy(p, static_cast<const uint8_t*>(data) + (text ? 0 : kPictureHeaderSize), static_cast<size_t>(n));
  GlobalUnlock(block);
  if (!SetClipboardData(text ? CF_TEXT : CF_DIB, block)) {
    GlobalFree(block);
    return 0;
  }
  return 1;
}

int clipboard_probe(int kind) {
  TbxScrapRecord& scrap = program_globals().scrap;
  if (kind == 8) {
    HANDLE data = GetClipboardData(CF_DIB);
    const void* dib = data ? GlobalLock(data) : nullptr;
    if (!dib) return 0;
    BITMAPINFOHEADER info{};
    std::memcpy(&info, dib, sizeof info);
    GlobalUnlock(data);
    scrap.scrapSize = static_cast<int32_t>(info.biSize + info.biSizeImage + kPictureHeaderSize);
  } else if (kind == 2) {
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return 0;
    scrap.scrapSize = bitmap_row_bytes(bm.bmWidth) * bm.bmHeight + kBitmapPictureHeaderSize;
  } else {
    return 0;
  }
  scrap.scrapHandle = reinterpret_cast<TbxHandle>(1);
  scrap.scrapState = 1;
  ++scrap.scrapCount;
  return 1;
}

// A run that did not start or did not end normally says why on standard error and ends with a
// status that says so to whoever started it.
int failed_run(const std::string& why) {
  std::fprintf(stderr, "Brisal: %s.\n", why.c_str());
  std::fflush(stderr);
  return kFailedRunExitCode;
}

}  // namespace

std::string command_line_of_arguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    // Every reader of the command line takes it in the system code page, so a UTF-8 name
    // handed on as it stands would name another file.
    const std::string arg = plat::narrow(plat::from_utf8(argv[i]), CP_ACP);
    if (!line.empty()) line += ' ';
    if (arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
    else line += arg;
  }
  return line;
}

namespace {

// The documents of the command line as a DROPFILES name list: each name NUL-terminated, in the
// system code page, relative names made absolute against the current folder.
std::string forwarded_names(const char* command_line) {
  std::string list;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  for (const std::string& word : tbx_command_line_documents(command_line)) {
    std::filesystem::path name(plat::path_from_ansi(word.c_str()));
    if (name.is_relative() && !error) name = (here / name).lexically_normal();
    list += plat::ansi_from_path(name.string());
    list += '\0';
  }
  return list;
}

}  // namespace

HMODULE load_localisation_library() {
  std::string path = localisation_path();
  if (path.empty()) return nullptr;
  return LoadLibraryA(path.c_str());
}

bool forward_to_running_instance(const char* command_line) {
  HostGlobals& host = host_globals();
  char title[kTitleBufferSize] = {};
  LoadStringA(host.localisationInstance, kProgramTitleString, title, sizeof title);
  size_t title_length = std::strlen(title);
  HWND running = nullptr;
  for (HWND w = FindWindowExA(nullptr, nullptr, kMainWindowClass, nullptr); w;
       w = FindWindowExA(nullptr, w, kMainWindowClass, nullptr)) {
    char text[kWindowTitleReadSize] = {};
    GetWindowTextA(w, text, sizeof text);
    if (std::strncmp(text, title, title_length) == 0) {
      running = w;
      break;
    }
  }
  if (!running) return false;
  if (OpenClipboard(GetFocus())) {
    // One name for each document of the command line, as the running instance would have read
    // it had it been started with it: a relative name is this start's, resolved against the folder
    // it was started in, which the running instance does not know.
    const std::string names = forwarded_names(command_line);
    size_t needed = sizeof(DROPFILES) + names.size() + 1;
    size_t size = needed > kForwardBlockSize ? needed : kForwardBlockSize;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (auto* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr) {
      std::memset(p, 0, size);
      DROPFILES header{};
      header.pFiles = sizeof(DROPFILES);
      header.pt = POINT{1, 1};
      std::memcpy(p, &header, sizeof header);
      std::memcpy(p + sizeof header, names.data(), names.size());
      GlobalUnlock(block);
      HANDLE taken = SetClipboardData(CF_HDROP, block);
      if (!taken) GlobalFree(block);
      else SendMessageA(running, WM_DROPFILES, reinterpret_cast<WPARAM>(taken), 0);
    }
    CloseClipboard();
  }
  BringWindowToTop(running);
  if (IsIconic(running)) ShowWindow(running, SW_SHOWNORMAL);
  SetWindowPos(running, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(running);
  SetForegroundWindow(running);
  return true;
}

bool register_window_classes(HINSTANCE instance, UINT sub_window_style) {
  TBX_SetApplication(0);
  bool sized = false;
  for (int size = 256; size >= 16 && !sized; size -= 16) sized = SetMessageQueue(size);
  if (!sized && !SetMessageQueue(8)) return false;
  HostGlobals& host = host_globals();
  HICON app_icon = LoadIconA(host.localisationInstance, "AppIcon");
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  WNDCLASSA main{};
  main.lpfnWndProc = main_window_proc;
  main.hInstance = instance;
  main.hIcon = app_icon;
  main.hCursor = arrow;
  main.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  main.lpszClassName = kMainWindowClass;
  if (!RegisterClassA(&main)) return false;
  WNDCLASSA sub{};
  sub.style = sub_window_style | kMdiChildStyleBits;
  sub.lpfnWndProc = sub_window_proc;
  sub.cbWndExtra = kSubWindowExtraBytes;
  sub.hInstance = instance;
  sub.hIcon = app_icon;
  sub.hCursor = arrow;
  sub.lpszClassName = kSubWindowClass;
  if (!RegisterClassA(&sub)) return false;
  if (host.layerOptionFlags & kTbxInitOptionMdi) {
    WNDCLASSA child = sub;
    child.lpfnWndProc = mdi_child_window_proc;
    child.hIcon = LoadIconA(host.localisationInstance, "MDIIcon");
    child.lpszMenuName = "TBXMenu";
    child.lpszClassName = kSubMdiWindowClass;
    if (!RegisterClassA(&child)) return false;
  }
  return true;
}

void unregister_window_classes(HINSTANCE instance) {
  for (const char* name : {kMainWindowClass, kSubWindowClass, kSubMdiWindowClass}) UnregisterClassA(name, instance);
}

bool init_host_windows(HINSTANCE instance, int show_command) {
  HostGlobals& host = host_globals();
  host.programInstance = instance;
  host.accelerators = LoadAcceleratorsA(host.localisationInstance, "TBXAcc");
  SetHandleCount(40);
  TbxFileTypeEntry* types = file_type_table();
  for (int i = 0; types[i].type != 0; ++i)
    LoadStringA(host.localisationInstance, kFileTypeDescriptionBase + 2 * i, types[i].description,
                sizeof types[i].description);
  tbx_set_file_types(types, 0);
  char title[kTitleBufferSize] = {};
  LoadStringA(host.localisationInstance, kProgramTitleString, title, sizeof title);
  return create_main_windows(title, show_command);
}

bool create_main_windows(const char* title, int show_command) {
  HostGlobals& host = host_globals();
  // The monitors as the backend reports them, not a desktop size taken before it did.
  const MainWindowPlacement place = main_window_start_placement();
  const RECT& frame = place.rect;
  if (place.maximised && (show_command == SW_SHOWDEFAULT || show_command == SW_SHOWNORMAL))
    show_command = SW_SHOWMAXIMIZED;
  HMENU menu = LoadMenuA(host.localisationInstance, "TBXMenu");
  if (!menu) menu = CreateMenu();
  host.mainWindow = CreateWindowExA(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, kMainWindowClass, title,
                                    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, frame.left,
                                    frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                    menu, host.programInstance, nullptr);
  if (!host.mainWindow) return false;
  RECT client{};
  GetClientRect(host.mainWindow, &client);
  if (host.layerOptionFlags & kTbxInitOptionMdi) {
    CLIENTCREATESTRUCT ccs{nullptr, 0};
    host.clientWindow = CreateWindowExA(0, "mdiclient", nullptr,
                                        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                        0, 0, client.right, client.bottom, host.mainWindow, nullptr,
                                        host.programInstance, &ccs);
  } else {
    host.clientWindow = CreateWindowExA(0, kMainWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                        client.right, client.bottom, host.mainWindow, nullptr,
                                        host.programInstance, nullptr);
  }
  if (!host.clientWindow) return false;
  if (host.layerOptionFlags & kTbxInitOptionMdi)
    g_client_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(host.clientWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(client_window_proc)));
  ShowWindow(host.clientWindow, SW_SHOW);

  TbxInitRecord& r = init_record();
  r = TbxInitRecord{};
  r.programInstance = host.programInstance;
  r.localisationInstance = host.localisationInstance;
  r.mainWindow = host.mainWindow;
  r.clientWindow = host.clientWindow;
  r.optionFlags = host.layerOptionFlags;
  r.accelerators = host.accelerators;
  r.passThrough = reinterpret_cast<TbxCallbackProc>(pass_through);
  r.emptyCallback = empty_callback;
  r.clipboardBridge = clipboard_bridge;
  r.resourceFlipper = flipper_callback;
  r.flipperTypeList = kFlipperTypeList;
  r.commandLine = host.commandLine;
  r.workingFolder = host.workingFolder;
  r.mainWindowClass = kMainWindowClass;
  r.subWindowClass = kSubWindowClass;
  r.subMdiWindowClass = kSubMdiWindowClass;
  r.layerResourceFile = "TBXPORT.RSR";
  r.bitmapFormat = "DIB";
  r.printDialogHook = reinterpret_cast<TbxCallbackProc>(install_print_dialog_hook);
  r.printSetupHook = reinterpret_cast<TbxCallbackProc>(install_print_setup_hook);
  host.callbacksInstalled = true;
  tbx_init_layer(&r);

  char help_name[kHelpNameSize] = {};
  LoadStringA(host.localisationInstance, kHelpFileString, help_name, sizeof help_name);
  tbx_app_file_path(host.helpFilePath, help_name);
  bool accepted = check_display_and_memory();
  host.showCommand = show_command;
  host.nextClipboardViewer = nullptr;
  host.nextClipboardViewer = SetClipboardViewer(host.mainWindow);
  return accepted;
}

bool check_display_and_memory() {
  HostGlobals& host = host_globals();
  static TbxGlobalsTable table;
  table = TbxGlobalsTable{};
  fill_globals_table(&table);
  int16_t status = tbx_set_program_globals(&table);
  if (status == kTbxGlobalsAccepted) status = measure_display(host.mainWindow);
  if (status == kTbxGlobalsAccepted && tbx_free_memory() < kLeastFreeMemory) status = kStatusLowMemory;
  if (status != kTbxGlobalsAccepted) {
    show_status_message(status);
    return false;
  }
  unsigned char name[256] = {1, '0'};
  char file[kStartupTextSize] = {};
  std::string found;
  if (LoadStringA(host.localisationInstance, kMainResourceFileString, file, sizeof file) > 0)
    found = main_resource_path(file);
  if (!found.empty()) tbx_cstr_to_pstr(found.c_str(), name);
  else show_status_message(-1);
  return tbx_open_app_resource_file(name) != 0;
}

int clipboard_bridge(int operation, int kind, HDC dc, void* handle, uint32_t type, void* data, int32_t* length) {
  switch (static_cast<int16_t>(operation)) {
    case 0:
      return clipboard_get(static_cast<int16_t>(kind), dc, static_cast<TbxHandle>(handle), type, length);
    case 1:
      return clipboard_put(type, data, length);
    case 2:
      return clipboard_probe(static_cast<int16_t>(kind));
    case 3:
      app_suspend();
      return 0;
    case 4:
      app_resume((kind & 0xFF) != 0);
      return 0;
    default:
      return 0;
  }
}

void leave_clipboard_chain() {
  HostGlobals& host = host_globals();
  if (host.nextClipboardViewer) {
    ChangeClipboardChain(host.mainWindow, host.nextClipboardViewer);
    host.nextClipboardViewer = nullptr;
  }
  tbx_main_window_destroyed();
  host.callbacksInstalled = false;
  init_record().passThrough = nullptr;
  init_record().emptyCallback = nullptr;
}

bool enable_native_menu_item(UINT item, bool enable) {
  HWND main = host_globals().mainWindow;
  HMENU menu = main ? GetSubMenu(GetMenu(main), kNativeMenuSubmenu) : nullptr;
  return EnableMenuItem(menu, item, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != 0;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  hook_up_crash_recovery();
  // Before any window is published: a signal that comes once others can see the program finds
  // its handlers in place.
  install_fatal_signal_handlers();
  HostGlobals& host = host_globals();
  host.commandLine = command_line;
  if (!getcwd(host.workingFolder, sizeof host.workingFolder)) host.workingFolder[0] = 0;
  host.localisationInstance = load_localisation_library();
  // Without the localisation library there is no text to show: standard error is all there is.
  if (!host.localisationInstance)
    return failed_run("the localisation library " + std::string(kLocalisationLibrary) + " could not be found or loaded");
  // The embedded web pages and the drag and drop of the framework need the OLE library.
  OleInitialize(nullptr);
  if (forward_to_running_instance(command_line)) {
    // Without a word this start would look as if it had ended by itself.
    std::fprintf(stderr, "Brisal: already running on this display; the documents were handed to it.\n");
    std::fflush(stderr);
    return 0;
  }
  // A start after a run that ended in this process begins as a new process does: the last run's
  // quit and shutdown marks would end this one before its first wait.
  run_loop_flags() = RunLoopFlags{};
  // The default palettes cascade from their first place at each start, not from where the last
  // run's records left the cascade: they would come up further down and left at every start.
  reset_default_palette_cascade();
  if (!register_window_classes(instance, 0x1000)) return failed_run("the window classes could not be registered");
  int status = 0;
  bool ended_at_once = false;
  try {
    tbx_set_option_bits(0, 0, 0x100, 0x100);
    if (!init_host_windows(instance, show_command)) {
      status = failed_run("the program could not be started");
    } else {
      try {
        if (!run_program()) status = failed_run("the program could not be started");
      } catch (const EmergencyEnd&) {
        throw;
      } catch (const std::exception& e) {
        crash_exception_hook(CrashReport{e.what(), 0});
        status = failed_run(std::string("the program ended after an error: ") + e.what());
        emergency_shutdown();
      } catch (...) {
        crash_exception_hook(CrashReport{"unknown exception", 0});
        status = failed_run("the program ended after an unknown error");
        emergency_shutdown();
      }
    }
  } catch (const EmergencyEnd&) {
    // Where the jump buffer stood: straight on to the end, without the shutdown list.
    status = failed_run("the program ended at once (emergency end)");
    ended_at_once = true;
  }
  if (host.mainWindow && IsWindow(host.mainWindow)) DestroyWindow(host.mainWindow);
  // The recovery library learns that the run is over; after an emergency end the process ends
  // with it still loaded, so that the copies it kept are offered at the next start.
  if (!ended_at_once) unhook_crash_recovery();
  // Their windows are gone: a later start in the same process registers them afresh. After an
  // emergency end nothing was shut down and the process ends: no start may follow it.
  if (!ended_at_once) unregister_window_classes(instance);
  return status;
}
