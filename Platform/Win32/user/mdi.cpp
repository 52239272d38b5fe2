// The MDI client window class ("mdiclient"), the frame's and the children's default
// procedures: activation, maximising, next and previous child, tiling and cascading.
#include <algorithm>

#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

MdiClientState* mdi_of(HWND client) {
  Window* w = win(client);
  return w ? w->mdi.get() : nullptr;
}

// A child on its way out is no longer one of them: nothing maximises, tiles or scrolls it.
std::vector<HWND> mdi_children(HWND client) {
  std::vector<HWND> out;
  Window* w = win(client);
  if (!w) return out;
  for (HWND c : w->children)
    if (Window* cw = win(c); cw && cw->mdi_child && !cw->destroying) out.push_back(c);
  return out;
}

// The child whose icon and boxes the frame's bar shows: the active one, while it is maximised.
HWND bar_child_of(const MdiClientState& s) {
  return s.active && IsZoomed(s.active) ? s.active : nullptr;
}

bool any_child_maximised(HWND client) {
  const auto kids = mdi_children(client);
  return std::any_of(kids.begin(), kids.end(), [](HWND c) { return IsZoomed(c) != FALSE; });
}

std::wstring window_text(HWND h) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A maximised child has no caption of its own on the screen: the frame's caption names it after
// the frame's own title, "Frame - [Child]", and has the frame's title alone again once none is.
void refresh_frame_title(HWND client) {
  MdiClientState* s = mdi_of(client);
  HWND frame = GetParent(client);
  if (!s || !frame) return;
  if (HWND shown = bar_child_of(*s)) {
    if (!s->frame_title_kept) s->frame_title = window_text(frame);
    s->frame_title_kept = true;
    SetWindowTextW(frame, (s->frame_title + L" - [" + window_text(shown) + L"]").c_str());
  } else if (s->frame_title_kept) {
    s->frame_title_kept = false;
    SetWindowTextW(frame, s->frame_title.c_str());
  }
}

// The frame's bar is drawn again when the child it shows comes, goes or changes.
void refresh_frame_bar(HWND client) {
  MdiClientState* s = mdi_of(client);
  if (!s) return;
  HWND shown = bar_child_of(*s);
  if (shown == s->bar_child) return;
  s->bar_child = shown;
  refresh_frame_title(client);
  if (HWND frame = GetParent(client)) DrawMenuBar(frame);
}

// A minimised child is an icon: a small window of its own in one of a grid of slots along the
// client's bottom edge, the rows filling upwards, stacked with the other children as any child is.
RECT slot_rect(HWND client, size_t slot) {
  RECT area{};
  GetClientRect(client, &area);
  const SIZE grid{GetSystemMetrics(SM_CXMINSPACING), GetSystemMetrics(SM_CYMINSPACING)};
  const int per_row = std::max(1, static_cast<int>(area.right / grid.cx));
  const int col = static_cast<int>(slot) % per_row, row = static_cast<int>(slot) / per_row;
  const POINT at{col * grid.cx, area.bottom - (row + 1) * grid.cy};
  return {at.x, at.y, at.x + GetSystemMetrics(SM_CXMINIMIZED), at.y + GetSystemMetrics(SM_CYMINIMIZED)};
}

// Still a minimised, shown child of this client, and not on its way out.
bool holds_icon_slot(HWND client, HWND child) {
  Window* c = win(child);
  return c && c->parent == client && c->mdi_child && !c->destroying && c->minimized && (c->style & WS_VISIBLE);
}

// Children that are no longer minimised give up their slots; newly minimised ones take the first
// free slot, as the system's client places them. `compact` closes the gaps, keeping the order.
// Every icon then goes to its slot (the bottom edge may have moved).
void arrange_icons(HWND client, bool compact) {
  MdiClientState* s = mdi_of(client);
  if (!s) return;
  auto& slots = s->icon_slots;
  for (HWND& h : slots)
    if (h && !holds_icon_slot(client, h)) h = nullptr;
  if (compact) std::erase(slots, HWND{nullptr});
  for (HWND c : mdi_children(client)) {
    if (!holds_icon_slot(client, c) || std::find(slots.begin(), slots.end(), c) != slots.end()) continue;
    if (auto free = std::find(slots.begin(), slots.end(), HWND{nullptr}); free != slots.end()) *free = c;
    else slots.push_back(c);
  }
  while (!slots.empty() && !slots.back()) slots.pop_back();
  const std::vector<HWND> now = slots;
  for (size_t i = 0; i < now.size(); ++i) {
    Window* c = now[i] ? win(now[i]) : nullptr;
    if (!c) continue;
    const RECT r = slot_rect(client, i);
    // A window just minimised still has its client area: its frame is worked out anew.
    const bool fresh = !IsRectEmpty(&c->client);
    if (EqualRect(&r, &c->rect) && !fresh) continue;
    SetWindowPos(now[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (fresh ? SWP_FRAMECHANGED : 0));
  }
}

// The height the rows of icons take at the client's bottom: tiling and cascading leave it free.
int icon_rows_height(HWND client) {
  MdiClientState* s = mdi_of(client);
  if (!s || s->icon_slots.empty()) return 0;
  RECT area{};
  GetClientRect(client, &area);
  const int per_row = std::max(1, static_cast<int>(area.right / GetSystemMetrics(SM_CXMINSPACING)));
  const int rows = (static_cast<int>(s->icon_slots.size()) + per_row - 1) / per_row;
  return rows * GetSystemMetrics(SM_CYMINSPACING);
}

// The client's scroll bars show only while a child reaches past the client area, with a range
// covering the client area and every child, as the system's client does.
void calc_child_scroll(HWND client) {
  MdiClientState* s = mdi_of(client);
  Window* w = win(client);
  if (!s || !w || s->calculating || (!s->can_scroll_h && !s->can_scroll_v)) return;
  s->calculating = true;
  // The area the client would have without its bars.
  RECT area{};
  GetClientRect(client, &area);
  if (w->style & WS_VSCROLL) area.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) area.bottom += GetSystemMetrics(SM_CYHSCROLL);
  RECT all = area;
  bool maximised = false;
  for (HWND c : mdi_children(client)) {
    if (!IsWindowVisible(c) || IsIconic(c)) continue;
    if (IsZoomed(c)) maximised = true;
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    UnionRect(&all, &all, &r);
  }
  const bool need_h = s->can_scroll_h && !maximised && (all.left < area.left || all.right > area.right);
  const bool need_v = s->can_scroll_v && !maximised && (all.top < area.top || all.bottom > area.bottom);
  ShowScrollBar(client, SB_HORZ, need_h);
  ShowScrollBar(client, SB_VERT, need_v);
  RECT now{};
  GetClientRect(client, &now);
  auto set = [&](int bar, bool shown, LONG lo, LONG hi, LONG page, LONG pos) {
    if (!shown) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, static_cast<int>(lo), static_cast<int>(hi - 1),
                  static_cast<UINT>(page), static_cast<int>(pos), 0};
    SetScrollInfo(client, bar, &si, TRUE);
  };
  set(SB_HORZ, need_h, all.left, std::max(all.right, now.right), now.right, 0);
  set(SB_VERT, need_v, all.top, std::max(all.bottom, now.bottom), now.bottom, 0);
  s->calculating = false;
}

// A bar of the client moved: every child moves the other way by as much.
void scroll_children(HWND client, int bar, WPARAM request) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &si)) return;
  const int line = bar == SB_HORZ ? GetSystemMetrics(SM_CXVSCROLL) : GetSystemMetrics(SM_CYHSCROLL);
  int pos = si.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1));
  const int delta = si.nPos - pos;
  if (!delta) return;
  for (HWND c : mdi_children(client)) {
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(c, nullptr, r.left + (bar == SB_HORZ ? delta : 0), r.top + (bar == SB_VERT ? delta : 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  calc_child_scroll(client);
}

void activate_child(HWND client, HWND child) {
  MdiClientState* s = mdi_of(client);
  if (!s) return;
  HWND old = s->active;
  if (old == child) {
    if (child) {
      Window* top = top_level_of(win(client));
      if (top && top->handle == state().active) SetFocus(child);
    }
    return;
  }
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  s = mdi_of(client);
  if (!s) return;
  s->active = child;
  if (!child) return;
  auto& order = s->activation_order;
  order.erase(std::remove(order.begin(), order.end(), child), order.end());
  order.insert(order.begin(), child);
  // A maximised child hands its state to the child that takes its place.
  if (s->maximized && old && IsWindow(old) && IsZoomed(old)) {
    ShowWindow(old, SW_RESTORE);
    ShowWindow(child, SW_MAXIMIZE);
    s = mdi_of(client);
    if (!s) return;
  }
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  // Raised without SWP_NOACTIVATE: the child hears WM_CHILDACTIVATE, as it is already active.
  if (IsWindow(child)) SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Window* top = top_level_of(win(client));
  if (top && top->handle == state().active && IsWindow(child)) {
    HWND f = GetFocus();
    if (!f || !(f == child || IsChild(child, f))) SetFocus(child);
  }
}

void mdi_activate(HWND client, HWND child) {
  activate_child(client, child);
  refresh_frame_bar(client);
}

HWND next_child(HWND client, HWND from, bool previous) {
  std::vector<HWND> kids;
  for (HWND c : mdi_children(client))
    if (Window* w = win(c); w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) kids.push_back(c);
  if (kids.empty()) return nullptr;
  // Children sit in z-order, the active one on top: "next" is the one at the bottom... the
  // system's order walks the z-order list: next = the window behind, previous = the last one.
  auto it = std::find(kids.begin(), kids.end(), from);
  if (it == kids.end()) return kids.front();
  if (previous) return kids.back() == from ? (kids.size() > 1 ? kids[kids.size() - 2] : from) : kids.back();
  return (it + 1 == kids.end()) ? kids.front() : *(it + 1);
}

template <typename CS>
HWND mdi_create(HWND client, const CS* cs, bool unicode) {
  MdiClientState* s = mdi_of(client);
  if (!s || !cs) return nullptr;
  DWORD style = cs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  bool maximize = s->maximized || (cs->style & WS_MAXIMIZE);
  style &= ~(WS_MAXIMIZE | WS_VISIBLE);
  UINT id = s->first_child_id + static_cast<UINT>(mdi_children(client).size());
  HWND h;
  if constexpr (sizeof(*cs->szClass) == 1)
    h = CreateWindowExA(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, cs->x, cs->y, cs->cx, cs->cy, client,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), static_cast<HINSTANCE>(cs->hOwner),
                        reinterpret_cast<LPVOID>(cs->lParam));
  else
    h = CreateWindowExW(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, cs->x, cs->y, cs->cx, cs->cy, client,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), static_cast<HINSTANCE>(cs->hOwner),
                        reinterpret_cast<LPVOID>(cs->lParam));
  (void)unicode;
  if (!h) return nullptr;
  ShowWindow(h, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
  if ((s = mdi_of(client))) {
    if (maximize) s->maximized = true;
    mdi_activate(client, h);
  }
  calc_child_scroll(client);
  return h;
}

void mdi_destroy(HWND client, HWND child) {
  if (!mdi_of(client) || !IsWindow(child)) return;
  // The client hears of it from the destruction itself (mdi_child_destroying).
  DestroyWindow(child);
}

}  // namespace

LRESULT mdi_client_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE: {
      w->mdi = std::make_unique<MdiClientState>();
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
      if (cs && cs->lpCreateParams)
        w->mdi->first_child_id = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)->idFirstChild;
      // The bars' styles say that the client may scroll; they show only when it must.
      w->mdi->can_scroll_h = (w->style & WS_HSCROLL) != 0;
      w->mdi->can_scroll_v = (w->style & WS_VSCROLL) != 0;
      ShowScrollBar(hwnd, SB_BOTH, FALSE);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      scroll_children(hwnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, wparam);
      return 0;

    case WM_MDICREATE:
      if (last_call_was_ansi()) return reinterpret_cast<LRESULT>(mdi_create(hwnd, reinterpret_cast<MDICREATESTRUCTA*>(lparam), false));
      return reinterpret_cast<LRESULT>(mdi_create(hwnd, reinterpret_cast<MDICREATESTRUCTW*>(lparam), true));
    case WM_MDIDESTROY:
      mdi_destroy(hwnd, reinterpret_cast<HWND>(wparam));
      return 0;
    case WM_MDIACTIVATE: {
      HWND child = reinterpret_cast<HWND>(wparam);
      Window* c = win(child);
      if (c && c->parent == hwnd && c->mdi_child) mdi_activate(hwnd, child);
      return 0;
    }
    case WM_MDIGETACTIVE: {
      MdiClientState* s = w->mdi.get();
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = s && s->active && IsZoomed(s->active);
      return reinterpret_cast<LRESULT>(s ? s->active : nullptr);
    }
    case WM_MDIMAXIMIZE: {
      HWND child = reinterpret_cast<HWND>(wparam);
      if (!IsWindow(child)) return 0;
      w->mdi->maximized = true;
      ShowWindow(child, SW_MAXIMIZE);
      mdi_activate(hwnd, child);
      refresh_frame_bar(hwnd);
      return 0;
    }
    case WM_MDIRESTORE: {
      HWND child = reinterpret_cast<HWND>(wparam);
      if (!IsWindow(child)) return 0;
      const bool from_icon = IsIconic(child) != FALSE;
      ShowWindow(child, SW_RESTORE);
      if ((w = win(hwnd)) && w->mdi) w->mdi->maximized = any_child_maximised(hwnd);
      // A child brought back from its icon is the one the user works in next.
      if (from_icon && IsWindow(child)) mdi_activate(hwnd, child);
      refresh_frame_bar(hwnd);
      return 0;
    }
    case WM_MDIICONARRANGE:
      arrange_icons(hwnd, true);
      return 0;
    case WM_MDINEXT: {
      HWND from = wparam ? reinterpret_cast<HWND>(wparam) : w->mdi->active;
      HWND next = next_child(hwnd, from, lparam != 0);
      if (next && next != from) {
        if (lparam == 0 && from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        mdi_activate(hwnd, next);
      }
      return 0;
    }
    case WM_MDITILE:
    case WM_MDICASCADE: {
      std::vector<HWND> kids;
      for (HWND c : mdi_children(hwnd))
        if (IsWindowVisible(c) && !IsIconic(c)) kids.push_back(c);
      if (kids.empty()) return FALSE;
      for (HWND c : kids)
        if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
      // The icons close up along the bottom, and the windows keep above their rows.
      arrange_icons(hwnd, true);
      w = win(hwnd);
      if (!w) return FALSE;
      w->mdi->maximized = false;
      int cw = w->client.right - w->client.left;
      int ch = std::max(1, static_cast<int>(w->client.bottom - w->client.top) - icon_rows_height(hwnd));
      int n = static_cast<int>(kids.size());
      if (msg == WM_MDICASCADE) {
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        int width = cw * 2 / 3, height = ch * 2 / 3;
        // The back-most child first, so the active one ends on top at the last position.
        for (int i = 0; i < n; ++i) {
          HWND c = kids[n - 1 - i];
          SetWindowPos(c, HWND_TOP, i * step, i * step, width, height, SWP_NOACTIVATE);
        }
      } else {
        int cols = 1;
        while (cols * cols < n) ++cols;
        int rows = (n + cols - 1) / cols;
        for (int i = 0; i < n; ++i) {
          int r = i / cols, col = i % cols;
          int x0 = col * cw / cols, x1 = (col + 1) * cw / cols;
          int y0 = r * ch / rows, y1 = (r + 1) * ch / rows;
          SetWindowPos(kids[i], nullptr, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return TRUE;
    }
    case WM_SIZE: {
      // A maximised child keeps filling the client area.
      for (HWND c : mdi_children(hwnd))
        if (IsZoomed(c)) {
          ShowWindow(c, SW_MAXIMIZE);
        }
      calc_child_scroll(hwnd);
      // The icons keep to the bottom edge, wherever it now is.
      arrange_icons(hwnd, false);
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    case WM_SETFOCUS:
      // A minimised active child takes it as its icon; nothing inside an icon can.
      if (w->mdi && w->mdi->active && IsWindow(w->mdi->active)) SetFocus(w->mdi->active);
      return 0;
    case WM_CHILDACTIVATE:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void mdi_child_destroying(Window* child) {
  if (!child || !child->mdi_child || !child->parent) return;
  const HWND client = child->parent, gone = child->handle;
  Window* cw = win(client);
  MdiClientState* s = mdi_of(client);
  if (!cw || !s) return;
  auto& order = s->activation_order;
  order.erase(std::remove(order.begin(), order.end(), gone), order.end());
  if (cw->destroying) {
    // The client goes with its children: nobody is handed anything.
    if (s->active == gone) s->active = nullptr;
    if (s->bar_child == gone) s->bar_child = nullptr;
    std::replace(s->icon_slots.begin(), s->icon_slots.end(), gone, HWND{nullptr});
    return;
  }
  arrange_icons(client, false);
  if (!(s = mdi_of(client))) return;
  if (s->active == gone) {
    // The child that was active before it takes its place, maximised if it was.
    const bool was_max = IsZoomed(gone);
    HWND next = nullptr;
    for (HWND c : order)
      if (Window* n = win(c); n && !n->destroying && IsWindowVisible(c)) {
        next = c;
        break;
      }
    s->active = nullptr;
    if (next) {
      if (was_max) ShowWindow(next, SW_MAXIMIZE);
      mdi_activate(client, next);
    }
  }
  if ((s = mdi_of(client)) && mdi_children(client).empty()) s->maximized = false;
  refresh_frame_bar(client);
  calc_child_scroll(client);
}

void mdi_child_iconic_changed(Window* child) {
  if (child && child->mdi_child && child->parent && mdi_of(child->parent)) arrange_icons(child->parent, false);
}

HICON child_icon(HWND child) {
  for (WPARAM which : {WPARAM{ICON_SMALL}, WPARAM{ICON_BIG}})
    if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, WM_GETICON, which, 0))) return icon;
  return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

HWND maximized_mdi_child(Window* frame) {
  if (!frame) return nullptr;
  for (HWND c : frame->children)
    if (MdiClientState* s = mdi_of(c)) return bar_child_of(*s);
  return nullptr;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace {

LRESULT def_frame_proc(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi) {
  MdiClientState* s = client ? mdi_of(client) : nullptr;
  switch (msg) {
    case WM_COMMAND:
      if (s) {
        UINT id = LOWORD(wparam);
        for (HWND c : mdi_children(client))
          if (Window* cw = win(c); cw && cw->id == static_cast<LONG_PTR>(id) && id >= s->first_child_id) {
            // A document chosen from the window list is brought back from its icon, too.
            if (IsIconic(c)) SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(c), 0);
            SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
            return 0;
          }
        if (s->active && (id & 0xF000) == 0xF000) return SendMessageW(s->active, WM_SYSCOMMAND, wparam, lparam);
      }
      break;
    case WM_SETFOCUS:
      if (client && IsWindow(client)) SetFocus(client);
      return 0;
    case WM_SIZE:
      if (client && IsWindow(client)) {
        RECT r;
        GetClientRect(hwnd, &r);
        MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
      }
      return 0;
    case WM_SYSCOMMAND: {
      WPARAM cmd = wparam & 0xFFF0;
      if (s && (cmd == SC_NEXTWINDOW || cmd == SC_PREVWINDOW)) {
        SendMessageW(client, WM_MDINEXT, 0, cmd == SC_PREVWINDOW ? 1 : 0);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return ansi ? DefWindowProcA(hwnd, msg, wparam, lparam) : DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT def_mdi_child_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi) {
  Window* w = win(hwnd);
  HWND client = w ? w->parent : nullptr;
  auto dflt = [&] { return ansi ? DefWindowProcA(hwnd, msg, wparam, lparam) : DefWindowProcW(hwnd, msg, wparam, lparam); };
  if (!w || !client || !mdi_of(client)) return dflt();
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessageW(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_PREVWINDOW: SendMessageW(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 1); return 0;
        case SC_MAXIMIZE: SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_RESTORE: SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        default: return dflt();
      }
    case WM_CLOSE:
      SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_CHILDACTIVATE:
      SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_SETFOCUS:
      if (mdi_of(client)->active != hwnd) SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_MOUSEACTIVATE: {
      LRESULT r = dflt();
      return r;
    }
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lparam);
      Window* c = win(client);
      if (mmi && c) {
        RECT in = nonclient_insets(w->style, w->ex_style, false, false);
        mmi->ptMaxSize = {c->client.right - c->client.left + in.left + in.right,
                          c->client.bottom - c->client.top + in.top + in.bottom};
        mmi->ptMaxPosition = {-in.left, -in.top};
      }
      return 0;
    }
    case WM_SIZE:
      // A child minimised from maximised leaves none maximised: the next come up restored.
      if (MdiClientState* s = mdi_of(client)) s->maximized = wparam == SIZE_MAXIMIZED || any_child_maximised(client);
      // Maximised, restored or minimised by ShowWindow as well as through the client.
      refresh_frame_bar(client);
      calc_child_scroll(client);
      return dflt();
    case WM_MOVE:
      calc_child_scroll(client);
      return dflt();
    case WM_SETTEXT: {
      const LRESULT r = dflt();
      if (mdi_of(client)->bar_child == hwnd) refresh_frame_title(client);
      return r;
    }
    default:
      return dflt();
  }
}

}  // namespace

LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_frame_proc(hwnd, client, msg, wparam, lparam, true);
}
LRESULT DefFrameProcW(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_frame_proc(hwnd, client, msg, wparam, lparam, false);
}
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_mdi_child_proc(hwnd, msg, wparam, lparam, true);
}
LRESULT DefMDIChildProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_mdi_child_proc(hwnd, msg, wparam, lparam, false);
}
