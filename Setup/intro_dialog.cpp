#include "intro_dialog.h"

#include "kernel_files.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <cwctype>

#include "QZCharset.h"
#include "app/frame/page_web_engine.h"
#include "auto_script.h"
#include "dialog_shadow.h"
#include "startdeck_app.h"
#include "utl_path.h"

namespace {

constexpr int kDragThreshold = 4;

std::vector<std::wstring> split_pieces(const std::wstring& value, wchar_t delimiter) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(delimiter, start);
    if (end == std::wstring::npos) end = value.size();
    if (end > start) pieces.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The caption of the dialog's message boxes: the program's file name without its extension.
std::wstring program_caption() {
  std::wstring name = CUtlPath(current_program_file()).GetFileName();
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::wstring(kProgramName) : name;
}

}  // namespace

int read_wide_integer(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    value = value * 10 + (text[i++] - L'0');
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL + 1;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  return static_cast<int>(value);
}

bool parse_dialog_size(const std::wstring& value, int* height, int* width) {
  const size_t comma = value.find(L',');
  if (comma == std::wstring::npos) return false;
  *height = read_wide_integer(value.substr(0, comma));
  *width = read_wide_integer(value.substr(comma + 1));
  return *height != 0 && *width != 0;
}

RECT dialog_rect_around(const RECT& current, int width, int height) {
  const int cx = (current.left + current.right) / 2;
  const int cy = (current.top + current.bottom) / 2;
  const int left = cx < width / 2 ? 10 : cx - width / 2;
  const int top = cy < height / 2 ? 10 : cy - height / 2;
  return RECT{left, top, left + width, top + height};
}

bool parse_transparency_colour(const std::wstring& value, COLORREF* colour) {
  const std::vector<std::wstring> pieces = split_pieces(value, L',');
  if (pieces.size() < 3) return false;
  const int red = read_wide_integer(pieces[0]) & 0xFF;
  const int green = read_wide_integer(pieces[1]) & 0xFF;
  const int blue = read_wide_integer(pieces[2]) & 0xFF;
  *colour = static_cast<COLORREF>(red + green * 256 + blue * 65536);
  return true;
}

bool swallow_browser_keys(const MSG& msg, const std::wstring& debug_value, bool ctrl, bool alt) {
  if (debug_value == L"1") return false;
  const WPARAM key = msg.wParam;
  const bool key_message =
      msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
  if (key_message && ((key >= VK_F1 && key <= VK_F12) || key == VK_HELP || key == VK_ESCAPE || key == VK_BACK))
    return true;
  if (ctrl && (key == 'N' || key == 'P' || key == 'D' || key == VK_LEFT || key == VK_RIGHT)) return true;
  if (alt && (key == VK_LEFT || key == VK_RIGHT)) return true;
  return false;
}

CDlg::CDlg() = default;

CDlg::~CDlg() {
  if (engine_) engine_->set_events(nullptr);
  engine_.reset();
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

int CDlg::DoModal() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = dialog_proc;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kDialogWindowClass;
  RegisterClassExW(&wc);
  ended_ = false;
  result_ = 0;
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kDialogWindowClass, L"", kDialogStyle, 0, 0, kTemplateWidth,
                          kTemplateHeight, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd_) return -1;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  OnInitDialog();
  MSG msg{};
  while (!ended_ && IsWindow(hwnd_) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (engine_) engine_->set_events(nullptr);
  engine_.reset();
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  return result_;
}

LRESULT CALLBACK CDlg::dialog_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* dialog = reinterpret_cast<CDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!dialog) return DefWindowProcW(hwnd, msg, wparam, lparam);
  return dialog->HandleMessage(msg, wparam, lparam);
}

LRESULT CDlg::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CLOSE: EndModalLoop(IDCANCEL); return 0;
    case WM_SIZE: FitEngine(); break;
    case WM_CONTEXTMENU:
      if (ShowContextMenu()) return 0;
      break;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      press_ = POINT{static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF)};
      SetCapture(hwnd_);
      return 0;
    case WM_MOUSEMOVE: {
      if (!pressed_ || !(wparam & MK_LBUTTON)) break;
      const int x = static_cast<int16_t>(lparam & 0xFFFF), y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
      if (std::abs(x - press_.x) < kDragThreshold && std::abs(y - press_.y) < kDragThreshold) break;
      // Pressing and dragging on the page would select its text: the page engine has no text
      // fields, so every element drags the dialog.
      pressed_ = false;
      ReleaseCapture();
      OnHtmlSelectStart(false);
      return 0;
    }
    case WM_LBUTTONUP:
      pressed_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      break;
    case WM_DROPFILES: {
      wchar_t file[MAX_PATH] = {};
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      if (DragQueryFileW(drop, 0, file, MAX_PATH) > 0) Navigate(w_to_utf8(file));
      DragFinish(drop);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wparam, lparam);
}

void CDlg::FitEngine() {
  if (!engine_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  engine_->set_bounds(client, client);
}

bool CDlg::PreTranslateMessage(MSG* msg) {
  return swallow_browser_keys(*msg, store_.GetProperty(L"ALLOW_DEBUGN"), GetKeyState(VK_CONTROL) < 0,
                              GetKeyState(VK_MENU) < 0);
}

bool CDlg::OnInitDialog() {
  engine_ = make_page_web_engine(hwnd_);
  engine_->set_events(this);
  FitEngine();
  DragAcceptFiles(hwnd_, store_.IsPropertySet(L"ALLOW_DEBUGN") ? TRUE : FALSE);
  Navigate(kBuiltInPage);
  return true;
}

void CDlg::Navigate(const std::string& url) {
  if (engine_) engine_->navigate(url);
}

bool CDlg::ShowContextMenu() { return store_.GetProperty(L"ALLOW_DEBUGN") != L"1"; }

void CDlg::OnDocumentComplete(const std::string& url) {
  // The window's title follows the page's.
  const std::wstring page_title = url.rfind("res:", 0) == 0 ? std::wstring(kBuiltInPageTitle) : engine_->document_title();
  if (!page_title.empty()) SetWindowTextW(hwnd_, page_title.c_str());
  apply_dialog_title(false);
  std::string ignored;
  if (engine_->element_attribute("OKBDlg", "id", &ignored)) {
    apply_dialog_title(true);
    apply_dialog_size();
    apply_dialog_frame();
    apply_transparency_color();
    apply_dialog_shadow();
  }
  resolve_label_strings();
}

bool CDlg::dialog_attribute(const char* name, std::wstring* value) const {
  std::string text;
  if (!engine_ || !engine_->element_attribute("OKBDlg", name, &text)) return false;
  *value = utf8_to_w(text);
  return true;
}

void CDlg::apply_dialog_title(bool from_element) {
  std::wstring title;
  if (from_element) dialog_attribute("OKB:DlgTitle", &title);
  else title = store_.GetProperty(L"Str.ProductDisplayName");
  if (!title.empty()) SetWindowTextW(hwnd_, title.c_str());
}

void CDlg::apply_dialog_size() {
  std::wstring value;
  int height = 0, width = 0;
  if (!dialog_attribute("OKB:DlgHW", &value) || !parse_dialog_size(value, &height, &width)) return;
  RECT current{};
  GetWindowRect(hwnd_, &current);
  const RECT r = dialog_rect_around(current, width, height);
  MoveWindow(hwnd_, r.left, r.top, width, height, TRUE);
  FitEngine();
}

void CDlg::apply_dialog_frame() {
  std::wstring value;
  if (!dialog_attribute("OKB:DlgFrame", &value) || (value != L"0" && value != L"1")) return;
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  LONG_PTR ex_style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (value == L"0") {
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    ex_style &= ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME);
  } else {
    style |= WS_CAPTION;
    ex_style |= WS_EX_DLGMODALFRAME;
  }
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex_style);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  FitEngine();
}

void CDlg::apply_transparency_color() {
  std::wstring value;
  COLORREF key = 0;
  if (!dialog_attribute("OKB:TransparencyColorRBG", &value) || !parse_transparency_colour(value, &key)) return;
  if (!layered_) {
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    layered_ = true;
  }
  SetLayeredWindowAttributes(hwnd_, key, 0, LWA_COLORKEY);
}

void CDlg::apply_dialog_shadow() {
  DialogShadow& shadow = dialog_shadow();
  std::wstring image;
  if (!dialog_attribute("OKB:ShadowGraphic", &image)) {
    shadow.follow = false;
    return;
  }
  CUtlPath path(store_.GetProperty(L"Startdeck_Resource_Dir"));
  path.AppendComponent(image);
  std::wstring value;
  const int left = dialog_attribute("OKB:ShadowGraphicOffsetLeft", &value) ? read_wide_integer(value) : 0;
  const int top = dialog_attribute("OKB:ShadowGraphicOffsetTop", &value) ? read_wide_integer(value) : 0;
  const int opacity = dialog_attribute("OKB:ShadowGraphicTransparency", &value) ? read_wide_integer(value) : 255;
  create_shadow_window(hwnd_);
  set_shadow_image(opacity, left, top, path.GetPath());
  shadow.follow = true;
  sync_shadow_position(true);
}

void CDlg::resolve_label_strings() {
  engine_->set_element_texts("label", "OKB:Property", [this](const std::string& name, std::wstring* text) {
    *text = store_.GetProperty(utf8_to_w(name));
    return true;
  });
}

int CDlg::OnHtmlSelectStart(bool is_text_edit) {
  if (is_text_edit) return 0;
  DialogShadow& shadow = dialog_shadow();
  shadow.follow = false;
  SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  shadow.follow = true;
  sync_shadow_position(true);
  return 1;
}

void CDlg::EndModalLoop(int code) {
  result_ = code;
  ended_ = true;
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

std::wstring CDlg::GetProperty(const std::wstring& name) { return store_.GetProperty(name); }

void CDlg::SetProperty(const std::wstring& name, const std::wstring& value) { store_.SetProperty(name, value); }

int CDlg::MessageBox(const std::wstring& text, UINT style) {
  return MessageBoxW(hwnd_, text.c_str(), program_caption().c_str(), style);
}

bool CDlg::call_external(const std::string& method, const std::vector<std::wstring>& arguments, std::wstring* result) {
  if (!IsExternalDispatchSafe()) return false;
  auto argument = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::wstring(); };
  if (method == "EndModalLoop") {
    EndModalLoop(read_wide_integer(argument(0)));
    return true;
  }
  if (method == "GetProperty") {
    *result = GetProperty(argument(0));
    return true;
  }
  if (method == "SetProperty") {
    SetProperty(argument(0), argument(1));
    return true;
  }
  if (method == "MessageBox") {
    *result = std::to_wstring(MessageBox(argument(0), static_cast<UINT>(read_wide_integer(argument(1)))));
    return true;
  }
  return false;
}

CDlgStartdeck::CDlgStartdeck() : icon_(LoadIconW(nullptr, MAKEINTRESOURCEW(32512))) {}

bool CDlgStartdeck::OnInitDialog() {
  CDlg::OnInitDialog();
  SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  return true;
}

void CDlgStartdeck::OnDocumentComplete(const std::string& url) {
  CDlg::OnDocumentComplete(url);
  if (url.size() <= 4) return;
  std::string scheme = url.substr(0, 4);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "res:") return;
  CAuto::StartUI(&startdeck_engine());
  const std::wstring folder = store_.GetProperty(L"Startdeck_Resource_Dir");
  CUtlPath page(folder);
  page.AppendComponent(store_.GetProperty(L"Startdeck_LoadPage1"));
  if (!page.Test(PathTest::Exists)) {
    page.SetPath(folder);
    page.Append(L"%ls.htm", kProgramName);
  }
  Navigate(w_to_utf8(page.GetPath()));
}

bool CDlgStartdeck::call_external(const std::string& method, const std::vector<std::wstring>& arguments,
                                  std::wstring* result) {
  if (method == "ExecuteFN") {
    *result = std::to_wstring(ExecuteFN(arguments.empty() ? std::wstring() : arguments[0]));
    return true;
  }
  return CDlg::call_external(method, arguments, result);
}

int32_t CDlgStartdeck::ExecuteFN(const std::wstring& name) {
  // The library beside the program first, then the system's search.
  const std::string beside = w_to_utf8(CUtlPath(current_program_file()).GetFolder()) + kScriptLibrary;
  void* library = ::dlopen(beside.c_str(), RTLD_NOW);
  if (!library) library = ::dlopen(kScriptLibrary, RTLD_NOW);
  if (!library) return -1;
  using ScriptFunction = int32_t (*)(CUtlXStartdeckEng*);
  auto function = reinterpret_cast<ScriptFunction>(::dlsym(library, w_to_utf8(name).c_str()));
  // dlsym also finds what the library's own dependencies export (the C library's functions):
  // only the script library's own exports may be called.
  link_map* map = nullptr;
  Dl_info info{};
  if (function && (::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map ||
                   !::dladdr(reinterpret_cast<void*>(function), &info) || !info.dli_fname ||
                   std::strcmp(info.dli_fname, map->l_name) != 0))
    function = nullptr;
  const int32_t result = function ? function(&startdeck_engine()) : -1;
  ::dlclose(library);
  return result;
}
