// Invalidation, WM_PAINT, device contexts over the top-level backing stores, scrolling, window
// regions and layered windows.
#include <algorithm>
#include <cstring>
#include <map>

#include "surface_dc.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Maps each window or screen DC handed out to its window, with null for a DC of the screen.
// ReleaseDC and WindowFromDC go by this map, so a DC must be entered when made and erased when
// released.
std::map<HDC, HWND>& dc_windows() {
  static auto* m = new std::map<HDC, HWND>();
  return *m;
}

RECT size_rect(const RECT& r) { return {0, 0, r.right - r.left, r.bottom - r.top}; }
RECT client_size(Window* w) { return size_rect(w->client); }

// Takes the region by value, so the caller's own stays where it was.
Region offset_region(Region r, POINT d) {
  r.offset(d.x, d.y);
  return r;
}

// Any of the three is enough: a WM_PAINT can be due with an empty update region, for the frame or
// because RDW_INTERNALPAINT asked for it.
bool needs_paint(Window* w) {
  return !w->update.empty() || w->internal_paint || w->frame_pending;
}

bool layered_child(const Window* w) { return w->parent && (w->ex_style & WS_EX_LAYERED); }

// A transparent child is painted over what lies beneath it, and a layered child is composed
// over it: neither keeps its parent or its siblings from painting there.
bool clips_others(const Window* w) { return !(w->ex_style & (WS_EX_TRANSPARENT | WS_EX_LAYERED)); }

std::shared_ptr<Surface>& composed_of(Window* top) {
  static auto* m = new std::map<HWND, std::shared_ptr<Surface>>();
  return (*m)[top->handle];
}

// Blends one layered child (and the layered windows inside it) over the composed picture.
void compose_layered(Window* w, Surface& out, const Region& area) {
  // Children are listed from the top down, so walking backwards blends the lowest first and the
  // upper ones over it. A hidden child is skipped with all that it contains.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = win(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (layered_child(c) && c->backing) {
      POINT o = window_origin_in_top(c);
      Region where = visible_region(c, false).intersect(area);
      BYTE constant;
      std::optional<COLORREF> key;
      bool per_pixel;
      {
        // Another thread may be changing the attributes, so they are copied under the lock, which
        // is not held during the pixel loops.
        std::lock_guard lock(c->layered.mutex);
        constant = c->layered.alpha;
        key = c->layered.color_key;
        per_pixel = c->layered.per_pixel;
      }
      const Surface& src = *c->backing;
      for (const RECT& r : where.rects())
        for (int y = r.top; y < r.bottom; ++y) {
          uint32_t* row = out.row(y);
          for (int x = r.left; x < r.right; ++x) {
            uint32_t p = src.pixel(x - o.x, y - o.y);
            // A COLORREF keeps red in its low byte and a pixel keeps blue there, so the two are
            // swapped before comparing: pixel 0xFFFF0000 becomes 0x0000FF, which is RGB(255, 0,
            // 0). A match leaves what lies beneath.
            if (key && (((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16)) == (*key & 0xFFFFFF)) continue;
            // Premultiplied when the content came with per-pixel alpha; opaque otherwise.
            unsigned sa = per_pixel ? ((p >> 24) * constant + 127) / 255 : constant;
            uint32_t d = row[x], v = 0xFF000000u;
            for (int ch = 0; ch < 24; ch += 8) {
              unsigned sc = (p >> ch) & 0xFF, dc = (d >> ch) & 0xFF;
              // The source is scaled by the constant alone, since its own alpha is already
              // multiplied in. For an opaque source of 200 over 100 with a constant of 128: 100
              // from the source, 50 from beneath, 150 in all. The cap at 255 catches colours
              // brighter than their alpha allows.
              unsigned sv = (sc * constant + 127) / 255;
              v |= std::min(255u, sv + (dc * (255 - sa) + 127) / 255) << ch;
            }
            row[x] = v;
          }
        }
    }
    // Windows inside the child come after its own picture, so they end up over it.
    compose_layered(c, out, area);
  }
}

bool has_layered_child(Window* w) {
  for (HWND h : w->children)
    if (Window* c = win(h); c && ((c->style & WS_VISIBLE) && (layered_child(c) || has_layered_child(c)))) return true;
  return false;
}

}  // namespace

// Keeps the count that lets present_top skip its search of the window tree. The parent and the
// style are tested as they are now, so add before they are taken away and subtract while they
// still hold.
void note_layered_child(const Window* w, int delta) {
  if (w && layered_child(w)) state().layered_children += delta;
}

// Finds the window whose surface holds the pixels of w: the nearest layered child on the way up, w
// included, or else the top-level window. A parent that no longer resolves ends the climb at the
// last window found.
Window* paint_root(Window* w) {
  for (Window* c = w; c;) {
    if (!c->parent || layered_child(c)) return c;
    Window* p = win(c->parent);
    if (!p) return c;
    c = p;
  }
  return w;
}

RECT root_rect_in_top(Window* root) {
  POINT o = window_origin_in_top(root);
  return RECT{o.x, o.y, o.x + (root->rect.right - root->rect.left), o.y + (root->rect.bottom - root->rect.top)};
}

// Gives the corner of the window relative to that of its top-level window, which is itself at 0,
// 0. It alternates with client_origin_in_top up the chain: a child at left 10, in a parent whose
// client area starts at 4, lies at 14.
POINT window_origin_in_top(Window* w) {
  if (!w || !w->parent) return {0, 0};
  Window* p = win(w->parent);
  if (!p) return {0, 0};
  POINT o = client_origin_in_top(p);
  return {o.x + w->rect.left, o.y + w->rect.top};
}

POINT client_origin_in_top(Window* w) {
  POINT o = window_origin_in_top(w);
  return {o.x + w->client.left, o.y + w->client.top};
}

// A minimised ancestor hides what is inside it. The window asked about may itself be minimised and
// still count, if it shows as an icon.
bool visible_chain(Window* w) {
  for (Window* n = w; n; n = n->parent ? win(n->parent) : nullptr) {
    if (!(n->style & WS_VISIBLE)) return false;
    if (n->minimized && (n != w || !shows_as_icon(n))) return false;
    if (!n->parent) break;
  }
  return true;
}

// The result is in the coordinates of the top-level window. It starts from the window's own
// rectangle and shape, loses the children that clip it, and is then cut at each ancestor by the
// client area, the shape and the siblings above.
Region visible_region(Window* w, bool client_area) {
  if (!visible_chain(w)) return Region();
  POINT o = window_origin_in_top(w);
  // The client rectangle is already relative to the window's corner, but w->rect is relative to
  // the parent, so just its size is used before the offset.
  RECT r = client_area ? w->client : size_rect(w->rect);
  OffsetRect(&r, o.x, o.y);
  Region vis(r);
  if (w->window_region) vis = vis.intersect(offset_region(*w->window_region, o));
  if (client_area && (w->style & WS_CLIPCHILDREN)) {
    POINT co = client_origin_in_top(w);
    for (HWND ch : w->children) {
      Window* c = win(ch);
      // A child minimised out of sight leaves its parent to paint where it stood.
      if (!c || !(c->style & WS_VISIBLE) || minimised_away(c) || !clips_others(c)) continue;
      RECT cr = c->rect;
      OffsetRect(&cr, co.x, co.y);
      Region cut(cr);
      // A shaped child takes away its shape and no more, so the parent still paints in the corners
      // left out.
      if (c->window_region) cut = cut.intersect(offset_region(*c->window_region, {cr.left, cr.top}));
      vis = vis.subtract(cut);
    }
  }
  // Climbs with n while w stays put. The siblings are looked at on each level, because one that
  // covers an ancestor covers w as well.
  for (Window* n = w; n->parent;) {
    Window* p = win(n->parent);
    if (!p) break;
    POINT po = window_origin_in_top(p);
    RECT pc = p->client;
    OffsetRect(&pc, po.x, po.y);
    vis = vis.intersect(Region(pc));
    if (p->window_region) vis = vis.intersect(offset_region(*p->window_region, po));
    // A layered child is composed over its parent's picture, and so under the siblings above
    // it only where they are cut out of it.
    if ((n->style & WS_CLIPSIBLINGS) || (n == w && layered_child(w))) {
      POINT co = client_origin_in_top(p);
      for (HWND sh : p->children) {
        // The list runs from the top down, so those before n lie above it and the rest cannot hide
        // it.
        if (sh == n->handle) break;
        Window* s = win(sh);
        if (!s || !(s->style & WS_VISIBLE) || minimised_away(s) || !clips_others(s)) continue;
        RECT sr = s->rect;
        OffsetRect(&sr, co.x, co.y);
        Region cut(sr);
        if (s->window_region) cut = cut.intersect(offset_region(*s->window_region, {sr.left, sr.top}));
        vis = vis.subtract(cut);
      }
    }
    n = p;
  }
  Window* top = top_level_of(w);
  return vis.intersect(Region(size_rect(top->rect)));
}

// Takes a rectangle in the top-level window's coordinates and sends that part of the backing store
// to the screen. Drawing reaches the backing store alone, so it stays unseen until this runs.
void present_top(Window* top, const RECT& rect_in_top) {
  if (!top || !top->backing) return;
  Backend* b = backend();
  if (!b || top->surface == kNoSurface) return;
  RECT r{};
  RECT all = size_rect(top->rect);
  if (!IntersectRect(&r, &rect_in_top, &all)) return;
  Surface* shown = top->backing.get();
  // The counter is tested first to spare the walk through the tree when no layered child exists.
  if (state().layered_children.load() > 0 && has_layered_child(top)) {
    // Layered children keep surfaces of their own: what is shown is the backing store with
    // them composed over it.
    auto& composed = composed_of(top);
    if (!composed || composed->width() != shown->width() || composed->height() != shown->height())
      composed = Surface::create(shown->width(), shown->height(), shown->premultiplied());
    // The part shown is copied afresh from the backing store each time; blending over the last
    // composed picture would make translucent children denser with each call.
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(composed->row(y) + r.left, shown->row(y) + r.left, static_cast<size_t>(r.right - r.left) * 4);
    compose_layered(top, *composed, Region(r));
    shown = composed.get();
  }
  PixelView v{shown->pixels(), shown->width(), shown->height(), shown->stride()};
  b->present(top->surface, v, {r});
}

// The region is in client coordinates and is passed down to the children in theirs. Nothing is
// recorded for a window that is hidden or sits in a hidden one.
void invalidate(Window* w, const Region& client_rgn, bool erase, bool children, bool frame) {
  if (!w || !visible_chain(w)) return;
  Region r = client_rgn.intersect(Region(client_size(w)));
  if (!r.empty()) {
    w->update = w->update.unite(r);
    // Set but not cleared here: a later call without erase does not take back an erase already
    // due.
    if (erase) w->erase_pending = true;
  }
  if (frame) w->frame_pending = true;
  if (!r.empty()) {
    for (HWND ch : w->children) {
      Window* c = win(ch);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      // A transparent child shows what its parent paints beneath it, so it paints again after it.
      bool transparent = (c->ex_style & WS_EX_TRANSPARENT) != 0;
      // A parent without WS_CLIPCHILDREN paints across its children, so they have to paint again.
      // With the style they are left alone, unless the caller asked for them or they are
      // transparent.
      if (!children && (w->style & WS_CLIPCHILDREN) && !transparent) continue;
      Region part = r.intersect(Region(c->rect));
      if (part.empty()) continue;
      // From the parent's client coordinates to the child's: for a child at 50, 30 whose client
      // area starts at 2, 2, the point 60, 40 becomes 8, 8.
      part.offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      RECT cc = c->client;
      OffsetRect(&cc, c->rect.left, c->rect.top);
      // Damage inside the child's rectangle but outside its client area falls on its frame, which
      // WM_PAINT alone would not redraw; the flag makes BeginPaint send WM_NCPAINT.
      bool touches_frame = !r.intersect(Region(c->rect)).subtract(Region(cc)).empty();
      invalidate(c, part, erase, children || transparent, frame || touches_frame);
    }
  }
  // Also reached when just the frame is due, so that a waiting thread wakes to paint it.
  if (w->queue) w->queue->wake();
}

void validate(Window* w, const Region& client_rgn) {
  w->update = w->update.subtract(client_rgn);
  // The flags go when nothing is left to paint; after a partial validation the rest still needs
  // its erase. A pending frame is not touched.
  if (w->update.empty()) {
    w->erase_pending = false;
    w->internal_paint = false;
  }
}

namespace {
// Looks through the tree depth first, so a parent paints before its children and does not wipe out
// what they drew. A hidden window ends the search below it.
bool find_in(Window* w, ThreadQueue& q, HWND filter, HWND* out) {
  if (!w || !(w->style & WS_VISIBLE)) return false;
  // A window of another thread is not reported, but its children are still searched, as they may
  // belong to this queue.
  if (w->queue.get() == &q && needs_paint(w) && (!filter || w->handle == filter || IsChild(filter, w->handle))) {
    *out = w->handle;
    return true;
  }
  // Transparent windows paint after the siblings beneath them.
  for (int pass = 0; pass < 2; ++pass)
    for (HWND c : w->children) {
      Window* cw = win(c);
      // The first pass takes the ordinary children, the second the transparent ones.
      if (!cw || ((cw->ex_style & WS_EX_TRANSPARENT) != 0) != (pass == 1)) continue;
      if (find_in(cw, q, filter, out)) return true;
    }
  return false;
}
}  // namespace

bool find_paint_window(ThreadQueue& q, HWND filter, HWND* out) {
  for (HWND h : state().top_levels)
    if (find_in(win(h), q, filter, out)) return true;
  return false;
}

namespace {

// Builds a DC that draws into the surface of the paint root, with its origin at the client or
// window corner of w. The visible region and the extra clip are worked out in top-level
// coordinates, then made relative to the DC's origin.
HDC make_dc(Window* w, bool client_area, const Region* extra_clip, bool exclude) {
  Window* top = top_level_of(w);
  Window* root = paint_root(w);
  ensure_backing(root);
  POINT origin = client_area ? client_origin_in_top(w) : window_origin_in_top(w);
  Region vis = visible_region(w, client_area);
  if (extra_clip) {
    // The caller gives the clip relative to the DC's origin, so it is moved before it meets the
    // visible region.
    Region c = offset_region(*extra_clip, origin);
    vis = exclude ? vis.subtract(c) : vis.intersect(c);
  }
  vis.offset(-origin.x, -origin.y);
  if (root != top) {
    // Inside a layered child: drawing lands in the child's own surface.
    POINT ro = window_origin_in_top(root);
    // Only the origin changes with the surface; the region is already relative to that origin.
    origin = {origin.x - ro.x, origin.y - ro.y};
  }
  HDC dc = nullptr;
  bool own = client_area && w->cls && (w->cls->style & CS_OWNDC);
  if (own) {
    if (!w->own_dc) w->own_dc = create_surface_dc(root->backing, origin, &vis);
    else {
      // A kept DC is pointed at the present surface, origin and region each time, because the
      // window may have been moved, resized or covered since.
      set_dc_surface(w->own_dc, root->backing);
      set_dc_origin(w->own_dc, origin);
      set_dc_visible_region(w->own_dc, &vis);
    }
    dc = w->own_dc;
    // A class DC is often kept for good: what is drawn through it shows before the next wait.
    if (!w->own_dc_unpresented) {
      w->own_dc_unpresented = true;
      ++top->unpresented_own_dcs;
    }
  } else {
    dc = create_surface_dc(root->backing, origin, &vis);
  }
  if (dc) dc_windows()[dc] = w->handle;
  if (dc && w->font) SelectObject(dc, w->font);
  return dc;
}

void release_dc(Window* w, HDC dc, const RECT* area_in_dc) {
  if (!dc) return;
  POINT origin = dc_origin(dc);
  // If the window was destroyed while the DC was out, nothing is presented and the DC is just
  // released.
  if (w) {
    Window* top = top_level_of(w);
    Window* root = paint_root(w);
    // Only what blits drew goes to the screen when nothing else drew: a band of a document
    // redraw presents its band, not the whole window. Otherwise what the DC could reach: a
    // control's DC shows its control, not the whole palette it sits in.
    RECT drawn{};
    const bool noted = !area_in_dc && take_dc_drawn_bounds(dc, &drawn);
    const bool bounded = !area_in_dc && !noted && dc_visible_bounds(dc, &drawn);
    RECT r = area_in_dc ? *area_in_dc : noted || bounded ? drawn : size_rect(root->rect);
    // The caller's area is relative to the DC's origin, while the other rectangles are taken as
    // surface coordinates already.
    if (area_in_dc) OffsetRect(&r, origin.x, origin.y);
    if (root != top) {
      RECT rr = root_rect_in_top(root);
      OffsetRect(&r, rr.left, rr.top);
    }
    present_top(top, r);
    if (dc == w->own_dc) {
      // Presented now: the flush before the next wait need not present the whole window again.
      if (w->own_dc_unpresented && top->unpresented_own_dcs > 0) --top->unpresented_own_dcs;
      w->own_dc_unpresented = false;
      // A CS_OWNDC device context stays alive and stays in the map; release_window_dc ends it.
      return;
    }
  }
  dc_windows().erase(dc);
  release_surface_dc(dc);
}

std::shared_ptr<Surface>& screen_surface() {
  static auto* s = new std::shared_ptr<Surface>();
  return *s;
}

void clear_unpresented_own_dcs(Window* w) {
  w->own_dc_unpresented = false;
  for (HWND h : w->children)
    if (Window* c = win(h)) clear_unpresented_own_dcs(c);
}

}  // namespace

// Presents the whole of each top-level window that has drawing through a kept DC still unseen. The
// count and the flags of its windows are cleared together, or the next GetDC would not count the
// window again.
void flush_pending_presents() {
  for (HWND h : state().top_levels) {
    Window* t = win(h);
    if (!t || t->unpresented_own_dcs == 0) continue;
    t->unpresented_own_dcs = 0;
    clear_unpresented_own_dcs(t);
    present_top(t, RECT{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top});
  }
}

void release_window_dc(Window* w) {
  if (!w->own_dc) return;
  dc_windows().erase(w->own_dc);
  release_surface_dc(w->own_dc);
  w->own_dc = nullptr;
}

// Sends WM_PAINT directly instead of waiting for the message loop. The handler may destroy the
// window, so it is looked up again by its handle afterwards.
void paint_now(Window* w, bool children) {
  if (!w) return;
  HWND h = w->handle;
  if (visible_chain(w) && needs_paint(w)) {
    send_message(h, WM_PAINT, 0, 0, !w->unicode);
    w = win(h);
    if (!w) return;
  }
  if (!children) return;
  // Handlers may add or remove children, so a copy of the list is walked; a child that is gone
  // resolves to null and is skipped by the first test.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) paint_now(win(c), true);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND h : state().top_levels) InvalidateRect(h, nullptr, erase);
    return TRUE;
  }
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  RECT r = rect ? *rect : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  // Children are not asked for here, yet invalidate still reaches them under a parent without
  // WS_CLIPCHILDREN and where they are transparent.
  invalidate(w, Region(r), erase != 0, false, false);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  Region r;
  if (!get_region(rgn, &r)) return FALSE;
  invalidate(w, r, erase != 0, false, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  RECT r = rect ? *rect : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  // Without a rectangle the whole update region goes, along with anything left of it outside the
  // present client area.
  if (!rect) {
    w->update = Region();
    w->erase_pending = false;
    w->internal_paint = false;
    return TRUE;
  }
  validate(w, Region(r));
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (!rgn) return ValidateRect(hwnd, nullptr);
  Region r;
  if (!get_region(rgn, &r)) return FALSE;
  validate(w, r);
  return TRUE;
}

// Can erase the background but does not validate: the update region stays until BeginPaint or a
// validation takes it.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  RECT b = w->update.bounds();
  if (rect) *rect = b;
  bool any = !w->update.empty();
  if (any && erase && w->erase_pending) {
    HDC dc = GetDCEx(hwnd, nullptr, 0);
    // Cleared before the message is sent, so a handler that asks for the update rectangle again
    // does not start a second erase.
    w->erase_pending = false;
    send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, !w->unicode);
    ReleaseDC(hwnd, dc);
  }
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = win(hwnd);
  if (!w || !rgn) return RGN_ERROR;
  set_region(rgn, w->update);
  // Copied before the erase, whose handler may change the region or destroy the window; the return
  // value describes the region that was handed out.
  Region copy = w->update;
  if (erase) GetUpdateRect(hwnd, nullptr, TRUE);
  if (copy.empty()) return NULLREGION;
  return copy.is_rect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  paint_now(w, true);
  return TRUE;
}

// The flags are carried out in a fixed order: invalidate, validate, withdraw pending work, erase
// at once, paint at once. A region takes precedence over a rectangle, and with neither the whole
// client area is meant.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) {
    std::vector<HWND> tops = state().top_levels;
    for (HWND h : tops) RedrawWindow(h, rect, rgn, flags);
    return TRUE;
  }
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  Region area;
  if (rgn) get_region(rgn, &area);
  else if (rect) area = Region(*rect);
  else area = Region(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_INVALIDATE) invalidate(w, area, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
  // Asks for a WM_PAINT even though no part of the window is invalid.
  if (flags & RDW_INTERNALPAINT) w->internal_paint = true;
  if (flags & RDW_VALIDATE) validate(w, area);
  if (flags & RDW_NOERASE) w->erase_pending = false;
  if (flags & RDW_NOFRAME) w->frame_pending = false;
  if (flags & RDW_NOINTERNALPAINT) w->internal_paint = false;
  if (flags & RDW_ERASENOW) {
    if (w->frame_pending) {
      w->frame_pending = false;
      // A wparam of 1 stands for the whole frame instead of a region.
      send_message(hwnd, WM_NCPAINT, 1, 0, !w->unicode);
    }
    GetUpdateRect(hwnd, nullptr, TRUE);
  }
  // Looked up again, since the erase or frame handlers above may have destroyed the window;
  // paint_now accepts null.
  if (flags & RDW_UPDATENOW) paint_now(win(hwnd), !(flags & RDW_NOCHILDREN));
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = win(hwnd);
  if (!w || !ps) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  std::memset(ps, 0, sizeof(*ps));
  // The frame comes before the client area, and its handler may destroy the window, hence the
  // second lookup.
  if (w->frame_pending) {
    w->frame_pending = false;
    send_message(hwnd, WM_NCPAINT, 1, 0, !w->unicode);
    w = win(hwnd);
    if (!w) return nullptr;
  }
  // The window may have shrunk since it was invalidated, so the region is cut to the present
  // client area.
  Region upd = w->update.intersect(Region(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}));
  bool erase = w->erase_pending;
  // Emptied before the erase message goes out, so what a handler invalidates from here on stays
  // due for the next WM_PAINT instead of being lost.
  w->update = Region();
  w->erase_pending = false;
  w->internal_paint = false;
  HDC dc = make_dc(w, true, &upd, false);
  ps->hdc = dc;
  ps->rcPaint = upd.bounds();
  ps->fErase = FALSE;
  // A handler that returns 0 has not erased, and fErase then tells the program to do it. The flag
  // stays FALSE when no erase was due.
  if (erase) ps->fErase = send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, !w->unicode) == 0;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  Window* w = win(hwnd);
  // Presents the rectangle that BeginPaint reported. If the window was destroyed in between, w is
  // null and the DC is simply released.
  release_dc(w, ps->hdc, &ps->rcPaint);
  return TRUE;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd || hwnd == state().desktop) {
    auto& s = screen_surface();
    SIZE sz = plat::screen_size();
    // DCs of the screen share one surface in memory, made anew when the screen size changes;
    // nothing here copies it to the display.
    if (!s || s->width() != sz.cx || s->height() != sz.cy) s = Surface::create(sz.cx, sz.cy);
    HDC dc = create_surface_dc(s, POINT{0, 0}, static_cast<const Region*>(nullptr));
    if (dc) dc_windows()[dc] = nullptr;
    return dc;
  }
  Window* w = win(hwnd);
  if (!w || w->remote) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  Region extra;
  bool has_extra = false;
  // A clip region without one of the two flags is ignored.
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) has_extra = get_region(clip, &extra);
  return make_dc(w, !(flags & DCX_WINDOW), has_extra ? &extra : nullptr, (flags & DCX_EXCLUDERGN) != 0);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  auto it = dc_windows().find(hdc);
  if (it == dc_windows().end()) return 0;
  // The window recorded when the DC was made decides, not the handle passed in. A null owner marks
  // a screen DC, which has nothing to present.
  HWND owner = it->second;
  (void)hwnd;
  Window* w = owner ? win(owner) : nullptr;
  if (!owner) {
    dc_windows().erase(it);
    release_surface_dc(hdc);
    return 1;
  }
  release_dc(w, hdc, nullptr);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  auto it = dc_windows().find(hdc);
  return it == dc_windows().end() ? nullptr : it->second;
}

// Moves the bits in the backing store, then the update region, then the children, and works out
// what was uncovered. For a client area 100 high and dy = -10, src is 0..100, dst is 0..90 and the
// uncovered strip is 90..100.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update_rgn,
                   LPRECT update_rect, UINT flags) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), RGN_ERROR;
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT area = scroll ? *scroll : client;
  IntersectRect(&area, &area, &client);
  RECT clip_r = clip ? *clip : client;
  IntersectRect(&clip_r, &clip_r, &client);
  RECT src{};
  IntersectRect(&src, &area, &clip_r);
  RECT moved = src;
  OffsetRect(&moved, dx, dy);
  RECT dst{};
  IntersectRect(&dst, &moved, &clip_r);
  if (!scroll) {
    // Bits that land outside the area are lost; with a scroll rectangle only its bits move.
  } else {
    IntersectRect(&dst, &dst, &area);
  }
  Window* top = top_level_of(w);
  Window* root = paint_root(w);
  RECT root_in_top = root_rect_in_top(root);
  if (root->backing && !IsRectEmpty(&dst) && visible_chain(w)) {
    POINT o = client_origin_in_top(w);
    // Into the coordinates of the paint root's surface, which for a layered child is not that of
    // the top-level window.
    o = {o.x - root_in_top.left, o.y - root_in_top.top};
    Region vis = visible_region(w, true);
    vis.offset(-root_in_top.left, -root_in_top.top);
    RECT d = dst;
    OffsetRect(&d, o.x, o.y);
    Surface& s = *root->backing;
    int width = d.right - d.left;
    std::vector<uint32_t> buf(static_cast<size_t>(std::max(0, width)));
    auto copy_row = [&](int y) {
      int sy = y - dy;
      // The whole row is read before any of it is written, so a sideways move does not read pixels
      // it has just replaced.
      for (int x = d.left; x < d.right; ++x) buf[x - d.left] = s.pixel(x - dx, sy);
      // A pixel moves if both its old and its new place are visible, so the picture of a covering
      // window is neither dragged along nor painted over.
      for (int x = d.left; x < d.right; ++x)
        if (vis.contains(x, y) && vis.contains(x - dx, sy)) s.set_pixel(x, y, buf[x - d.left]);
    };
    // Moving down, the rows are copied from the bottom up, and otherwise from the top down; in the
    // other order a source row would be overwritten before it was read.
    if (dy > 0) {
      for (int y = d.bottom - 1; y >= d.top; --y) copy_row(y);
    } else {
      for (int y = d.top; y < d.bottom; ++y) copy_row(y);
    }
  }
  // The update region moves with the bits.
  Region inside = w->update.intersect(Region(src));
  if (!inside.empty()) {
    Region rest = w->update.subtract(Region(src));
    inside.offset(dx, dy);
    w->update = rest.unite(inside.intersect(Region(clip_r)));
  }
  Region uncovered = Region(src).unite(Region(dst)).intersect(Region(clip_r)).subtract(Region(dst));
  if (scroll) uncovered = uncovered.intersect(Region(area));
  if (flags & SW_SCROLLCHILDREN || !scroll) {
    for (HWND ch : w->children)
      if (Window* c = win(ch); c && (flags & SW_SCROLLCHILDREN || !scroll)) OffsetRect(&c->rect, dx, dy);
  }
  if (flags & SW_INVALIDATE) invalidate(w, uncovered, (flags & SW_ERASE) != 0, (flags & SW_SCROLLCHILDREN) != 0, false);
  if (update_rgn) set_region(update_rgn, uncovered);
  if (update_rect) *update_rect = uncovered.bounds();
  RECT area_top = area;
  POINT o = client_origin_in_top(w);
  OffsetRect(&area_top, o.x, o.y);
  // The whole scrolled area is presented at once, so the moved bits show before the uncovered
  // strip is painted.
  present_top(top, area_top);
  if (uncovered.empty()) return NULLREGION;
  return uncovered.is_rect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Scrolling the whole client area takes the children along and invalidates them; with a
  // rectangle they are left out.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != RGN_ERROR;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  if (!rgn) {
    w->window_region.reset();
  } else {
    Region r;
    // On failure the caller still owns the region handle; on success it is deleted below and must
    // not be used again.
    if (!get_region(rgn, &r)) return 0;
    w->window_region = r;
    DeleteObject(rgn);  // the system owns the region from here on
  }
  if (is_top_level(w) && w->surface != kNoSurface) {
    if (Backend* b = backend()) {
      // Left empty when the window has no region, which is how the backend learns that an earlier
      // shape is gone.
      std::optional<std::vector<RECT>> shape;
      if (w->window_region) shape = w->window_region->rects();
      b->set_shape(w->surface, shape);
      b->set_input_shape(w->surface, shape, (w->ex_style & WS_EX_TRANSPARENT) && (w->ex_style & WS_EX_LAYERED));
    }
  }
  if (redraw) {
    if (w->parent) {
      if (Window* p = win(w->parent)) {
        invalidate(p, Region(w->rect), true, false, false);
        // The part of the rectangle the new region leaves out shows the windows beneath, the
        // siblings among them, also under a parent that clips its children.
        if (w->window_region) {
          Region shape = *w->window_region;
          shape.offset(w->rect.left, w->rect.top);
          const Region uncovered = Region(w->rect).subtract(shape);
          if (!uncovered.empty()) invalidate(p, uncovered, true, true, false);
        }
      }
    }
    // The window itself repaints too, its frame included, as a new shape can expose parts of it
    // that were cut away before.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  Window* w = win(hwnd);
  if (!w || !rgn || !w->window_region) return RGN_ERROR;
  set_region(rgn, *w->window_region);
  if (w->window_region->empty()) return NULLREGION;
  return w->window_region->is_rect() ? SIMPLEREGION : COMPLEXREGION;
}

namespace plat::user {

void apply_layered(Window* w) {
  if (w->thread_id != current_thread_id()) {
    // Called from another thread, the work is handed to the window's own thread by message.
    PostMessageW(w->handle, kMsgApplyLayered, 0, 0);
    return;
  }
  if (w->parent) {
    // A layered child shows through its top-level window's composition.
    if (visible_chain(w)) present_top(top_level_of(w), root_rect_in_top(w));
    return;
  }
  Backend* b = backend();
  if (!b || w->surface == kNoSurface) return;
  // Held over both calls, so that opacity and key come from the same update.
  std::lock_guard lock(w->layered.mutex);
  b->set_opacity(w->surface, w->layered.alpha);
  b->set_color_key(w->surface, w->layered.color_key);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  auto w = get_window(hwnd);
  if (!w || !(w->ex_style & WS_EX_LAYERED)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  {
    std::lock_guard lock(w->layered.mutex);
    w->layered.attributes_set = true;
    // Each call replaces both attributes: without LWA_ALPHA the window becomes fully opaque, and
    // without LWA_COLORKEY an earlier key is dropped.
    w->layered.alpha = (flags & LWA_ALPHA) ? alpha : 255;
    if (flags & LWA_COLORKEY) w->layered.color_key = key;
    else w->layered.color_key.reset();
  }
  // Called after the lock is released, since apply_layered takes the same mutex for a top-level
  // window.
  apply_layered(w.get());
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto w = get_window(hwnd);
  if (!w || !(w->ex_style & WS_EX_LAYERED)) return FALSE;
  std::lock_guard lock(w->layered.mutex);
  // Fails until SetLayeredWindowAttributes has been called; UpdateLayeredWindow does not set this
  // flag.
  if (!w->layered.attributes_set) return FALSE;
  if (key) *key = w->layered.color_key.value_or(0);
  if (alpha) *alpha = w->layered.alpha;
  if (flags) *flags = LWA_ALPHA | (w->layered.color_key ? LWA_COLORKEY : 0);
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* pos, SIZE* size, HDC src_dc, POINT* src_pos,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  auto w = get_window(hwnd);
  if (!w || !(w->ex_style & WS_EX_LAYERED)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  {
    std::lock_guard lock(w->layered.mutex);
    if (blend) {
      w->layered.blend = *blend;
      w->layered.alpha = blend->SourceConstantAlpha;
    }
    // The old key goes when new content arrives without one; a change of opacity alone keeps it.
    if (flags & ULW_COLORKEY) w->layered.color_key = key;
    else if (src_dc) w->layered.color_key.reset();
  }
  if (!src_dc && !pos && !size) {
    // Opacity only: callable from any thread.
    apply_layered(w.get());
    return TRUE;
  }
  // Moving, sizing and new content are left to the window's own thread. The attributes stored
  // above stay stored even when this fails.
  if (w->thread_id != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!pos) swp |= SWP_NOMOVE;
  if (!size) swp |= SWP_NOSIZE;
  if (pos || size)
    SetWindowPos(hwnd, nullptr, pos ? pos->x : 0, pos ? pos->y : 0, size ? size->cx : 0, size ? size->cy : 0, swp);
  // SetWindowPos can run handlers that destroy the window, so the handle is resolved again. The
  // backing store is ensured after the new size is in place.
  w = get_window(hwnd);
  if (!w) return FALSE;
  ensure_backing(w.get());
  // The source counts as carrying its own alpha if the flag, the blend structure and its format
  // all say so.
  bool per_pixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
  if (src_dc) {
    auto src = dc_surface(src_dc);
    if (!src) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    POINT so = dc_origin(src_dc);
    POINT sp = src_pos ? *src_pos : POINT{0, 0};
    Surface& dst = *w->backing;
    // Fills the whole window surface, reading the source from src_pos moved by that DC's own
    // origin.
    for (int y = 0; y < dst.height(); ++y)
      for (int x = 0; x < dst.width(); ++x) dst.set_pixel(x, y, src->pixel(x + sp.x + so.x, y + sp.y + so.y));
    dst.set_premultiplied(per_pixel);
    w->layered.per_pixel = per_pixel;
  }
  if (w->parent) {
    // A layered child has no surface at the backend to update; it shows when the top-level window
    // is composed again.
    if (visible_chain(w.get())) present_top(top_level_of(w.get()), root_rect_in_top(w.get()));
    return TRUE;
  }
  if (Backend* b = backend(); b && w->surface != kNoSurface) {
    b->set_per_pixel_alpha(w->surface, per_pixel);
    std::lock_guard lock(w->layered.mutex);
    b->set_opacity(w->surface, w->layered.alpha);
    b->set_color_key(w->surface, w->layered.color_key);
  }
  // Opacity, key and alpha mode reach the backend first, so the new picture appears with the
  // settings that belong to it.
  present_top(w.get(), RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top});
  return TRUE;
}

