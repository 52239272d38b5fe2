/*
 * Hosts a web engine in a popup window and lets registered URL prefixes turn navigations into
 * calls to program handlers. Create makes the window, obtains an engine from the shared factory
 * and sets the control as its event receiver; Show and Navigate call it themselves, so neither
 * needs an earlier Create. The engine reports back through before_navigate, which consults the
 * prefix table and may cancel, and document_complete. Table, factory and control count are shared
 * by all controls without locking. PlainWebEngine raises the same events but only records state in
 * memory.
 */
#include "app/frame/web_control.h"

#include "app/frame/page_web_engine.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr UINT_PTR kReactivateTimer = 1;
constexpr UINT kReactivateMs = 100;

struct WebShared {
  std::vector<WebUrlHandlerEntry> handlers;
  int controls = 0;
  WebEngineFactory factory = make_page_web_engine;
};

WebShared& shared() {
  static WebShared s;
  return s;
}

}  // namespace

void PlainWebEngine::set_events(WebBrowserEvents* events) { events_ = events; }

// A cancelled navigation still counts as success. It leaves current_ alone, so a later refresh
// reports the previous page.
bool PlainWebEngine::navigate(const std::string& url) {
  bool cancel = false;
  if (events_) events_->before_navigate(url, &cancel);
  if (cancel) return true;
  current_ = url;
  if (events_) events_->document_complete(url);
  return true;
}

void PlainWebEngine::refresh() {
  if (!current_.empty() && events_) events_->document_complete(current_);
}

void PlainWebEngine::set_script_variable(const std::string& name, const std::wstring& value) {
  variables_[name] = value;
}

bool PlainWebEngine::set_checked(const std::string& element, bool checked) {
  checked_[element] = checked;
  return true;
}

// Succeeds only for an option already inserted: with two options, indexes 0 and 1 are accepted and
// 2 is refused.
bool PlainWebEngine::select_option(const std::string& element, int index) {
  auto it = options_.find(element);
  if (it == options_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  selected_[element] = index;
  return true;
}

bool PlainWebEngine::insert_option(const std::string& element, const std::string& text, int index) {
  auto& list = options_[element];
  // An index equal to the size is allowed and appends.
  if (index < 0 || index > static_cast<int>(list.size())) return false;
  list.insert(list.begin() + index, text);
  return true;
}

// Returns 0 when nothing was selected, the same answer as for the first option.
int PlainWebEngine::selected(const std::string& element) const {
  auto it = selected_.find(element);
  return it == selected_.end() ? 0 : it->second;
}

// Duplicates are kept, and the earliest matching entry wins. The table is emptied when the last
// control is destroyed, so controls created after that need the handlers registered again.
void register_web_url_handlers(const WebUrlHandlerEntry* entries, int count) {
  for (int i = 0; i < count; ++i) shared().handlers.push_back(entries[i]);
}

void register_app_url_handlers(const AppUrlHandler* entries, int count) {
  for (int i = 0; i < count; ++i) shared().handlers.push_back(WebUrlHandlerEntry{entries[i].prefix, entries[i].handler});
}

int web_url_handler_count() { return static_cast<int>(shared().handlers.size()); }

void set_web_engine_factory(WebEngineFactory factory) { shared().factory = factory ? factory : make_page_web_engine; }

std::unique_ptr<WebBrowserEngine> make_plain_web_engine(HWND) { return std::make_unique<PlainWebEngine>(); }

CWebControl::CWebControl(HWND owner, const ShortRect& bounds, uint8_t scroll_bars, uint8_t reactivate_owner)
    : owner_(owner), bounds_(bounds), scroll_bars_(scroll_bars), reactivate_owner_(reactivate_owner) {
  ++shared().controls;
}

CWebControl::~CWebControl() {
  // Detached first, so that tearing down the engine cannot call back into a control being
  // destroyed. The engine then goes before the window it was created in.
  if (engine_) engine_->set_events(nullptr);
  engine_.reset();
  if (web_window_ && IsWindow(web_window_)) {
    // The window must not reach a control that is gone.
    SetWindowLongPtrA(web_window_, GWLP_USERDATA, 0);
    DestroyWindow(web_window_);
  }
  // The prefix table lives as long as some control does.
  if (--shared().controls == 0) shared().handlers.clear();
}

// Can be called repeatedly. If the factory fails, the window stays, and the next call retries only
// the engine.
bool CWebControl::Create() {
  if (engine_) return true;
  if (!owner_) return false;
  if (!web_window_) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = web_window_proc;
    wc.lpszClassName = kWebWindowClass;
    // Fails for later controls because the class already exists; the result is ignored, and window
    // creation decides.
    RegisterClassA(&wc);
    POINT corner{bounds_.left, bounds_.top};
    // A popup window is placed in screen coordinates, while bounds_ is relative to the owner's
    // client area.
    ClientToScreen(owner_, &corner);
    web_window_ = CreateWindowExA(0, kWebWindowClass, "", WS_POPUP, corner.x, corner.y, bounds_.right - bounds_.left,
                                  bounds_.bottom - bounds_.top, owner_, nullptr, nullptr, nullptr);
    if (!web_window_) return false;
    SetWindowLongPtrA(web_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  engine_ = shared().factory(web_window_);
  if (!engine_) return false;
  engine_->set_events(this);
  RECT r{0, 0, bounds_.right - bounds_.left, bounds_.bottom - bounds_.top};
  engine_->set_bounds(r, r);
  return true;
}

// Returns the requested state, not whether the window could be shown.
bool CWebControl::Show(bool show) {
  Create();
  if (!web_window_) return show;
  if (show) {
    ShowWindow(web_window_, SW_SHOW);
    UpdateWindow(web_window_);
    if (reactivate_owner_) SetTimer(web_window_, kReactivateTimer, kReactivateMs, nullptr);
  } else {
    ShowWindow(web_window_, SW_HIDE);
  }
  return show;
}

bool CWebControl::Navigate(const char* url) {
  Create();
  if (!engine_) return true;
  // Loading under way must stop first; if the engine refuses, the new address is not tried.
  if (!engine_->stop()) return false;
  if (!engine_->navigate(url ? url : "")) return false;
  // Setting the same timer again restarts it, so Show followed closely by Navigate reactivates the
  // owner once, 100 ms after the Navigate.
  if (reactivate_owner_ && web_window_) SetTimer(web_window_, kReactivateTimer, kReactivateMs, nullptr);
  return true;
}

void CWebControl::Refresh() {
  if (engine_) engine_->refresh();
}

bool CWebControl::CallScript(const char* function) { return engine_ && function && engine_->call_script(function); }

bool CWebControl::SetScriptVariable(const char* name, const std::wstring& value) {
  if (engine_ && name) engine_->set_script_variable(name, value);
  return true;
}

int CWebControl::SetCheckbox(const char* element, bool checked) {
  if (engine_ && element) engine_->set_checked(element, checked);
  return 0;
}

bool CWebControl::SelectOption(const char* element, int index) {
  return engine_ && element && engine_->select_option(element, index);
}

int CWebControl::AddOption(const char* element, const char* text) {
  // Each option goes in at index 0, so adding A and then B lists B first.
  if (engine_ && element) engine_->insert_option(element, text ? text : "", 0);
  return 0;
}

void CWebControl::SetBounds(const ShortRect& bounds, const ShortRect& clip) {
  // Stored even without a window, because Create takes its position and size from here.
  bounds_ = bounds;
  if (!web_window_) return;
  // The window covers the visible part; the content keeps its place under that clip.
  POINT corner{clip.left, clip.top};
  ClientToScreen(owner_, &corner);
  SetWindowPos(web_window_, nullptr, corner.x, corner.y, clip.right - clip.left, clip.bottom - clip.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (engine_) {
    // Both rectangles are relative to the window's corner. With bounds from 10 to 210 across and a
    // clip from 50 to 210, content runs from -40 to 160 and the visible part from 0 to 160.
    RECT content{bounds.left - clip.left, bounds.top - clip.top, bounds.right - clip.left, bounds.bottom - clip.top};
    RECT visible{0, 0, clip.right - clip.left, clip.bottom - clip.top};
    engine_->set_bounds(content, visible);
  }
}

void CWebControl::before_navigate(const std::string& url, bool* cancel) {
  // The first matching prefix decides and ends the search. Its handler returns true to cancel the
  // page load; a null handler lets it proceed. Without a match, the caller's cancel flag is
  // untouched.
  for (const WebUrlHandlerEntry& e : shared().handlers) {
    size_t n = std::strlen(e.prefix);
    if (url.compare(0, n, e.prefix) != 0) continue;
    *cancel = false;
    if (e.handler && e.handler(url.c_str())) *cancel = true;
    return;
  }
}

void CWebControl::document_complete(const std::string& url) {
  if (document_complete_proc_) document_complete_proc_(url.c_str());
}

LRESULT CALLBACK web_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* control = reinterpret_cast<CWebControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && wparam == kReactivateTimer) {
    // Windows timers repeat until killed, so this makes the reactivation happen once per request.
    KillTimer(hwnd, kReactivateTimer);
    if (control) SetActiveWindow(GetWindow(hwnd, GW_OWNER));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}
