// Window positions, sizes, z-order, showing and hiding, placement and coordinate mapping.
#include <algorithm>

#include "user_internal.h"
#include "win32_error.h"

namespace plat::user {

// Internal WINDOWPOS flags: the client area kept its size or its position.
constexpr UINT kNoClientSize = 0x0800;
// Both flags are set at the end of SetWindowPos and read by default_window_pos_changed, which
// leaves out WM_MOVE or WM_SIZE accordingly.
constexpr UINT kNoClientMove = 0x1000;

// The first matching style decides; widths are not added up. WS_CAPTION consists of WS_BORDER and
// WS_DLGFRAME, so it is compared as a whole mask: WS_BORDER alone must fall through to the thin
// border.
int frame_width(DWORD style, DWORD ex_style) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int caption_height(DWORD style, DWORD ex_style) {
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// Returns how far the frame reaches inward on each side, not a rectangle on the screen. With a
// frame of 4, a caption of 20 and a menu of 19, the top inset is 43 and the others are 4.
RECT nonclient_insets(DWORD style, DWORD ex_style, bool menu, bool top_level) {
  const int b = frame_width(style, ex_style);
  RECT in{b, b, b, b};
  in.top += caption_height(style, ex_style);
  // A menu handle on a child takes no room, as a child has no menu bar.
  if (menu && top_level) in.top += GetSystemMetrics(SM_CYMENU);
  if (ex_style & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    in.left += e;
    in.top += e;
    in.right += e;
    in.bottom += e;
  }
  // Scroll bars lie inside the client edge and frame, so their size is added to the right and
  // bottom insets.
  if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// Asks the window through WM_NCCALCSIZE where its client area lies and stores the answer relative
// to the window's own corner. w->rect must already hold the new rectangle. Without old_rect the
// short form of the message is used. The window may be gone afterwards, so callers look it up
// again.
void compute_client(Window* w, const RECT* old_rect, WINDOWPOS* pos) {
  RECT r = w->rect;
  HWND hwnd = w->handle;
  if (old_rect) {
    // A window that changes: the full form, with the old window and client rectangles.
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = w->rect;
    p.rgrc[1] = *old_rect;
    p.rgrc[2] = w->client;
    // w->client is relative to the window, while the other two rectangles are in the parent's
    // coordinates; the shift by the old corner brings it into line with them.
    OffsetRect(&p.rgrc[2], old_rect->left, old_rect->top);
    p.lppos = pos;
    send_message(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p), !w->unicode);
    r = p.rgrc[0];
  } else {
    send_message(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r), !w->unicode);
  }
  w = win(hwnd);
  if (!w) return;
  // For a window at (100,100)-(300,200), an answer of (104,124)-(296,196) gives the client
  // rectangle (4,24)-(196,96).
  RECT c{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left, r.bottom - w->rect.top};
  // A window smaller than its frame gets an empty client area, not one of negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

// Adds the client origin within the top-level window to that window's screen position. A null
// window or the desktop leaves the point as it is, already in screen coordinates.
POINT client_to_screen(Window* w, POINT p) {
  if (!w) return p;
  if (w->handle == state().desktop) return p;
  Window* top = top_level_of(w);
  POINT o = client_origin_in_top(w);
  return {p.x + o.x + top->rect.left, p.y + o.y + top->rect.top};
}

POINT screen_to_client(Window* w, POINT p) {
  // The mapping is a plain shift, so the screen position of the client origin is enough to undo
  // it.
  POINT zero = client_to_screen(w, POINT{0, 0});
  return {p.x - zero.x, p.y - zero.y};
}

RECT window_rect_screen(Window* w) {
  // A proxy holds no rectangle of the remote window, so the result is empty.
  if (w->remote) return {};
  Window* top = top_level_of(w);
  // A child's rect is in its parent's client coordinates. The path through the top-level window
  // adds up all the levels between.
  POINT o = window_origin_in_top(w);
  RECT r{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  OffsetRect(&r, top->rect.left, top->rect.top);
  return r;
}

RECT client_rect_screen(Window* w) {
  POINT o = client_to_screen(w, POINT{0, 0});
  return {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

// Puts the surface directly below the nearest window above it that has one. The front of the list
// is the top: with A, B, C where B has no surface, C goes below A. With no surface above, it goes
// to the top of the stack.
void restack_backend(Window* w) {
  Backend* b = backend();
  if (!b || !w || w->surface == kNoSurface) return;
  auto& list = state().top_levels;
  auto it = std::find(list.begin(), list.end(), w->handle);
  if (it == list.end()) return;
  SurfaceId above = kNoSurface;
  for (auto p = list.begin(); p != it; ++p)
    if (Window* o = win(*p); o && o->surface != kNoSurface) above = o->surface;
  if (above == kNoSurface) b->restack_surface(w->surface, kNoSurface, true);
  else b->restack_surface(w->surface, above, false);
}

namespace {

// Hands out the live list, not a copy, so reordering it is what changes the z-order.
std::vector<HWND>& siblings(Window* w) {
  if (w->parent)
    if (Window* p = win(w->parent)) return p->children;
  return state().top_levels;
}

// `h` is taken out first, so it cannot appear twice. In A, B, C, placing C after A gives A, C, B.
// If `after` is not in the list, or is `h` itself, `h` goes to the front.
void place_after(std::vector<HWND>& list, HWND h, HWND after) {
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
  if (after == HWND_BOTTOM) {
    list.push_back(h);
    return;
  }
  auto it = std::find(list.begin(), list.end(), after);
  if (it == list.end()) {
    list.insert(list.begin(), h);
    return;
  }
  list.insert(it + 1, h);
}

// Owned windows (and theirs) stay directly above their owner, in their own order.
void lift_owned_in_list(Window* owner) {
  auto& list = state().top_levels;
  std::vector<HWND> owned;
  for (HWND h : list)
    if (Window* o = win(h); o && o->owner == owner->handle) owned.push_back(h);
  // Front one first: each window lifted goes directly above the owner, below those lifted before.
  for (HWND h : owned) {
    auto pos_owner = std::find(list.begin(), list.end(), owner->handle);
    auto pos = std::find(list.begin(), list.end(), h);
    // Windows already above the owner keep their place. Of O, P, Q, with P and Q owned by O, first
    // P and then Q is lifted, giving P, Q, O.
    if (pos > pos_owner) {
      list.erase(pos);
      // The erase made the earlier iterators invalid, so the owner is looked up again.
      pos_owner = std::find(list.begin(), list.end(), owner->handle);
      list.insert(pos_owner, h);
    }
  }
  // Owned windows may own others, which must in turn end up above them. This runs after the whole
  // level is in place.
  for (HWND h : owned)
    if (Window* o = win(h)) lift_owned_in_list(o);
}

// The backend's stack follows the list from the top down to the window, so that each window
// goes below one already in its place.
void restack_from_top(Window* w) {
  auto& list = state().top_levels;
  const std::vector<HWND> above(list.begin(), std::find(list.begin(), list.end(), w->handle));
  for (HWND h : above)
    if (Window* o = win(h)) restack_backend(o);
}

void lift_owned(Window* owner) {
  lift_owned_in_list(owner);
  // Top down: an owned window of an owned window would otherwise go below a window that the
  // raised owner still covers.
  restack_from_top(owner);
}

// Changes the list first and brings the backend into line afterwards. HWND_TOPMOST and
// HWND_NOTOPMOST set or clear the extended style on top-level windows and then act like HWND_TOP,
// within the band that style gives.
void apply_zorder(Window* w, HWND after, UINT flags) {
  auto& list = siblings(w);
  bool top = !w->parent;
  if (after == HWND_TOPMOST) {
    if (top) w->ex_style |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    if (top) w->ex_style &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  if (after == HWND_TOP) {
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    auto it = list.begin();
    // An ordinary window goes to the front of its own band, below the topmost ones: with T1, T2,
    // A, B, raising B gives T1, T2, B, A.
    if (top && !stacks_as_topmost(w))
      while (it != list.end() && win(*it) && stacks_as_topmost(win(*it))) ++it;
    list.insert(it, w->handle);
  } else {
    place_after(list, w->handle, after);
  }
  if (top) {
    restack_backend(w);
    if (!(flags & SWP_NOOWNERZORDER)) lift_owned(w);
  }
}

// What each child overlapping `w` (w among them) shows of itself, taken at w's new place just
// before w changes its place in the stacking order: only where they overlap can one gain what
// the other loses, and what a move uncovers is drawn again apart from this.
struct Shown {
  HWND hwnd;
  Region region;  // in top-level window coordinates
};
std::vector<Shown> shown_siblings(Window* w) {
  std::vector<Shown> out;
  Window* p = win(w->parent);
  if (!p) return out;
  for (HWND h : p->children) {
    Window* s = win(h);
    RECT common{};
    // The window itself is taken even when its rectangle is empty, as IntersectRect would report
    // no overlap for it.
    if (s && (s == w || IntersectRect(&common, &s->rect, &w->rect))) out.push_back({h, visible_region(s, false)});
  }
  return out;
}

// A child raised shows what its siblings covered, and one lowered uncovers the siblings it
// covered: what each shows now and did not before is drawn again, with its frame.
void redraw_uncovered(const std::vector<Shown>& before) {
  for (const Shown& b : before) {
    Window* s = win(b.hwnd);
    if (!s) continue;
    // Only the gain is drawn again. A sibling that lost ground, or kept what it had, is not
    // invalidated.
    Region gained = visible_region(s, false).subtract(b.region);
    if (gained.empty()) continue;
    POINT co = client_origin_in_top(s);
    RECT client = s->client;
    // Moves the client rectangle to its place in the top-level window, the coordinates `gained` is
    // in. Anything gained outside it belongs to the frame, which is then redrawn too.
    OffsetRect(&client, co.x - s->client.left, co.y - s->client.top);
    bool frame = !gained.subtract(Region(client)).empty();
    // invalidate takes client coordinates of the window, so the region is shifted back by the
    // client origin.
    gained.offset(-co.x, -co.y);
    invalidate(s, gained, true, true, frame);
  }
}

// A moved child shows at its new place at once: its pixels move with it in the surface it
// paints into (a layered child is composed there anyway), so a loop that moves a window frame by
// frame without painting still shows it moving.
void show_child_move(Window* w, const RECT& old, bool copy_bits) {
  Window* p = win(w->parent);
  if (!p) return;
  Window* top = top_level_of(w);
  POINT po = client_origin_in_top(p);
  RECT from = old, to = w->rect;
  OffsetRect(&from, po.x, po.y);
  OffsetRect(&to, po.x, po.y);
  Window* root = paint_root(p);
  if (copy_bits && !(w->ex_style & WS_EX_LAYERED) && root->backing) {
    RECT rr = root_rect_in_top(root);
    Surface& s = *root->backing;
    int cw = from.right - from.left, ch = from.bottom - from.top;
    // All old pixels are read before any is written: the old and new places may overlap, and
    // copying directly would read pixels already replaced. std::max keeps a negative extent from
    // becoming a huge size.
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(0, cw)) * static_cast<size_t>(std::max(0, ch)));
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) pixels[static_cast<size_t>(y) * cw + x] = s.pixel(from.left - rr.left + x, from.top - rr.top + y);
    // Written only where the child is visible at its new place, so siblings lying over it keep
    // their pixels.
    Region vis = visible_region(w, false);
    for (const RECT& r : vis.rects())
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          int sx = x - to.left, sy = y - to.top;
          // The visible region may reach past the copied block, and there is no source pixel for
          // those places.
          if (sx < 0 || sy < 0 || sx >= cw || sy >= ch) continue;
          s.set_pixel(x - rr.left, y - rr.top, pixels[static_cast<size_t>(sy) * cw + sx]);
        }
  } else if (!(w->ex_style & WS_EX_LAYERED)) {
    // No pixels moved and nothing is composed separately, so there is nothing new to present; the
    // invalidation in SetWindowPos does the rest.
    return;
  }
  RECT both{};
  // Old and new place are presented together, so the window does not linger on the screen where it
  // was.
  UnionRect(&both, &from, &to);
  present_top(top, both);
}

// The owner comes first, so closing a dialog returns to the window it belongs to. Otherwise the
// frontmost window of the same thread that is visible, enabled and allowed to be activated is
// taken. Null means that no window should be active.
Window* pick_next_active(Window* leaving) {
  State& s = state();
  if (leaving->owner)
    if (Window* o = win(leaving->owner); o && visible_chain(o) && !(o->style & WS_DISABLED)) return o;
  for (HWND h : s.top_levels) {
    Window* o = win(h);
    if (!o || o == leaving || o->destroying || o->thread_id != leaving->thread_id) continue;
    if (!visible_chain(o) || (o->style & WS_DISABLED) || (o->ex_style & WS_EX_NOACTIVATE)) continue;
    return o;
  }
  return nullptr;
}

}  // namespace

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

// Runs in a fixed order: WM_WINDOWPOSCHANGING, new rectangle and client area, visibility, z-order,
// backend surface, invalidation, focus and activation, then WM_WINDOWPOSCHANGED. Any handler may
// destroy the window, so `w` is looked up again after steps that send messages, and the call
// returns FALSE once it is gone.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = win(hwnd);
  if (!w || hwnd == state().desktop) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (w->remote) {
    // A remote window is not moved or sized from here. Raising or showing it becomes a request to
    // its process, and the rest is ignored while still reporting success.
    if (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW)) broker::bring_to_front(w->remote_info);
    return TRUE;
  }
  if (w->thread_id != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  WINDOWPOS wp{hwnd, insert_after, x, y, cx, cy, flags};
  // Values the caller told us to ignore are filled in from the window, so a WM_WINDOWPOSCHANGING
  // handler reads its real position.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  // Showing a visible window or hiding a hidden one is no change; the flag is dropped, so neither
  // the handlers nor the steps below treat it as one.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(flags & SWP_NOSENDCHANGING)) {
    send_message(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp), !w->unicode);
    w = win(hwnd);
    if (!w) return FALSE;
    // A handler vetoes a move or a resize by adding the flag.
    if (wp.flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (wp.flags & SWP_NOSIZE) {
      wp.cx = w->rect.right - w->rect.left;
      wp.cy = w->rect.bottom - w->rect.top;
    }
  }
  // Clamped after the handler ran, since it may have written a negative size as well.
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  RECT old = w->rect;
  RECT old_client = w->client;
  // Taken before the styles change. The pair with now_visible shows real transitions: a child with
  // WS_VISIBLE under a hidden parent counts as invisible both times.
  bool was_visible = visible_chain(w);
  RECT nr{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
  w->rect = nr;
  // The client rectangle is kept relative to the window, so a pure move leaves it valid and skips
  // WM_NCCALCSIZE.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    compute_client(w, &old, &wp);
    w = win(hwnd);
    if (!w) return FALSE;
  }
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  std::vector<Shown> restacked;
  if (!(wp.flags & SWP_NOZORDER) && w->parent && !(wp.flags & SWP_NOREDRAW))
    restacked = shown_siblings(w);
  if (!(wp.flags & SWP_NOZORDER)) apply_zorder(w, wp.hwndInsertAfter, wp.flags);
  bool now_visible = visible_chain(w);
  if (is_top_level(w)) {
    ensure_backing(w);
    if (Backend* b = backend(); b && w->surface != kNoSurface) {
      if (moved || sized) b->move_surface(w->surface, w->rect);
      if (was_visible != now_visible) b->show_surface(w->surface, now_visible);
      // A surface the backend shows goes on top of its stack: the windows above it in the
      // window list (its owned windows among them) are put back over it.
      if (!was_visible && now_visible) restack_from_top(w);
    }
  }
  bool redraw = !(wp.flags & SWP_NOREDRAW);
  // Old pixels are worth copying only after a pure move of a window visible before and after. At
  // another size the content has to be painted afresh.
  if (w->parent && redraw && (moved || sized || was_visible != now_visible))
    show_child_move(w, old, moved && !sized && was_visible && now_visible && !(wp.flags & SWP_NOCOPYBITS));
  if (redraw && (moved || sized || was_visible != now_visible || (wp.flags & SWP_FRAMECHANGED))) {
    if (w->parent) {
      if (Window* p = win(w->parent)) {
        // Example: a child moving from (0,0)-(10,10) to (5,0)-(15,10) leaves (0,0)-(5,10) of the
        // parent to be redrawn. The part it still covers is left out, as the child repaints it
        // itself.
        Region exposed;
        if (was_visible) exposed = exposed.unite(Region(old));
        if (now_visible) exposed = exposed.unite(Region(nr));
        if (!exposed.empty()) {
          // The parent's client coordinates are the children's rectangle coordinates. What the
          // window leaves is uncovered for every window beneath it, its siblings among them,
          // also under a parent that clips its children.
          invalidate(p, was_visible && !now_visible ? Region(old) : exposed.subtract(Region(nr)), true, true, false);
        }
      }
    }
    if (now_visible) {
      invalidate(w, Region(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}), true, true, true);
    }
  }
  // Empty unless a child changed its place in the stacking order with redrawing allowed.
  redraw_uncovered(restacked);
  if (!now_visible && was_visible) {
    State& s = state();
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
      // Only a child passes the focus to its parent here. A top-level window loses it through the
      // activation change below.
      if (w->parent) SetFocus(w->parent);
    }
    w = win(hwnd);
    if (!w) return FALSE;
    // A hidden window cannot stay active.
    if (s.active == hwnd) {
      Window* next = pick_next_active(w);
      activate_window(next ? next->handle : nullptr, WA_ACTIVE, true);
    }
    w = win(hwnd);
    if (!w) return FALSE;
  }
  // Activation follows showing or restacking, not a plain move or resize. Disabled and
  // WS_EX_NOACTIVATE windows are left out, as are those hidden by a parent or owner state that
  // visible_chain takes into account.
  if (is_top_level(w) && now_visible && !(wp.flags & SWP_NOACTIVATE) &&
      ((wp.flags & SWP_SHOWWINDOW) || !(wp.flags & SWP_NOZORDER)) && !(w->style & WS_DISABLED) &&
      !(w->ex_style & WS_EX_NOACTIVATE)) {
    activate_window(hwnd, WA_ACTIVE, true);
    w = win(hwnd);
    if (!w) return FALSE;
  }
  // The handlers above may have moved the window again, so the message reports where it is now,
  // not what was asked for.
  WINDOWPOS done = wp;
  done.x = w->rect.left;
  done.y = w->rect.top;
  done.cx = w->rect.right - w->rect.left;
  done.cy = w->rect.bottom - w->rect.top;
  // The client area stays put only if neither the window nor the client's offset inside it
  // changed; a frame change alone can shift it.
  if (!moved && old_client.left == w->client.left && old_client.top == w->client.top) done.flags |= kNoClientMove;
  // While the window is still being created, a size change leaves the flag off, so WM_SIZE goes
  // out even if the client area came out equal.
  if (old_client.right - old_client.left == w->client.right - w->client.left &&
      old_client.bottom - old_client.top == w->client.bottom - w->client.top && !(sized && w->created == false))
    done.flags |= kNoClientSize;
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  send_message(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done), !w->unicode);
  // A child moved or raised without SWP_NOACTIVATE is told so (MDI children activate on it).
  if ((w = win(hwnd)) && (w->style & WS_CHILD) && !(wp.flags & SWP_NOACTIVATE) && now_visible)
    send_message(hwnd, WM_CHILDACTIVATE, 0, 0, !w->unicode);
  return TRUE;
}

namespace plat::user {
// What the default procedure does with WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE for the
// client area that moved or changed size.
void default_window_pos_changed(HWND hwnd, const WINDOWPOS* wp) {
  Window* w = win(hwnd);
  if (!w || !wp) return;
  if (!(wp->flags & kNoClientMove)) {
    // The client's corner in the coordinates of w->rect: the parent's client area for a child, the
    // screen for a top-level window.
    POINT o{w->rect.left + w->client.left, w->rect.top + w->client.top};
    send_message(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y), !w->unicode);
    w = win(hwnd);
    if (!w) return;
  }
  if (!(wp->flags & kNoClientSize)) {
    // SetWindowPos has already stored the new client size, so WM_SIZE carries the current one. A
    // program that handles WM_WINDOWPOSCHANGED without passing it on gets neither message from
    // here.
    WPARAM kind = w->maximized ? SIZE_MAXIMIZED : w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    send_message(hwnd, WM_SIZE, kind,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top), !w->unicode);
  }
}
}  // namespace plat::user

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
// Positions gathered between BeginDeferWindowPos and EndDeferWindowPos. Nothing is applied to the
// windows until the end.
struct DeferList {
  std::vector<WINDOWPOS> entries;
};
HandleTable<DeferList>& defer_table() {
  static auto* t = new HandleTable<DeferList>(kKindDeferPos);
  return *t;
}
}  // namespace

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto d = std::make_shared<DeferList>();
  // The count is only a hint for the allocation; more windows may be added than announced.
  d->entries.reserve(static_cast<size_t>(count));
  return to_handle<HDWP>(defer_table().insert(d));
}
HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  auto d = defer_table().get(from_handle(dwp));
  if (!d) return SetLastError(ERROR_INVALID_DWP_HANDLE), nullptr;
  if (!IsWindow(hwnd)) {
    // A bad window ends the whole batch: its handle becomes invalid and the positions gathered so
    // far are dropped.
    defer_table().remove(from_handle(dwp));
    return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  }
  for (auto& e : d->entries)
    if (e.hwnd == hwnd) {
      // A second entry for the same window replaces the first in its old place, so the window is
      // positioned once with the last values.
      e = WINDOWPOS{hwnd, insert_after, x, y, cx, cy, flags};
      return dwp;
    }
  d->entries.push_back(WINDOWPOS{hwnd, insert_after, x, y, cx, cy, flags});
  return dwp;
}
BOOL EndDeferWindowPos(HDWP dwp) {
  // Taken out of the table before any window moves, so a handler that runs meanwhile cannot add to
  // the list being walked.
  auto d = defer_table().remove(from_handle(dwp));
  if (!d) return SetLastError(ERROR_INVALID_DWP_HANDLE), FALSE;
  BOOL ok = TRUE;
  // One failure does not stop the rest. The windows before and after it are still positioned, and
  // the result is FALSE.
  for (auto& e : d->entries)
    if (!SetWindowPos(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags)) ok = FALSE;
  return ok;
}

namespace {

// For a child the rectangle is computed from its parent. For a top-level window the program has
// its say through WM_GETMINMAXINFO, so the window may be gone on return.
RECT maximized_rect(Window* w) {
  RECT in = nonclient_insets(w->style, w->ex_style, w->menu != nullptr, !w->parent);
  if (w->parent) {
    // A maximised child's client area fills its parent's client area.
    Window* p = win(w->parent);
    RECT pc{0, 0, p ? p->client.right - p->client.left : 0, p ? p->client.bottom - p->client.top : 0};
    // The frame hangs outside the parent: with a client area of 400 by 300, a top inset of 24 and
    // 4 on the other sides, the result is (-4,-24)-(404,304).
    return {pc.left - in.left, pc.top - in.top, pc.right + in.right, pc.bottom + in.bottom};
  }
  HMONITOR mon = MonitorFromWindow(w->handle, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(mon, &mi);
  // The sizing frame goes outside the work area. For a work area of 1920 by 1040 at the origin and
  // a frame of 4, the window is placed at (-4,-4) and is 1928 by 1048.
  int fx = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
  MINMAXINFO mmi{};
  mmi.ptMaxPosition = {mi.rcWork.left - fx, mi.rcWork.top - fx};
  mmi.ptMaxSize = {mi.rcWork.right - mi.rcWork.left + 2 * fx, mi.rcWork.bottom - mi.rcWork.top + 2 * fx};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  send_message(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), !w->unicode);
  // Only the maximised position and size are read back. The tracking limits are filled in for the
  // handler and not applied here.
  return {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
          mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

// Owned windows go with their owner when it is minimised, and come back with it.
void show_owned_windows(HWND owner, bool show) {
  std::vector<HWND> tops = state().top_levels;
  for (HWND h : tops) {
    Window* o = win(h);
    if (!o || o->owner != owner || o->minimized) continue;
    // Hiding marks just the windows that were showing, and showing brings back just the marked
    // ones. An owned window the program had hidden itself stays hidden when the owner returns.
    if (show ? !o->hidden_with_owner : !(o->style & WS_VISIBLE)) continue;
    o->hidden_with_owner = !show;
    send_message(h, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING, !o->unicode);
    if (!win(h)) continue;
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Carries out the show commands other than SW_HIDE. The result is whether the window had
// WS_VISIBLE before the call, or FALSE when a handler destroyed it on the way.
BOOL show_state_change(HWND hwnd, Window* w, int cmd) {
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  // SWP_NOACTIVATE for the commands that say so and for every child, as activation belongs to
  // top-level windows. It is zero otherwise, so it also serves as a test below.
  UINT activate = (cmd == SW_SHOWMINNOACTIVE || cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || w->parent) ? SWP_NOACTIVATE : 0;
  switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (w->minimized) return was_visible;
      // `normal` is the rectangle to restore to. A maximised window already has it stored, and its
      // present rectangle must not overwrite it.
      if (!w->maximized) w->normal = w->rect;
      w->restore_maximized = w->maximized;
      w->maximized = false;
      w->style &= ~WS_MAXIMIZE;
      if (!was_visible) {
        send_message(hwnd, WM_SHOWWINDOW, TRUE, 0, !w->unicode);
        w = win(hwnd);
        if (!w) return FALSE;
      }
      // Minimised is hidden from the screen, with the flag kept; an MDI child becomes its icon.
      bool was_on_screen = visible_chain(w);
      w->minimized = true;
      w->style |= WS_MINIMIZE | WS_VISIBLE;
      const bool icon = shows_as_icon(w);
      const RECT client_before = w->client;
      // A window not on the screen has nothing to minimise there; only its state changes.
      if (Backend* b = backend(); b && w->surface != kNoSurface && was_on_screen) b->minimize_surface(w->surface);
      if (!w->parent) show_owned_windows(hwnd, false);
      if (!(w = win(hwnd))) return FALSE;
      // A child with no icon vanishes from its parent, which has to paint the area it covered.
      if (w->parent && !icon)
        if (Window* p = win(w->parent)) invalidate(p, Region(w->rect), true, false, false);
      mdi_child_iconic_changed(w);
      if (!(w = win(hwnd))) return FALSE;
      State& s = state();
      if (s.active == hwnd || (s.focus && IsChild(hwnd, s.focus))) {
        // A minimised top-level window hands activation on, while a child has only its focus to
        // move.
        Window* next = w->parent ? nullptr : pick_next_active(w);
        if (!w->parent) activate_window(next ? next->handle : nullptr, WA_ACTIVE, true);
        // An icon keeps the focus on itself; what it holds is out of sight.
        else if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus)) && !(icon && s.focus == hwnd))
          SetFocus(icon ? hwnd : w->parent);
      }
      w = win(hwnd);
      if (!w) return FALSE;
      // Moved to its slot, the icon already heard its size as the move's.
      if (!icon || EqualRect(&client_before, &w->client)) send_message(hwnd, WM_SIZE, SIZE_MINIMIZED, 0, !w->unicode);
      return was_visible;
    }
    case SW_MAXIMIZE: {
      // Remembered because the minimised state is cleared at once, while the steps below still
      // depend on it.
      bool from_min = w->minimized;
      if (w->minimized) {
        w->minimized = false;
        w->style &= ~WS_MINIMIZE;
        if (Backend* b = backend(); b && w->surface != kNoSurface) b->show_surface(w->surface, true);
        mdi_child_iconic_changed(w);
        if (!(w = win(hwnd))) return FALSE;
      }
      // Coming from the minimised state, `normal` was already stored when the window was
      // minimised, so it is left as it is.
      if (!w->maximized && !from_min) w->normal = w->rect;
      if (!was_visible) {
        send_message(hwnd, WM_SHOWWINDOW, TRUE, 0, !w->unicode);
        w = win(hwnd);
        if (!w) return FALSE;
      }
      w->maximized = true;
      w->restore_maximized = false;
      w->style |= WS_MAXIMIZE;
      RECT r = maximized_rect(w);
      w = win(hwnd);
      if (!w) return FALSE;
      SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
      // Minimising hid the owned windows; maximising straight from that state has to bring them
      // back as restoring does.
      if (from_min && win(hwnd) && !win(hwnd)->parent) show_owned_windows(hwnd, true);
      return was_visible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (w->minimized || w->maximized) {
        // A window minimised while maximised returns to maximised, except with SW_SHOWNORMAL,
        // which asks for the normal rectangle. `normal` stays untouched, so a later restore still
        // finds it.
        const bool keep_max = w->minimized && w->restore_maximized && cmd != SW_SHOWNORMAL;
        const bool was_max = w->maximized || w->restore_maximized;
        const bool was_min = w->minimized;
        const RECT client_before = w->client;
        w->restore_maximized = false;
        if (w->minimized) {
          w->minimized = false;
          w->style &= ~WS_MINIMIZE;
          if (Backend* b = backend(); b && w->surface != kNoSurface && (w->style & WS_VISIBLE))
            b->show_surface(w->surface, true);
          mdi_child_iconic_changed(w);
          if (!(w = win(hwnd))) return FALSE;
        }
        if (keep_max) {
          // Maximised over the room there is now: the parent may have changed size meanwhile.
          w->maximized = true;
          w->style |= WS_MAXIMIZE;
          const RECT r = maximized_rect(w);
          if (!(w = win(hwnd))) return FALSE;
          const RECT before = w->client;
          SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
          RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
          w = win(hwnd);
          // Back at the size it had, it hears it is maximised again all the same.
          if (w && before.right - before.left == w->client.right - w->client.left &&
              before.bottom - before.top == w->client.bottom - w->client.top)
            send_message(hwnd, WM_SIZE, SIZE_MAXIMIZED,
                         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top), !w->unicode);
          if (was_min && (w = win(hwnd)) && !w->parent) show_owned_windows(hwnd, true);
          return was_visible;
        }
        // True when the window was not maximised before, or already has its normal rectangle.
        // SetWindowPos then may see no size change, so the repaint and WM_SIZE are seen to below.
        bool from_min = !was_max || EqualRect(&w->rect, &w->normal);
        w->maximized = false;
        w->style &= ~WS_MAXIMIZE;
        RECT r = w->normal;
        if (!was_visible) {
          send_message(hwnd, WM_SHOWWINDOW, TRUE, 0, !w->unicode);
          if (!win(hwnd)) return FALSE;
        }
        SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
        w = win(hwnd);
        if (w && from_min) {
          // Back from the minimised state the window shows again at the size it had; an icon
          // heard it with the move from its slot.
          RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
          if ((w = win(hwnd)) && EqualRect(&client_before, &w->client))
            send_message(hwnd, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top), !w->unicode);
        }
        if (was_min && (w = win(hwnd)) && !w->parent) show_owned_windows(hwnd, true);
        return was_visible;
      }
      // Neither minimised nor maximised, there is nothing to restore, and the command is a plain
      // show.
      [[fallthrough]];
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
      if (!was_visible) {
        send_message(hwnd, WM_SHOWWINDOW, TRUE, 0, !w->unicode);
        w = win(hwnd);
        if (!w) return FALSE;
      }
      UINT f = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | activate;
      // A window already visible is not restacked here; activating it below raises it. One shown
      // without activation keeps its place in the stacking order.
      if (activate || was_visible) f |= SWP_NOZORDER;
      SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, f);
      // With SWP_SHOWWINDOW dropped for a visible window and SWP_NOZORDER set, SetWindowPos does
      // not activate, so it is done here.
      if (!activate && was_visible && !w->parent) activate_window(hwnd, WA_ACTIVE, true);
      return was_visible;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return was_visible;
  }
}

}  // namespace

// As a task bar does: through the window's system command, which the program may refuse; a
// refusal puts the surface back the way the window still is. A hidden window the desktop put on
// the screen (a window manager that maps it late, after we took the map back, or with the
// window it belongs to) is taken off it again.
void plat::user::desktop_shown(HWND hwnd, bool shown) {
  Window* w = win(hwnd);
  if (!w || w->parent || w->surface == kNoSurface) return;
  if (!(w->style & WS_VISIBLE)) {
    if (Backend* b = backend(); b && shown) b->show_surface(w->surface, false);
    return;
  }
  // Equal values mean the desktop and the window disagree: shown while still minimised calls for
  // SC_RESTORE, hidden while not minimised for SC_MINIMIZE. Otherwise the report only echoes the
  // state the window already has.
  if (shown != w->minimized) return;
  send_message(hwnd, WM_SYSCOMMAND, shown ? SC_RESTORE : SC_MINIMIZE, 0, !w->unicode);
  // After an accepted command `minimized` has flipped, so the two differ and nothing is left to
  // do. Still equal means that the program refused.
  if (!(w = win(hwnd)) || w->surface == kNoSurface || shown != w->minimized) return;
  if (Backend* b = backend()) {
    if (shown) b->minimize_surface(w->surface);
    else b->show_surface(w->surface, true);
  }
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  // Shown or hidden on its own, it no longer waits for its owner.
  if (cmd == SW_HIDE || cmd == SW_SHOW || cmd == SW_SHOWNORMAL) w->hidden_with_owner = false;
  if (w->remote) {
    if (cmd != SW_HIDE && cmd != SW_MINIMIZE) broker::bring_to_front(w->remote_info);
    return TRUE;
  }
  if (cmd == SW_HIDE) {
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    // Hiding a hidden window sends no messages.
    if (!was_visible) return FALSE;
    send_message(hwnd, WM_SHOWWINDOW, FALSE, 0, !w->unicode);
    // The WM_SHOWWINDOW handler destroyed the window, which was visible when the call began, so
    // the answer is still TRUE.
    if (!win(hwnd)) return TRUE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
  return show_state_change(hwnd, w, cmd);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = win(hwnd);
  if (!w || !wp) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // Tells that restoring will maximise the window. SetWindowPlacement writes the same flag back
  // into restore_maximized, so a saved placement survives the round trip.
  wp->flags = w->minimized && w->restore_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  wp->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED
                : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  wp->ptMinPosition = shows_as_icon(w) ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
  wp->ptMaxPosition = {-1, -1};
  // While minimised or maximised, the present rectangle is not the one to return to, so the stored
  // one is reported.
  wp->rcNormalPosition = (w->minimized || w->maximized) ? w->normal : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = win(hwnd);
  if (!w || !wp) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  RECT r = wp->rcNormalPosition;
  // Stored first: a minimised or maximised window is not moved now but takes this rectangle when
  // it is restored to normal.
  w->normal = r;
  if (!w->minimized && !w->maximized)
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  switch (wp->showCmd) {
    case SW_HIDE: ShowWindow(hwnd, SW_HIDE); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // All three minimising commands run without activation, so applying a placement does not
      // raise a minimised window's activation state.
      ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
      // What the restore brings back is the placement's to say, whatever the window was.
      if ((w = win(hwnd)) && w->minimized) w->restore_maximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
      break;
    case SW_SHOWMAXIMIZED: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    default:
      if (w->minimized || w->maximized) ShowWindow(hwnd, SW_RESTORE);
      else ShowWindow(hwnd, static_cast<int>(wp->showCmd));
      break;
  }
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = win(hwnd);
  if (!w || !rect) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  *rect = w->handle == state().desktop ? w->rect : window_rect_screen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  // Proxies and local windows go the same way; the result starts at (0,0), so right and bottom are
  // the width and height.
  Window* w = win(hwnd);
  if (!w || !rect) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = win(hwnd);
  if (!w || !point) return FALSE;
  *point = client_to_screen(w, *point);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = win(hwnd);
  if (!w || !point) return FALSE;
  *point = screen_to_client(w, *point);
  return TRUE;
}

// Shifts points between the client coordinates of two windows; null or the desktop stands for the
// screen. With origins at (100,50) and (30,20), every point moves by (70,30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != state().desktop) {
    Window* w = win(from);
    if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
    a = client_to_screen(w, a);
  }
  if (to && to != state().desktop) {
    Window* w = win(to);
    if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
    b = client_to_screen(w, b);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  // A null array is skipped, but the offset is still returned.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Horizontal shift in the low word, vertical in the high word. Zero is also the correct result
  // when both origins coincide, so it does not by itself mean failure.
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) return FALSE;
  // A style with neither WS_POPUP nor WS_CHILD is an overlapped window, which has a caption
  // whether or not the style asks for one.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;
  // Passed as top-level, so the menu flag counts. A client area of (0,0)-(200,100) with a top
  // inset of 43 and 4 elsewhere grows to (-4,-43)-(204,104).
  RECT in = nonclient_insets(style, ex_style, menu != 0, true);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace plat::user {

namespace {

// The point is relative to the window's corner. A window without a region is hit anywhere in its
// rectangle.
bool region_has(Window* w, POINT window_pt) {
  return !w->window_region || w->window_region->contains(window_pt.x, window_pt.y);
}

// Layered windows let clicks through where they are marked so, where the colour key shows and
// where their per-pixel alpha is 0.
bool layered_transparent_at(Window* w, POINT window_pt) {
  if (!(w->ex_style & WS_EX_LAYERED)) return false;
  if (w->ex_style & WS_EX_TRANSPARENT) return true;
  // The colour key, the alpha flag and the pixels are read under one lock, so they belong to the
  // same state of the layered window.
  std::lock_guard lock(w->layered.mutex);
  if (!w->backing) return false;
  uint32_t px = w->backing->pixel(window_pt.x, window_pt.y);
  if (w->layered.color_key) {
    COLORREF k = *w->layered.color_key;
    // A COLORREF keeps red in its low byte, the pixels keep blue there. RGB(255,0,128) is
    // 0x008000FF and becomes 0x00FF0080. Alpha is masked off in the comparison, as the key has
    // none.
    uint32_t key_bgra = (GetRValue(k) << 16) | (GetGValue(k) << 8) | GetBValue(k);
    if ((px & 0x00FFFFFF) == key_bgra) return true;
  }
  if (w->layered.per_pixel && (px >> 24) == 0) return true;
  return false;
}

// Descends to the deepest child under the point. The child list runs from front to back, so the
// first hit is the one on top.
Window* child_at(Window* w, POINT screen) {
  RECT cr = client_rect_screen(w);
  // A point on the frame belongs to the window itself; children lie in the client area.
  if (!PtInRect(&cr, screen)) return w;
  POINT local{screen.x - cr.left, screen.y - cr.top};
  for (HWND ch : w->children) {
    Window* c = win(ch);
    if (!c || !(c->style & WS_VISIBLE) || minimised_away(c)) continue;
    if (!PtInRect(&c->rect, local)) continue;
    if (!region_has(c, POINT{local.x - c->rect.left, local.y - c->rect.top})) continue;
    // A disabled child gives the hit to its parent and still shields the siblings beneath it.
    if (c->style & WS_DISABLED) return w;
    return child_at(c, screen);
  }
  return w;
}

}  // namespace

Window* window_from_point(POINT screen, bool) {
  for (HWND h : state().top_levels) {
    Window* w = win(h);
    if (!w || !visible_chain(w)) continue;
    if (!PtInRect(&w->rect, screen)) continue;
    POINT wp{screen.x - w->rect.left, screen.y - w->rect.top};
    // Outside the window's region, or where a layered window lets clicks through, the search goes
    // on with the next window below.
    if (!region_has(w, wp) || layered_transparent_at(w, wp)) continue;
    return child_at(w, screen);
  }
  return nullptr;
}

}  // namespace plat::user

HWND WindowFromPoint(POINT point) {
  Window* w = window_from_point(point, false);
  return w ? w->handle : nullptr;
}

// Looks at direct children only and takes the point in the parent's client coordinates. Outside
// the client area the result is null; inside, with no child hit, it is the parent. Unlike
// child_at, it returns hidden and disabled children unless the flags skip them.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = win(parent);
  if (!p) return nullptr;
  RECT c{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&c, point)) return nullptr;
  for (HWND ch : p->children) {
    Window* w = win(ch);
    if (!w || !PtInRect(&w->rect, point)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->ex_style & WS_EX_TRANSPARENT)) continue;
    if (!region_has(w, POINT{point.x - w->rect.left, point.y - w->rect.top})) continue;
    return ch;
  }
  return parent;
}
HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL BringWindowToTop(HWND hwnd) {
  // Without SWP_NOACTIVATE, raising a visible, enabled top-level window activates it too, and a
  // child hears WM_CHILDACTIVATE.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
