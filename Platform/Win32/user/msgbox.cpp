// MessageBox: answered from the test queue when answers wait, a failure with its text in a
// headless run without one, and otherwise a real modal box drawn by the layer itself.
#include <algorithm>
#include <cstring>

#include "user_answers.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_modal_focus.h"
#include "win32_strings.h"

namespace plat {

// Answers are used up in the order they were pushed, one for each box. The callback may be empty.
void MessageBoxAnswers::push(int answer, std::function<void()> while_shown) {
  std::lock_guard lock(mutex_);
  answers_.push_back(Answer{answer, std::move(while_shown)});
}
// Drops the waiting answers and the record of boxes shown together, so nothing of either is left
// for what runs next.
void MessageBoxAnswers::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  shown_.clear();
}
size_t MessageBoxAnswers::pending() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}
// Returns a copy made under the lock, so the caller can walk it while further boxes are recorded.
std::vector<MessageBoxRecord> MessageBoxAnswers::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}
// With no answer waiting, it returns false and leaves both outputs untouched.
bool MessageBoxAnswers::take(int* answer, std::function<void()>* while_shown) {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return false;
  *answer = answers_.front().answer;
  // Moved out before pop_front destroys the entry. The caller runs it after this lock is released.
  if (while_shown) *while_shown = std::move(answers_.front().while_shown);
  answers_.pop_front();
  return true;
}
void MessageBoxAnswers::record(MessageBoxRecord r) {
  std::lock_guard lock(mutex_);
  shown_.push_back(std::move(r));
}

MessageBoxAnswers& message_box_answers() {
  // Allocated once and not destroyed, so it can still be used while other static objects are torn
  // down at exit.
  static auto* a = new MessageBoxAnswers();
  return *a;
}

}  // namespace plat

namespace plat::user {

namespace {

struct ButtonSet {
  std::vector<int> ids;
};

// The order of the ids is the order on screen from left to right, and also the one that the
// default button bits in the type count in. An unknown type gets OK alone.
ButtonSet buttons_for(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{IDYES, IDNO}};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}};
    default: return {{IDOK}};
  }
}

const wchar_t* button_label(int id) {
  switch (id) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"Abort";
    case IDRETRY: return L"Retry";
    case IDIGNORE: return L"Ignore";
    case IDYES: return L"Yes";
    case IDNO: return L"No";
    default: return L"";
  }
}

// Lives on the stack of run_real_box, and box_proc reaches it through GWL_USERDATA. Button i has
// its id in buttons.ids[i] and its place in button_rects[i]; focus indexes both and must stay
// within them.
struct BoxState {
  std::wstring text;
  ButtonSet buttons;
  int focus = 0;
  int result = 0;
  bool done = false;
  std::vector<RECT> button_rects;
  RECT text_rect{};
};

constexpr int kButtonWidth = 80, kButtonHeight = 24, kMargin = 12;
// A word wider than the box (a long file name or path) is broken at its edge: kept whole, it
// would stretch the box past the screen and push the rest of the message out of sight.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

LRESULT box_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Null while CreateWindowExW is still running and again once Restore has cleared it, so each
  // branch tests it before use.
  BoxState* s = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a state: they clear the update region, and
      // without them WM_PAINT would keep coming back.
      HDC dc = BeginPaint(hwnd, &ps);
      if (s) {
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT tr = s->text_rect;
        DrawTextW(dc, s->text.c_str(), static_cast<int>(s->text.size()), &tr, kTextFormat);
        for (size_t i = 0; i < s->button_rects.size(); ++i) {
          RECT r = s->button_rects[i];
          DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
          if (static_cast<int>(i) == s->focus) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            FrameRect(dc, &f, GetSysColorBrush(COLOR_WINDOWTEXT));
          }
          const wchar_t* label = button_label(s->buttons.ids[i]);
          DrawTextW(dc, label, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s) {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        for (size_t i = 0; i < s->button_rects.size(); ++i)
          if (PtInRect(&s->button_rects[i], p)) {
            s->result = s->buttons.ids[i];
            // Choosing a button just sets the flag; the loop in run_real_box sees it after the
            // dispatch and takes the window down.
            s->done = true;
          }
      }
      return 0;
    case WM_KEYDOWN:
      if (!s) return 0;
      if (wparam == VK_RETURN || wparam == VK_SPACE) {
        s->result = s->buttons.ids[s->focus];
        s->done = true;
      } else if (wparam == VK_ESCAPE) {
        auto& ids = s->buttons.ids;
        // Escape means Cancel where there is one, and OK in a box with OK alone.
        if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end()) s->result = IDCANCEL, s->done = true;
        else if (ids.size() == 1) s->result = ids[0], s->done = true;
      } else if (wparam == VK_TAB || wparam == VK_RIGHT || wparam == VK_LEFT) {
        int n = static_cast<int>(s->buttons.ids.size());
        // Adding n - 1 steps left without going negative: with three buttons, left from 0 gives (0
        // + 2) % 3 = 2, and right from 2 gives 0.
        s->focus = (s->focus + (wparam == VK_LEFT ? n - 1 : 1)) % n;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    // Does not reach DefWindowProcW, which would destroy the window. A box with several buttons
    // and no Cancel, such as Yes and No, ignores the request and stays open.
    case WM_CLOSE:
      if (s) {
        auto& ids = s->buttons.ids;
        if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end()) s->result = IDCANCEL, s->done = true;
        else if (ids.size() == 1) s->result = ids[0], s->done = true;
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

int run_real_box(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = box_proc;
    wc.lpszClassName = L"MessageBoxWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    RegisterClassW(&wc);
    registered = true;
  }
  BoxState s;
  s.text = text;
  s.buttons = buttons_for(type);
  // The default button sits in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives 1. The clamp below
  // keeps it inside the box, so MB_DEFBUTTON3 with Yes and No gives 1 instead of 2.
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  s.focus = std::min<int>(def, static_cast<int>(s.buttons.ids.size()) - 1);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // The text is measured against a width of 400 before any window exists; DT_CALCRECT draws
  // nothing and puts the size needed into tr. It must use the same font and format as WM_PAINT, or
  // the lines would break elsewhere.
  RECT tr{0, 0, 400, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, kTextFormat | DT_CALCRECT);
  DeleteDC(dc);
  int n = static_cast<int>(s.buttons.ids.size());
  // The wider of text and button row decides. Three buttons need 3 * 88 + 24 = 288, so text 100
  // wide is overruled. The row itself is 3 * 80 + 2 * 8 = 256 wide and starts at (288 - 256) / 2 =
  // 16.
  int cw = std::max<int>(tr.right + 2 * kMargin, n * (kButtonWidth + 8) + 2 * kMargin);
  int ch = tr.bottom + 3 * kMargin + kButtonHeight;
  s.text_rect = {kMargin, kMargin, cw - kMargin, kMargin + tr.bottom};
  int x = (cw - (n * kButtonWidth + (n - 1) * 8)) / 2;
  for (int i = 0; i < n; ++i)
    s.button_rects.push_back(RECT{x + i * (kButtonWidth + 8), ch - kMargin - kButtonHeight,
                                  x + i * (kButtonWidth + 8) + kButtonWidth, ch - kMargin});
  RECT wr{0, 0, cw, ch};
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The layout above is in client coordinates; this adds the caption and the frame around it.
  AdjustWindowRectEx(&wr, style, FALSE, WS_EX_DLGMODALFRAME);
  int W = wr.right - wr.left, H = wr.bottom - wr.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int px = work.left + (work.right - work.left - W) / 2, py = work.top + (work.bottom - work.top - H) / 2;
  // A child given as owner is replaced by its top-level window, because that whole window has to
  // be disabled.
  HWND top_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, L"MessageBoxWindow", caption.c_str(), style, px, py, W, H,
                             top_owner, nullptr, nullptr, nullptr);
  // Nothing has been disabled and no focus moved yet, so there is nothing to put back.
  if (!box) return 0;
  SetWindowLongPtrW(box, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&s));
  // An owner that was disabled already, for instance by an outer modal box, must stay so when this
  // one closes.
  bool owner_enabled = top_owner && IsWindowEnabled(top_owner);
  // Has to come before the owner is disabled and SetFocus runs, as both can move the focus being
  // noted.
  const ModalFocus had_keyboard = note_modal_focus();
  if (owner_enabled) EnableWindow(top_owner, FALSE);
  ShowWindow(box, SW_SHOW);
  if (type & MB_SETFOREGROUND) SetForegroundWindow(box);
  SetFocus(box);
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  // Undoes the modal state on each way out of the loop, exceptions included. The owner is enabled
  // before the box is destroyed, so that it can be activated again when the box goes. `restore` is
  // declared after `s` and is therefore destroyed first, while the state still exists.
  struct Restore {
    HWND box, owner;
    ModalFocus keyboard;
    bool enable;
    ~Restore() {
      if (enable && IsWindow(owner)) EnableWindow(owner, TRUE);
      if (IsWindow(box)) {
        // Messages sent during the destruction must find no state.
        SetWindowLongPtrW(box, GWL_USERDATA, 0);
        DestroyWindow(box);
      }
      give_back_modal_focus(keyboard, enable ? owner : nullptr);
    }
  } restore{box, top_owner, had_keyboard, owner_enabled};
  // The box can also be destroyed from outside; the loop then ends with the result still 0.
  while (!s.done && IsWindow(box)) {
    // With the display gone nobody can answer: Cancel where the box has it, else its default.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      const auto& ids = s.buttons.ids;
      s.result = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end() ? IDCANCEL : ids[s.focus];
      break;
    }
    // On false, the end conditions and the shutdown test are looked at again before GetMessageW
    // can block.
    if (!modal_message_waiting("message box", box, text)) continue;
    MSG m{};
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // The quit message was meant for the outer loop, so it is posted again with its exit code;
      // the box itself returns 0.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Keys of the thread go to the box while it runs.
    if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.hwnd != box) m.hwnd = box;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return s.result;
}

int message_box(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  int answer = 0;
  std::function<void()> while_shown;
  if (message_box_answers().take(&answer, &while_shown)) {
    // Recorded before the callback runs, so the callback finds this box among those shown.
    message_box_answers().record(MessageBoxRecord{text, caption, type, answer});
    // Run outside the queue's lock: it may look at the boxes shown or queue more answers.
    if (while_shown) while_shown();
    return answer;
  }
  Backend* b = backend();
  // Having no backend counts as headless. The exception leaves through MessageBoxA or MessageBoxW
  // into the calling code.
  if (!b || std::string(b->name()) == "headless") {
    throw UnexpectedMessageBox("unexpected message box \"" + to_utf8(caption) + "\": " + to_utf8(text));
  }
  return run_real_box(owner, text, caption, type);
}

}  // namespace

}  // namespace plat::user

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // A null text becomes an empty string and a null caption becomes "Error", the same in both
  // variants.
  return plat::user::message_box(owner, text ? plat::widen(text) : std::wstring(),
                                 caption ? plat::widen(caption) : std::wstring(L"Error"), type);
}
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return plat::user::message_box(owner, text ? text : L"", caption ? caption : L"Error", type);
}
