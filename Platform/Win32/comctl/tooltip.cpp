// Tooltips ("tooltips_class32"): tools are rectangles of windows (or whole windows), each with a
// text or a callback for one. A tip shows when the mouse has rested on a tool for the initial
// delay, hides after the auto-pop delay, when the mouse leaves or a button is pressed, and a
// move to another tool while one shows changes the tip after the shorter reshow delay. All
// delays run on the one clock. Tools added with TTF_SUBCLASS see their window's mouse messages
// through the subclass chain; others get them from TTM_RELAYEVENT.
#include <algorithm>
#include <string>
#include <vector>

#include "comctl_internal.h"
#include "win32_module.h"
#include "win32_strings.h"

namespace plat::comctl {

namespace {

// Mouse messages, whether they come through tool_subclass or TTM_RELAYEVENT, meet in mouse_event,
// which finds the tool under the pointer and arms the show timer. WM_TIMER then calls show, which
// resolves the text, sizes and places the window and arms the pop timer; hide takes the tip down
// again. Tools are referred to by index into one vector, so a deletion has to shift the current,
// shown and tracking indexes. Sent messages run other code that may destroy the tip, which is why
// tip_state is asked again at many points. Tracking tips bypass the mouse path: TTM_TRACKACTIVATE
// calls show directly.
constexpr UINT_PTR kShowTimer = 1;
// Armed by show once a tip is up, unless the tip is tracking, and killed by hide.
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kReshowTimer = 3;

// A registered tool. The pair hwnd and id is its key, so the same id can serve under different
// windows. With TTF_IDISHWND the id is itself the tool's window, and hwnd is just the window that
// gets the notifications.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  // In client coordinates of hwnd; hit testing ignores it for TTF_IDISHWND tools.
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::wstring text;
  // Set when the text pointer was -1. The text member then stays empty and resolve_text asks hwnd
  // each time the text is needed.
  bool callback = false;
  LPARAM lparam = 0;
};

// State of one tip window, made in WM_NCCREATE and dropped in WM_NCDESTROY. The indexes use -1 for
// none. A current tool with nothing shown is normal: the initial delay is still running, or the
// tip has timed out or been clicked away.
struct Tooltip {
  std::vector<Tool> tools;
  // When false, show returns early, but mouse_event goes on following the current tool.
  bool active = true;
  UINT initial = 0, autopop = 0, reshow = 0;  // 0: from the double-click time
  COLORREF back = CLR_DEFAULT, fore = CLR_DEFAULT;
  // -1 keeps the text on a single line; zero or more wraps it at that width.
  int max_width = -1;
  RECT margin{0, 0, 0, 0};
  int current = -1;   // the tool under the mouse
  int shown = -1;     // the tool whose tip shows
  int tracking = -1;  // the tool of a tracking tip
  // Screen position for a tracking tip. It is stored even while nothing tracks, so
  // TTM_TRACKACTIVATE can open the tip at a place sent beforehand.
  POINT track{};
  std::wstring text;  // what the tip shows
};

Tooltip* tip_state(HWND h) { return state<Tooltip>(h); }

// A stored zero means the value is derived. With a double-click time of 500 ms the initial delay
// is 500, the auto-pop delay 5000 and the reshow delay 100. The floor of 1 keeps the derived
// reshow delay from reaching zero. An unknown selector gives 0.
UINT delay(const Tooltip& t, WPARAM which) {
  UINT base = GetDoubleClickTime();
  switch (which) {
    case TTDT_INITIAL: return t.initial ? t.initial : base;
    case TTDT_AUTOPOP: return t.autopop ? t.autopop : base * 10;
    case TTDT_RESHOW: return t.reshow ? t.reshow : std::max(1u, base / 5);
    default: return 0;
  }
}

// The window whose mouse messages concern the tool, which is also the one to subclass.
HWND tool_window(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }

// Templated so the ANSI and wide structures share one search by hwnd and uId. Gives -1 for a null
// info as well as for no match, so callers need a single test.
template <typename Info>
int find_tool(const Tooltip& t, const Info* info) {
  if (!info) return -1;
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == info->hwnd && t.tools[i].id == info->uId) return static_cast<int>(i);
  return -1;
}

// A pointer that is really a resource id is loaded from hinst into a 512-character buffer, so a
// longer string is cut. A failed load gives an empty text, which show treats as nothing to show.
std::wstring text_from(HINSTANCE hinst, const wchar_t* text) {
  if (!text) return {};
  if (IS_INTRESOURCE(text)) {
    wchar_t buf[512]{};
    return LoadStringW(hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), buf, 512) > 0 ? buf : L"";
  }
  return text;
}
std::wstring text_from(HINSTANCE hinst, const char* text) {
  if (!text) return {};
  // An id is the same number in either pointer type, so the wide version can load it.
  if (IS_INTRESOURCE(text)) return text_from(hinst, reinterpret_cast<const wchar_t*>(text));
  return widen(text);
}

// The text is copied, so the caller's buffer need not outlive the call.
template <typename Info>
Tool tool_from(const Info& info) {
  Tool tool;
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.hinst = info.hinst;
  tool.lparam = info.lParam;
  // -1 has to be caught before text_from, which would take it for a real address and read through
  // it.
  if (reinterpret_cast<intptr_t>(info.lpszText) == -1) tool.callback = true;
  else tool.text = text_from(info.hinst, info.lpszText);
  return tool;
}

// Leaves lpszText alone, because get_info still has to look at the caller's pointer afterwards.
template <typename Info>
void fill_info(const Tool& tool, Info* info) {
  info->uFlags = tool.flags;
  info->hwnd = tool.hwnd;
  info->uId = tool.id;
  info->rect = tool.rect;
  info->hinst = tool.hinst;
  info->lParam = tool.lparam;
}

// room counts characters, not bytes. A null buffer or no room writes nothing.
template <typename Ch>
void copy_text(const std::wstring& text, Ch* out, size_t room) {
  if (!out || room == 0) return;
  if constexpr (sizeof(Ch) == 1) copy_to_buffer(narrow(text), out, room);
  else copy_to_buffer(text, out, room);
}

// Declared ahead because hooking and unhooking identify the subclass by this function's address.
LRESULT tool_subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

// The tip's handle serves as both subclass id and reference data. Several tips can therefore hook
// the same window, and hooking again for a second tool of the same tip does not add a second
// subclass.
void hook_tool_window(HWND tip, const Tool& tool) {
  if (tool.flags & TTF_SUBCLASS)
    SetWindowSubclass(tool_window(tool), tool_subclass, reinterpret_cast<UINT_PTR>(tip), reinterpret_cast<DWORD_PTR>(tip));
}

// Tools on one window share one subclass, so it comes off when no remaining tool needs it. Call
// this after the tool has been erased; otherwise the search finds that very tool and the hook
// stays.
void unhook_tool_window(HWND tip, const Tooltip& t, HWND window) {
  for (const Tool& other : t.tools)
    if (tool_window(other) == window && (other.flags & TTF_SUBCLASS)) return;
  RemoveWindowSubclass(window, tool_subclass, reinterpret_cast<UINT_PTR>(tip));
}

// The text the tip of a tool shows: its own, or what the tool's window answers TTN_GETDISPINFO.
std::wstring resolve_text(HWND tip, Tool& tool) {
  if (!tool.callback) return tool.text;
  HWND to = tool.hwnd;
  // A callback tool without an owner window has nobody to ask, so its text is empty.
  if (!to) return {};
  // The owner is asked in the character set it expects; the two branches differ in structure and
  // notification code.
  if (wants_ansi(to, tip)) {
    NMTTDISPINFOA di{};
    di.hdr = NMHDR{tip, tool.id, TTN_GETDISPINFOA};
    di.lParam = tool.lparam;
    di.uFlags = tool.flags;
    SendMessageW(to, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&di));
    const char* s = di.lpszText ? di.lpszText : di.szText;
    // szText holds 80 characters. Ending it at index 79 bounds the read when the handler has
    // filled the whole array.
    if (s == di.szText) di.szText[79] = 0;
    return text_from(di.hinst, s);
  }
  NMTTDISPINFOW di{};
  di.hdr = NMHDR{tip, tool.id, TTN_GETDISPINFOW};
  di.lParam = tool.lparam;
  di.uFlags = tool.flags;
  SendMessageW(to, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&di));
  const wchar_t* s = di.lpszText ? di.lpszText : di.szText;
  if (s == di.szText) di.szText[79] = 0;
  // The handler may have set hinst and put a resource id in lpszText, so the answer goes through
  // text_from like a registered text.
  return text_from(di.hinst, s);
}

// Used for measuring in tip_size and drawing in paint. Both need the same flags, or the text would
// wrap differently from the size worked out for it.
UINT text_format(HWND tip, const Tooltip& t) {
  UINT f = t.max_width >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
  if (GetWindowLongPtrW(tip, GWL_STYLE) & TTS_NOPREFIX) f |= DT_NOPREFIX;
  return f | DT_EXPANDTABS;
}

// Adds 4 pixels left and right and 2 above and below, plus the margins: a text of 100 by 13
// without margins gives 108 by 17. paint insets by the same amounts, so change both together.
SIZE tip_size(HWND tip, const Tooltip& t) {
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, t.max_width >= 0 ? t.max_width : 0, 0};
  DrawTextW(dc, t.text.c_str(), static_cast<int>(t.text.size()), &r, text_format(tip, t) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  return SIZE{r.right + 8 + t.margin.left + t.margin.right, r.bottom + 4 + t.margin.top + t.margin.bottom};
}

// Sent rather than posted, so the handler finishes before this returns and may have changed the
// tools or destroyed the tip.
void notify_tool(HWND tip, const Tool& tool, UINT code) {
  if (!tool.hwnd) return;
  NMHDR hdr{tip, tool.id, code};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&hdr));
}

void hide(HWND tip) {
  Tooltip* t = tip_state(tip);
  if (!t) return;
  KillTimer(tip, kPopTimer);
  int was = t->shown;
  // Cleared before the window is hidden and TTN_POP goes out, so a nested hide from a handler
  // returns at the test below and the notification is not sent twice.
  t->shown = -1;
  if (was < 0) return;
  ShowWindow(tip, SW_HIDE);
  // Hiding the window can run other code, so both the state and the index are checked again.
  if ((t = tip_state(tip)) && was < static_cast<int>(t->tools.size())) notify_tool(tip, t->tools[static_cast<size_t>(was)], TTN_POP);
}

// With a point in at the tip goes there, as tracking tips do; without one the place comes from the
// tool's flags or the pointer. An index out of range or an inactive tip shows nothing.
void show(HWND tip, int index, std::optional<POINT> at) {
  Tooltip* t = tip_state(tip);
  if (!t || index < 0 || index >= static_cast<int>(t->tools.size()) || !t->active) return;
  t->text = resolve_text(tip, t->tools[static_cast<size_t>(index)]);
  if (!(t = tip_state(tip)) || t->text.empty()) return;
  const Tool& tool = t->tools[static_cast<size_t>(index)];
  SIZE sz = tip_size(tip, *t);
  POINT p{};
  if (at) {
    p = *at;
  } else if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    HWND w = tool_window(tool);
    // A whole-window tool is centred on its client area, not on its stored rectangle.
    if (tool.flags & TTF_IDISHWND) GetClientRect(w, &r);
    POINT a{r.left, r.bottom};
    ClientToScreen(w, &a);
    // Centred below the tool: a tool 100 wide starting at x 200 with a tip 60 wide puts the tip at
    // 220.
    p = {a.x + (r.right - r.left - sz.cx) / 2, a.y + 2};
  } else {
    // Below the pointer, clear of the arrow.
    GetCursorPos(&p);
    p.y += 20;
  }
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Keeps the tip inside the work area: with a right edge of 1920, a tip 200 wide asked for at
  // 1800 moves to 1720. The inner max matters when the tip is larger than the area, since
  // std::clamp needs its upper bound not below the lower; the tip then sits at the left or top
  // edge.
  p.x = std::clamp<LONG>(p.x, work.left, std::max<LONG>(work.left, work.right - sz.cx));
  p.y = std::clamp<LONG>(p.y, work.top, std::max<LONG>(work.top, work.bottom - sz.cy));
  t->shown = index;
  SetWindowPos(tip, HWND_TOPMOST, p.x, p.y, sz.cx, sz.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
  if (!(t = tip_state(tip))) return;
  notify_tool(tip, t->tools[static_cast<size_t>(index)], TTN_SHOW);
  // A tracking tip gets no auto-pop timer and stays until its owner ends it.
  if ((t = tip_state(tip)) && t->tracking < 0) SetTimer(tip, kPopTimer, delay(*t, TTDT_AUTOPOP), nullptr);
}

// The tool of a window under a client point, or -1.
int tool_at(const Tooltip& t, HWND window, POINT p) {
  // Where rectangles overlap, the tool earlier in the vector wins.
  for (size_t i = 0; i < t.tools.size(); ++i) {
    const Tool& tool = t.tools[i];
    // Tracking tools are opened by TTM_TRACKACTIVATE, not by the pointer.
    if (tool.flags & TTF_TRACK) continue;
    if ((tool.flags & TTF_IDISHWND) && reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
    if (!(tool.flags & TTF_IDISHWND) && tool.hwnd == window && PtInRect(&tool.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

// Without TTS_ALWAYSTIP a tip needs the tool's top-level window to be the active one.
bool may_show(HWND tip, HWND window) {
  if (GetWindowLongPtrW(tip, GWL_STYLE) & TTS_ALWAYSTIP) return true;
  HWND top = GetAncestor(window, GA_ROOT);
  return top && GetActiveWindow() == top;
}

// A mouse message of a tool window, seen through the subclass or relayed.
void mouse_event(HWND tip, HWND window, UINT msg, LPARAM lp) {
  Tooltip* t = tip_state(tip);
  // While a tip is tracking, mouse movement and clicks must not move or close it.
  if (!t || t->tracking >= 0) return;
  switch (msg) {
    case WM_MOUSEMOVE: {
      int i = tool_at(*t, window, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // Off every tool, or not allowed to show: the pending show is cancelled too, or a tip would
      // still open after the pointer had left.
      if (i < 0 || !may_show(tip, window)) {
        KillTimer(tip, kShowTimer);
        hide(tip);
        if ((t = tip_state(tip))) t->current = -1;
        return;
      }
      // Moving within the same tool does not restart the delay, so it counts from entering the
      // tool. It also keeps a tip that timed out or was clicked away from reopening until the
      // pointer has been elsewhere.
      if (i == t->current) return;
      // Read before hide clears shown, since it decides between the reshow and the initial delay
      // below.
      bool showing = t->shown >= 0;
      t->current = i;
      hide(tip);
      if (!(t = tip_state(tip))) return;
      // Setting a timer under an id already in use replaces it, so a quick move across several
      // tools leaves one pending show, for the last of them.
      SetTimer(tip, kShowTimer, showing ? delay(*t, TTDT_RESHOW) : delay(*t, TTDT_INITIAL), nullptr);
      // The leave of the tool window is tracked so the tip goes with the mouse.
      TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, window, 0};
      TrackMouseEvent(&tme);
      return;
    }
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_NCMOUSEMOVE:
      KillTimer(tip, kShowTimer);
      hide(tip);
      // A click keeps current, so the tip does not return on the next move. Leaving the window
      // forgets it, so coming back starts a new delay.
      if ((t = tip_state(tip)) && msg == WM_MOUSELEAVE) t->current = -1;
      return;
    default:
      return;
  }
}

// Watches without consuming: the message goes on down the chain whatever the tip does with it.
// IsWindow covers a tip handle that is no longer a window.
LRESULT tool_subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  HWND tip = reinterpret_cast<HWND>(ref);
  if (IsWindow(tip) && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE || msg == WM_NCMOUSEMOVE))
    mouse_event(tip, hwnd, msg, lp);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void paint(HWND tip) {
  Tooltip* t = tip_state(tip);
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint run even without state, because they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(tip, &ps);
  if (t && dc) {
    RECT rc{};
    GetClientRect(tip, &rc);
    COLORREF back = t->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : t->back;
    HBRUSH b = CreateSolidBrush(back);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, t->fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : t->fore);
    RECT tr{rc.left + 4 + t->margin.left, rc.top + 2 + t->margin.top, rc.right - 4 - t->margin.right,
            rc.bottom - 2 - t->margin.bottom};
    DrawTextW(dc, t->text.c_str(), static_cast<int>(t->text.size()), &tr, text_format(tip, *t));
    SelectObject(dc, old);
  }
  EndPaint(tip, &ps);
}

// Adding a tool whose hwnd and id are already present replaces it in its slot, so the stored
// indexes stay valid.
template <typename Info>
LRESULT add_tool(HWND tip, const Info* info) {
  Tooltip* t = tip_state(tip);
  if (!t || !info) return FALSE;
  Tool tool = tool_from(*info);
  if (int i = find_tool(*t, info); i >= 0) t->tools[static_cast<size_t>(i)] = tool;
  else t->tools.push_back(tool);
  hook_tool_window(tip, tool);
  return TRUE;
}

template <typename Info>
LRESULT del_tool(HWND tip, const Info* info) {
  Tooltip* t = tip_state(tip);
  int i = t ? find_tool(*t, info) : -1;
  if (i < 0) return 0;
  // Hidden while the index still names the tool, so its owner gets TTN_POP.
  if (t->shown == i) hide(tip);
  if (!(t = tip_state(tip))) return 0;
  // Taken before the erase, because unhook_tool_window needs the window after the tool is gone.
  HWND window = tool_window(t->tools[static_cast<size_t>(i)]);
  t->tools.erase(t->tools.begin() + i);
  // Indexes past the erased slot move down by one: after deleting tool 1, index 3 becomes 2 and
  // index 1 becomes -1.
  for (int* index : {&t->current, &t->tracking, &t->shown}) {
    if (*index == i) *index = -1;
    else if (*index > i) --*index;
  }
  unhook_tool_window(tip, *t, window);
  return 0;
}

template <typename Info>
LRESULT update_text(HWND tip, const Info* info) {
  Tooltip* t = tip_state(tip);
  int i = t ? find_tool(*t, info) : -1;
  if (i < 0) return 0;
  Tool& tool = t->tools[static_cast<size_t>(i)];
  tool.callback = reinterpret_cast<intptr_t>(info->lpszText) == -1;
  // A resource id without a module in the call is loaded from the module the tool was registered
  // with.
  tool.text = tool.callback ? std::wstring() : text_from(info->hinst ? info->hinst : tool.hinst, info->lpszText);
  // A tip already on screen changes at once: it is measured again and resized where it stands.
  if (t->shown == i) {
    t->text = resolve_text(tip, tool);
    if ((t = tip_state(tip))) {
      SIZE sz = tip_size(tip, *t);
      SetWindowPos(tip, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(tip, nullptr, TRUE);
    }
  }
  return 0;
}

template <typename Info>
LRESULT get_info(HWND tip, Info* info) {
  Tooltip* t = tip_state(tip);
  int i = t ? find_tool(*t, info) : -1;
  if (i < 0) return FALSE;
  const Tool& tool = t->tools[static_cast<size_t>(i)];
  fill_info(tool, info);
  // Null, -1 and a resource id are not buffers, so no text is written for them.
  if (info->lpszText && reinterpret_cast<intptr_t>(info->lpszText) != -1 && !IS_INTRESOURCE(info->lpszText)) {
    // The text goes into the caller's buffer, which holds 80 characters as the system's does.
    copy_text(tool.text, info->lpszText, 80);
  }
  return TRUE;
}

}  // namespace

// Entry point for the tip window's messages. t can be null, so the cases that use it test it
// first.
LRESULT tooltip_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Tooltip* t = tip_state(h);
  switch (msg) {
    case WM_NCCREATE: {
      make_state<Tooltip>(h);
      // A tip is always a pop-up that never takes the activation.
      SetWindowLongPtrW(h, GWL_STYLE, (GetWindowLongPtrW(h, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
      SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCDESTROY:
      if (t) {
        // Tool windows can outlive the tip, so its subclass is taken off them before the state is
        // dropped. A window listed twice is harmless: the second removal finds nothing.
        std::vector<HWND> windows;
        for (const Tool& tool : t->tools)
          if (tool.flags & TTF_SUBCLASS) windows.push_back(tool_window(tool));
        for (HWND w : windows) RemoveWindowSubclass(w, tool_subclass, reinterpret_cast<UINT_PTR>(h));
      }
      drop_state<Tooltip>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCHITTEST:
      // Lets the mouse through to the window below, so a tip lying over its own tool does not take
      // the pointer from it and make itself vanish.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // paint fills the whole client area, so a separate erase would just add flicker.
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_TIMER:
      if (!t) return 0;
      if (wp == kShowTimer || wp == kReshowTimer) {
        // Window timers repeat until killed; this makes the show a single event.
        KillTimer(h, wp);
        // current may have become -1 since the timer was set, for instance when the tool was
        // deleted.
        if (t->current >= 0) show(h, t->current, std::nullopt);
      } else if (wp == kPopTimer) {
        hide(h);
      }
      return 0;
    case TTM_ADDTOOLW: return add_tool(h, reinterpret_cast<const TOOLINFOW*>(lp));
    case TTM_ADDTOOLA: return add_tool(h, reinterpret_cast<const TOOLINFOA*>(lp));
    case TTM_DELTOOLW: return del_tool(h, reinterpret_cast<const TOOLINFOW*>(lp));
    case TTM_DELTOOLA: return del_tool(h, reinterpret_cast<const TOOLINFOA*>(lp));
    case TTM_UPDATETIPTEXTW: return update_text(h, reinterpret_cast<const TOOLINFOW*>(lp));
    case TTM_UPDATETIPTEXTA: return update_text(h, reinterpret_cast<const TOOLINFOA*>(lp));
    case TTM_GETTOOLINFOW: return get_info(h, reinterpret_cast<TOOLINFOW*>(lp));
    case TTM_GETTOOLINFOA: return get_info(h, reinterpret_cast<TOOLINFOA*>(lp));
    case TTM_NEWTOOLRECTW:
    case TTM_NEWTOOLRECTA: {
      // The ANSI and wide structures differ just in the text pointer's type, which is not read
      // here, so one cast serves both messages.
      auto* info = reinterpret_cast<const TOOLINFOW*>(lp);
      int i = t ? find_tool(*t, info) : -1;
      if (i >= 0) t->tools[static_cast<size_t>(i)].rect = info->rect;
      return 0;
    }
    case TTM_SETTOOLINFOW:
    case TTM_SETTOOLINFOA: {
      if (!t || !lp) return 0;
      Tool tool = msg == TTM_SETTOOLINFOW ? tool_from(*reinterpret_cast<const TOOLINFOW*>(lp))
                                           : tool_from(*reinterpret_cast<const TOOLINFOA*>(lp));
      // Replaces a tool already registered; an unknown one is ignored, not added.
      for (Tool& existing : t->tools)
        if (existing.hwnd == tool.hwnd && existing.id == tool.id) existing = tool;
      return 0;
    }
    case TTM_GETTEXTW:
    case TTM_GETTEXTA: {
      if (!t || !lp) return 0;
      auto* info = reinterpret_cast<TOOLINFOW*>(lp);
      int i = find_tool(*t, info);
      if (i < 0) return 0;
      std::wstring text = resolve_text(h, t->tools[static_cast<size_t>(i)]);
      // wParam is the buffer's size in characters; zero stands for the older 80-character buffer.
      size_t room = wp ? static_cast<size_t>(wp) : 80;
      if (msg == TTM_GETTEXTW) copy_text(text, info->lpszText, room);
      else copy_text(text, reinterpret_cast<TOOLINFOA*>(lp)->lpszText, room);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return t ? static_cast<LRESULT>(t->tools.size()) : 0;
    case TTM_ACTIVATE:
      if (!t) return 0;
      t->active = wp != 0;
      // Switching off closes the tip at once; switching on opens nothing by itself.
      if (!t->active) hide(h);
      return 0;
    case TTM_SETDELAYTIME: {
      if (!t) return 0;
      // The low word is read as signed, so -1 becomes 0 and brings back the derived delay.
      auto ms = static_cast<int16_t>(LOWORD(lp));
      UINT v = ms < 0 ? 0 : static_cast<UINT>(ms);
      switch (wp) {
        case TTDT_INITIAL: t->initial = v; break;
        case TTDT_AUTOPOP: t->autopop = v; break;
        case TTDT_RESHOW: t->reshow = v; break;
        // Sets all three in proportion: 400 gives an initial delay of 400, auto-pop 4000 and
        // reshow 80.
        case TTDT_AUTOMATIC:
          t->initial = v;
          t->autopop = v * 10;
          t->reshow = v / 5;
          break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return t ? delay(*t, wp) : 0;
    case TTM_RELAYEVENT: {
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->hwnd) mouse_event(h, m->hwnd, m->message, m->lParam);
      return 0;
    }
    case TTM_TRACKACTIVATE: {
      if (!t) return 0;
      int i = find_tool(*t, reinterpret_cast<const TOOLINFOW*>(lp));
      if (wp && i >= 0) {
        // Set before show, which reads tracking to decide whether to arm the auto-pop timer.
        t->tracking = i;
        show(h, i, t->track);
      } else {
        t->tracking = -1;
        hide(h);
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      if (!t) return 0;
      t->track = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (t->tracking >= 0 && t->shown >= 0)
        SetWindowPos(h, nullptr, t->track.x, t->track.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case TTM_POP:
      // Cancels a show still waiting, as well as the tip on screen.
      KillTimer(h, kShowTimer);
      hide(h);
      return 0;
    case TTM_POPUP:
      if (t && t->current >= 0) show(h, t->current, std::nullopt);
      return 0;
    case TTM_UPDATE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TTM_SETTIPBKCOLOR:
      if (t) t->back = static_cast<COLORREF>(wp);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      if (t) t->fore = static_cast<COLORREF>(wp);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return t ? (t->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : t->back) : 0;
    case TTM_GETTIPTEXTCOLOR:
      return t ? (t->fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : t->fore) : 0;
    case TTM_SETMAXTIPWIDTH: {
      if (!t) return -1;
      int old = t->max_width;
      // Narrowed to 32 signed bits so that -1 arrives as -1 and turns wrapping off again.
      t->max_width = static_cast<int>(static_cast<int32_t>(lp));
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return t ? t->max_width : -1;
    case TTM_SETMARGIN:
      if (t && lp) t->margin = *reinterpret_cast<const RECT*>(lp);
      return 0;
    case TTM_GETMARGIN:
      if (t && lp) *reinterpret_cast<RECT*>(lp) = t->margin;
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::comctl
