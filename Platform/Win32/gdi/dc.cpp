// Device contexts, objects, regions and clipping.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gdi.h"
#include "gdi_objects.h"
#include "surface_dc.h"
#include "win32_error.h"
#include "win32_strings.h"

using namespace plat;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Reported by screen_size() and GetDeviceCaps until set_screen_size replaces it. It is read and
// written under gdi_mutex().
SIZE g_screen{1920, 1080};
DWORD g_batch_limit = 20;

template <typename H>
H handle_of(const std::shared_ptr<GdiObject>& o) {
  return o ? to_handle<H>(o->handle) : nullptr;
}

// Returns null for a handle that is not a region, and leaves the last error alone, so each caller
// decides whether to report the failure.
std::shared_ptr<RegionObject> find_region(HRGN rgn) {
  return find_as<RegionObject>(rgn, GdiKind::Region);
}

void invalid_handle() { SetLastError(ERROR_INVALID_HANDLE); }

// The calls on a handle report one that names no DC (or no object) as invalid.
std::shared_ptr<DcObject> dc_or_fail(HDC hdc) {
  auto dc = find_dc(hdc);
  if (!dc) invalid_handle();
  return dc;
}

std::shared_ptr<GdiObject> object_or_fail(HGDIOBJ obj) {
  auto o = find_object(obj);
  if (!o) invalid_handle();
  return o;
}

// The effective clip in DC coordinates, as GetClipBox and the combining calls see it.
Region logical_clip(const DcObject& dc) {
  // device_clip() is in surface coordinates, so subtracting the origin gives DC coordinates. With
  // origin (10, 20), a device rectangle starting at (10, 20) comes back starting at (0, 0).
  Region r = dc.device_clip();
  r.offset(-dc.origin.x, -dc.origin.y);
  return r;
}

// The region the application's clip starts from when it has none: everything it can draw on.
Region unclipped_area(const DcObject& dc) {
  auto s = dc.target();
  // The surface's edges expressed in DC coordinates: for a surface 100 wide and origin.x 10, x
  // runs from -10 to 90.
  Region r(RECT{-dc.origin.x, -dc.origin.y, s ? s->width() - dc.origin.x : 0,
                s ? s->height() - dc.origin.y : 0});
  // The visible region is already kept in DC coordinates, so it can be intersected without an
  // offset.
  if (dc.visible) r = r.intersect(*dc.visible);
  return r;
}

// The kind describes the effective clip, not just the application's own region. A non-empty clip
// that lies wholly outside the drawable area therefore reports as empty.
int clip_result(const DcObject& dc) { return region_kind(logical_clip(dc)); }

// Corners may come in any order: (50, 40, 10, 20) becomes {10, 20, 50, 40}, so callers with
// swapped edges still get a proper rectangle.
Region rect_region(int l, int t, int r, int b) {
  return Region(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
}

HFONT create_font(const LOGFONTW& lf) {
  auto f = std::make_shared<FontObject>();
  f->logfont = lf;
  // A caller may have filled the whole array without a terminator, so the last slot is forced to
  // zero and later reads of the name stay inside it.
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return to_handle<HFONT>(insert_object(f));
}

LOGFONTW widen_logfont(const LOGFONTA& a) {
  LOGFONTW w{};
  // The two structures have the same layout up to the face name, so everything before it is copied
  // as one block and only the name needs converting.
  std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
  // The name may fill the array with no terminator, so the search stops at LF_FACESIZE.
  size_t n = strnlen(a.lfFaceName, LF_FACESIZE);
  std::wstring face = widen(std::string_view(a.lfFaceName, n));
  // Copies at most LF_FACESIZE - 1 characters. The structure started zeroed, so the terminator is
  // already in place.
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) w.lfFaceName[i] = face[i];
  return w;
}

LOGFONTA narrow_logfont(const LOGFONTW& w) {
  LOGFONTA a{};
  std::memcpy(&a, &w, offsetof(LOGFONTW, lfFaceName));
  // Bounded search for the terminator; without one, n is LF_FACESIZE and the whole array is
  // converted.
  size_t n = std::find(w.lfFaceName, w.lfFaceName + LF_FACESIZE, L'\0') - w.lfFaceName;
  std::string face = narrow(std::wstring_view(w.lfFaceName, n));
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) a.lfFaceName[i] = face[i];
  return a;
}

// Follows the GetObject contract: a null buffer asks for the full size, otherwise as much as fits
// is copied and that count returned. With a 24-byte source and size 10, 10 bytes are written and
// 10 returned; a zero or negative size copies nothing.
int copy_out(const void* src, int src_size, int size, LPVOID out) {
  if (!out) return src_size;
  int n = std::min(size, src_size);
  if (n <= 0) return 0;
  std::memcpy(out, src, static_cast<size_t>(n));
  return n;
}

// Shared body of GetObjectA and GetObjectW. The wide flag matters for fonts only, since theirs is
// the one structure here that holds text. Regions and DCs end in the default case with
// ERROR_INVALID_PARAMETER.
int get_object(HGDIOBJ obj, int size, LPVOID out, bool wide) {
  Lock lock(gdi_mutex());
  auto o = object_or_fail(obj);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Brush: {
      auto* b = static_cast<BrushObject*>(o.get());
      LOGBRUSH lb{b->null ? BS_NULL : BS_SOLID, b->null ? 0 : b->current_color(), 0};
      return copy_out(&lb, sizeof lb, size, out);
    }
    case GdiKind::Pen: {
      auto* p = static_cast<PenObject*>(o.get());
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return copy_out(&lp, sizeof lp, size, out);
    }
    case GdiKind::Font: {
      auto* f = static_cast<FontObject*>(o.get());
      if (wide) return copy_out(&f->logfont, sizeof(LOGFONTW), size, out);
      // Fonts are stored wide whichever call created them, so the ANSI form is built on request.
      LOGFONTA a = narrow_logfont(f->logfont);
      return copy_out(&a, sizeof a, size, out);
    }
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o.get());
      // DIBSECTION begins with a BITMAP, so one structure is filled and either all of it or just
      // dsBm is handed out.
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->surface->width();
      ds.dsBm.bmHeight = b->surface->height();
      int bpp = b->dib ? b->dib_header.biBitCount : b->bits_per_pixel;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(bpp);
      if (b->dib) {
        // DIB rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
        // units, so 12 bytes.
        ds.dsBm.bmWidthBytes = ((ds.dsBm.bmWidth * bpp + 31) / 32) * 4;
        // This points into the bitmap object's own storage, so it is only good while that object
        // lives.
        ds.dsBm.bmBits = b->dib_storage.data();
        ds.dsBmih = b->dib_header;
        // The full DIBSECTION goes out only when the buffer can hold it. A smaller buffer, or a
        // null one asking for the size, is answered with the plain BITMAP below.
        if (out && size >= static_cast<int>(sizeof(DIBSECTION)))
          return copy_out(&ds, sizeof ds, size, out);
      } else {
        // Rows of other bitmaps are padded to 2 bytes: 3 pixels at 24 bits give (72 + 15) / 16 = 5
        // units, so 10 bytes.
        ds.dsBm.bmWidthBytes = ((ds.dsBm.bmWidth * bpp + 15) / 16) * 2;
      }
      return copy_out(&ds.dsBm, sizeof(BITMAP), size, out);
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// Common end of ExtSelectClipRgn, IntersectClipRect and ExcludeClipRect; r is in DC coordinates.
// An unknown mode leaves the clip as it was, and success returns the kind of the resulting
// effective clip.
int combine_into(DcObject& dc, const Region& r, int mode) {
  // With no clip set, combining starts from the drawable area instead of an empty region.
  // Otherwise excluding a rectangle from an unclipped DC would leave nothing to draw on.
  Region current = dc.state.clip ? *dc.state.clip : unclipped_area(dc);
  switch (mode) {
    case RGN_AND: dc.state.clip = current.intersect(r); break;
    case RGN_OR: dc.state.clip = current.unite(r); break;
    case RGN_XOR: dc.state.clip = current.exclusive_or(r); break;
    case RGN_DIFF: dc.state.clip = current.subtract(r); break;
    case RGN_COPY: dc.state.clip = r; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
  }
  return clip_result(dc);
}

}  // namespace

// --- Surface DCs for the window layer ---

namespace plat {

// Makes a non-memory DC that shares ownership of the surface. The origin is where the DC's (0, 0)
// falls on the surface, and the visible region is copied, so the caller may change or free its own
// afterwards. A null region means no limit beyond the surface.
HDC create_surface_dc(std::shared_ptr<Surface> surface, POINT origin, const Region* visible) {
  Lock lock(gdi_mutex());
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = make_dc(false);
  dc->surface = std::move(surface);
  dc->origin = origin;
  if (visible) dc->visible = *visible;
  return to_handle<HDC>(dc->handle);
}

HDC create_surface_dc(std::shared_ptr<Surface> surface, POINT origin, HRGN visible) {
  Lock lock(gdi_mutex());
  // The cast picks the Region overload; a bare nullptr would fit both pointer types and be
  // ambiguous.
  if (!visible) return create_surface_dc(std::move(surface), origin, static_cast<const Region*>(nullptr));
  auto r = find_region(visible);
  if (!r) {
    invalid_handle();
    return nullptr;
  }
  // The nested call locks again, which works because the mutex is recursive. Holding the lock here
  // also keeps the region unchanged until it has been copied.
  return create_surface_dc(std::move(surface), origin, &r->region);
}

// Replaces the visible region, given in DC coordinates, or drops it when null. The application's
// clip in dc->state is separate and stays as it is.
bool set_dc_visible_region(HDC hdc, const Region* visible) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return false;
  if (visible)
    dc->visible = *visible;
  else
    dc->visible.reset();
  return true;
}

bool set_dc_visible_region(HDC hdc, HRGN visible) {
  Lock lock(gdi_mutex());
  if (!visible) return set_dc_visible_region(hdc, static_cast<const Region*>(nullptr));
  auto r = find_region(visible);
  // A handle that names no region fails here and leaves the current visible region in place,
  // unlike a null handle, which clears it.
  return r && set_dc_visible_region(hdc, &r->region);
}

bool set_dc_origin(HDC hdc, POINT origin) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return false;
  dc->origin = origin;
  return true;
}

// Swaps the surface under a live DC while its state, origin and clip stay. Memory DCs are refused
// because they draw on their selected bitmap, and a null surface is refused as well.
bool set_dc_surface(HDC hdc, std::shared_ptr<Surface> surface) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || dc->memory || !surface) return false;
  dc->surface = std::move(surface);
  return true;
}

bool release_surface_dc(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || dc->memory) return false;
  // Saved levels hold selections just as the current state does. Both are let go before the handle
  // is removed, so objects whose deletion was waiting on this DC can go.
  dc->saved.clear();
  dc->state = DcState{};
  gdi_table().remove(dc->handle);
  return true;
}

// Gives direct access to the pixels. For a memory DC the bitmap is pulled first so the surface is
// current; after drawing, commit_dc_surface pushes the result back.
std::shared_ptr<Surface> dc_surface(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return nullptr;
  dc->untracked_draw = true;  // whoever takes the pixels may draw anywhere
  if (dc->memory && dc->bitmap()) dc->bitmap()->pull();
  return dc->target();
}

bool commit_dc_surface(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return false;
  if (dc->memory && dc->bitmap()) dc->bitmap()->push();
  return true;
}

// Reads and resets the record of what was drawn since the last call. It returns true only if there
// were tracked draws and no untracked access; otherwise out is left alone and the caller can't
// rely on any bounds.
bool take_dc_drawn_bounds(HDC hdc, RECT* out) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return false;
  const bool known = dc->tracked_draws > 0 && !dc->untracked_draw;
  if (known && out) *out = dc->drawn;
  // The reset happens even when the bounds are unknown, so one untracked access spoils only the
  // current interval.
  dc->tracked_draws = 0;
  dc->untracked_draw = false;
  dc->drawn = RECT{0, 0, 0, 0};
  return known;
}

POINT dc_origin(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  return dc ? dc->origin : POINT{0, 0};
}

bool dc_device_clip(HDC hdc, Region* out) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !out) return false;
  *out = dc->device_clip();
  return true;
}

// Gives a surface-coordinate box that ignores the application's clip. With origin (10, 20), a
// visible box {0, 0, 50, 50} becomes {10, 20, 60, 70} and is then cut to the surface.
bool dc_visible_bounds(HDC hdc, RECT* out) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !out) return false;
  // The bounds of the visible region on the surface, without combining regions.
  auto s = dc->target();
  RECT all{0, 0, s ? s->width() : 0, s ? s->height() : 0};
  RECT visible = all;
  if (dc->visible) {
    visible = dc->visible->bounds();
    // The visible region is in DC coordinates while the surface rectangle is not, so it has to be
    // moved before the two are intersected.
    OffsetRect(&visible, dc->origin.x, dc->origin.y);
  }
  if (!IntersectRect(out, &visible, &all)) *out = RECT{0, 0, 0, 0};
  return true;
}

bool is_dc(HDC hdc) {
  Lock lock(gdi_mutex());
  return find_dc(hdc) != nullptr;
}

// Copies the region into a new object. The handle belongs to the caller, who frees it with
// DeleteObject.
HRGN create_region_handle(const Region& region) {
  Lock lock(gdi_mutex());
  auto r = std::make_shared<RegionObject>();
  r->region = region;
  return to_handle<HRGN>(insert_object(r));
}

// Copies the region out, so later changes to the handle don't reach the caller's copy. A null out
// turns this into a plain validity test.
bool get_region(HRGN rgn, Region* out) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r) return false;
  if (out) *out = r->region;
  return true;
}

bool set_region(HRGN rgn, const Region& region) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r) return false;
  r->region = region;
  return true;
}

std::shared_ptr<Surface> bitmap_surface(HBITMAP bmp) {
  Lock lock(gdi_mutex());
  auto b = find_as<BitmapObject>(bmp, GdiKind::Bitmap);
  if (!b) return nullptr;
  // Pulled before the surface is handed out, as in dc_surface; commit_bitmap_surface is the
  // matching step after the pixels have been changed.
  b->pull();
  return b->surface;
}

bool commit_bitmap_surface(HBITMAP bmp) {
  Lock lock(gdi_mutex());
  auto b = find_as<BitmapObject>(bmp, GdiKind::Bitmap);
  if (!b) return false;
  b->push();
  return true;
}

// The bitmap shares the surface and does not copy it, so drawing through either one shows in both.
HBITMAP create_bitmap_from_surface(std::shared_ptr<Surface> surface) {
  Lock lock(gdi_mutex());
  if (!surface) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->surface = std::move(surface);
  return to_handle<HBITMAP>(insert_object(b));
}

void set_screen_size(int width, int height) {
  Lock lock(gdi_mutex());
  // Negative sizes are stored as 0. The new size shows up in GetDeviceCaps from the next call on.
  g_screen = SIZE{std::max(0, width), std::max(0, height)};
}

SIZE screen_size() {
  Lock lock(gdi_mutex());
  return g_screen;
}

}  // namespace plat

// --- DCs ---

HDC CreateCompatibleDC(HDC hdc) {
  Lock lock(gdi_mutex());
  // The handle is only checked. The new memory DC takes nothing from it, and null is accepted.
  if (hdc && !find_dc(hdc)) {
    invalid_handle();
    return nullptr;
  }
  return to_handle<HDC>(make_dc(true)->handle);
}

BOOL DeleteDC(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  // Clears the saved levels and the state first, so selected objects are released before the DC's
  // handle goes; DeleteObject may have left some of them pending on this.
  dc->saved.clear();
  dc->state = DcState{};
  gdi_table().remove(dc->handle);
  return TRUE;
}

int SaveDC(HDC hdc) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The returned level counts from 1 and is what RestoreDC accepts as a positive argument.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // With three levels saved, -1 gives 3 + -1 + 1 = 3, the newest, and -3 gives 1, the oldest. Zero
  // and anything beyond the depth fail the range check below.
  int level = saved < 0 ? depth + saved + 1 : saved;  // negative: relative to the newest
  if (level < 1 || level > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  // Drops the restored level and every newer one. Restoring level 2 of 3 leaves only level 1, so a
  // level can be restored just once.
  dc->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

// The answers describe one fixed 32-bit, 96 dpi display and don't depend on which DC is asked. A
// null handle is accepted; a non-null one must name a DC.
int GetDeviceCaps(HDC hdc, int index) {
  Lock lock(gdi_mutex());
  if (hdc && !find_dc(hdc)) {
    invalid_handle();
    return 0;
  }
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case HORZRES:
    case DESKTOPHORZRES: return g_screen.cx;
    case VERTRES:
    case DESKTOPVERTRES: return g_screen.cy;
    // Millimetres at 96 dpi: 25.4 / 96 is written as 254 / 960 to stay in integers. A width of
    // 1920 gives 508, and a height of 1080 gives 286 after MulDiv rounds 285.75.
    case HORZSIZE: return MulDiv(g_screen.cx, 254, 960);
    case VERTSIZE: return MulDiv(g_screen.cy, 254, 960);
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case VREFRESH: return 60;
    default: return 0;
  }
}

// The object's kind decides which slot of the DC's state is replaced, and the old handle is
// returned so the caller can put it back. Regions are the exception: they are copied into the
// clip, so the region object itself is never held by the DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  auto o = find_object(obj);
  if (!dc || !o) {
    invalid_handle();
    return nullptr;
  }
  Selection* slot = nullptr;
  switch (o->kind) {
    case GdiKind::Brush: slot = &dc->state.brush; break;
    case GdiKind::Pen: slot = &dc->state.pen; break;
    case GdiKind::Font: slot = &dc->state.font; break;
    case GdiKind::Bitmap:
      // Only memory DCs draw on a bitmap; a surface DC already has its target.
      if (!dc->memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      slot = &dc->state.bitmap;
      break;
    case GdiKind::Region: {
      // Selecting a region sets the clip and answers the region kind.
      dc->state.clip = static_cast<RegionObject*>(o.get())->region;
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(clip_result(*dc)));
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  // An object deleted while selected elsewhere must not gain new selections, or its pending
  // deletion could be put off indefinitely.
  if (o->delete_pending) {
    invalid_handle();
    return nullptr;
  }
  // Read before the slot is overwritten, since that is the last moment it still names the old
  // object.
  HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(slot->handle());
  // The outgoing bitmap is pushed while still selected. Replacing the selection may drop the last
  // hold on a bitmap awaiting deletion, which would be too late.
  if (o->kind == GdiKind::Bitmap && dc->bitmap()) dc->bitmap()->push();
  *slot = Selection(o);
  // The incoming bitmap is pulled so that drawing starts from its current contents.
  if (o->kind == GdiKind::Bitmap) static_cast<BitmapObject*>(o.get())->pull();
  return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(dc->state.brush.handle());
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(dc->state.pen.handle());
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(dc->state.font.handle());
    case OBJ_BITMAP: return reinterpret_cast<HGDIOBJ>(dc->state.bitmap.handle());
    default: return nullptr;
  }
}

// DCs are refused and must go through DeleteDC. Deleting a selected object succeeds at once but is
// carried out later, and a second delete in the meantime fails as an invalid handle.
BOOL DeleteObject(HGDIOBJ obj) {
  Lock lock(gdi_mutex());
  auto o = find_object(obj);
  if (!o || o->kind == GdiKind::Dc || o->delete_pending) {
    invalid_handle();
    return FALSE;
  }
  // Stock objects are shared, so deleting one reports success and leaves it in place.
  if (o->stock) return TRUE;
  if (o->selections > 0)
    o->delete_pending = true;  // goes when the last DC lets go of it
  else
    remove_object(o.get());
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  Lock lock(gdi_mutex());
  auto o = object_or_fail(obj);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Dc: return static_cast<DcObject*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
  }
  return 0;
}

HGDIOBJ GetStockObject(int index) {
  auto o = stock_object(index);
  if (!o) SetLastError(ERROR_INVALID_PARAMETER);
  return o ? reinterpret_cast<HGDIOBJ>(o->handle) : nullptr;
}

int GetObjectA(HGDIOBJ obj, int size, LPVOID out) { return get_object(obj, size, out, false); }
int GetObjectW(HGDIOBJ obj, int size, LPVOID out) { return get_object(obj, size, out, true); }

namespace {

// One field of a DC's state, swapped for a new value or read under the lock; fail when the
// handle is no DC.
template <typename T>
T exchange_state(HDC hdc, T DcState::*field, T value, T fail) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return fail;
  return std::exchange(dc->state.*field, value);
}

template <typename T>
T read_state(HDC hdc, T DcState::*field, T fail) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return fail;
  return dc->state.*field;
}

// A mode outside the call's range is refused before the DC is looked at.
int exchange_mode(HDC hdc, int DcState::*field, int mode, int lowest, int highest) {
  if (mode < lowest || mode > highest) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return exchange_state(hdc, field, mode, 0);
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return exchange_state(hdc, &DcState::bk_color, c, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) { return read_state(hdc, &DcState::bk_color, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return exchange_state(hdc, &DcState::text_color, c, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return read_state(hdc, &DcState::text_color, CLR_INVALID); }
int GetBkMode(HDC hdc) { return read_state(hdc, &DcState::bk_mode, 0); }
UINT GetTextAlign(HDC hdc) { return read_state(hdc, &DcState::text_align, GDI_ERROR); }
int GetROP2(HDC hdc) { return read_state(hdc, &DcState::rop2, 0); }
int GetStretchBltMode(HDC hdc) { return read_state(hdc, &DcState::stretch_mode, 0); }

int SetBkMode(HDC hdc, int mode) {
  return exchange_mode(hdc, &DcState::bk_mode, mode, TRANSPARENT, OPAQUE);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  return exchange_state(hdc, &DcState::text_align, align, GDI_ERROR);
}

int SetROP2(HDC hdc, int rop2) {
  return exchange_mode(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE);
}

int SetStretchBltMode(HDC hdc, int mode) {
  return exchange_mode(hdc, &DcState::stretch_mode, mode, BLACKONWHITE, HALFTONE);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.brush_org;
  dc->state.brush_org = POINT{x, y};
  return TRUE;
}

// Moves the DC's (0, 0) and shifts its regions the opposite way. Going from viewport (0, 0) to
// (10, 5) turns origin (100, 50) into (110, 55), and a clip edge at x 20 becomes 10: still 120 on
// the device.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) return invalid_handle(), FALSE;
  if (old) *old = dc->viewport;
  // Only the difference is applied to the origin, because the origin also includes the DC's own
  // position on the surface. It must be computed before viewport is overwritten.
  POINT d{x - dc->viewport.x, y - dc->viewport.y};
  dc->viewport = {x, y};
  dc->origin = {dc->origin.x + d.x, dc->origin.y + d.y};
  // Regions in DC coordinates follow, so they keep their place on the device.
  if (dc->visible) dc->visible->offset(-d.x, -d.y);
  if (dc->state.clip) dc->state.clip->offset(-d.x, -d.y);
  // The origin and viewport are not part of the saved state, so saved clips must shift too.
  // Otherwise RestoreDC would bring back a clip that is off by d.
  for (auto& saved : dc->saved)
    if (saved.clip) saved.clip->offset(-d.x, -d.y);
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !origin) return invalid_handle(), FALSE;
  *origin = dc->viewport;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  POINT cur{};
  if (!GetViewportOrgEx(hdc, &cur)) return FALSE;
  return SetViewportOrgEx(hdc, cur.x + dx, cur.y + dy, old);
}

// Reports the full offset onto the surface, which includes the viewport shift, whereas
// GetViewportOrgEx gives just the shift.
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !origin) {
    invalid_handle();
    return FALSE;
  }
  *origin = dc->origin;
  return TRUE;
}

// Drawing is immediate, so there is never a batch to flush.
BOOL GdiFlush() { return TRUE; }

DWORD GdiSetBatchLimit(DWORD limit) {
  Lock lock(gdi_mutex());
  DWORD old = g_batch_limit;
  // Zero selects the default of 20. The value is merely remembered and returned, as nothing is
  // batched.
  g_batch_limit = limit == 0 ? 20 : limit;
  return old;
}

// --- Brushes, pens, fonts ---

HBRUSH CreateSolidBrush(COLORREF color) {
  Lock lock(gdi_mutex());
  auto b = std::make_shared<BrushObject>();
  // Keeps the three colour bytes and drops the top one, so 0x02FF0000 is stored as 0x00FF0000.
  b->color = color & 0x00FFFFFF;
  return to_handle<HBRUSH>(insert_object(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  // Hatched and pattern brushes are refused rather than approximated.
  if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  auto b = std::make_shared<BrushObject>();
  b->null = lb->lbStyle == BS_NULL;
  b->color = lb->lbColor & 0x00FFFFFF;
  return to_handle<HBRUSH>(insert_object(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only solid pens are drawn; the dashed styles draw solid, as wide pens do on the original
  // platform.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  auto p = std::make_shared<PenObject>();
  p->style = style;
  // Widths of 0 or less are stored as 1, and GetObject reports that stored value.
  p->width = std::max(1, width);
  p->color = color & 0x00FFFFFF;
  return to_handle<HPEN>(insert_object(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  return create_font(*lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Conversion works on a local copy and needs no lock; CreateFontIndirectW takes it when the
  // object is inserted.
  const LOGFONTW wide = widen_logfont(*lf);
  return CreateFontIndirectW(&wide);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since any non-zero value counts as true: a plain cast to
  // BYTE would turn 256 into 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strike_out != 0);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // A null face leaves the name empty, and a long one is cut to LF_FACESIZE - 1 characters so the
  // zeroed last slot ends it.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
  std::wstring wide = face ? widen(face) : std::wstring();
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                     strike_out, charset, out_precision, clip_precision, quality,
                     pitch_and_family, wide.c_str());
}

// --- Regions ---

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return create_region_handle(rect_region(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r) {
    invalid_handle();
    return FALSE;
  }
  // Replaces the contents and keeps the handle, so a region can be reused without a delete and a
  // create.
  r->region = rect_region(left, top, right, bottom);
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Lock lock(gdi_mutex());
  auto d = find_region(dst);
  auto ra = find_region(a);
  // RGN_COPY ignores b, so callers may pass null for it. Standing in ra lets the validity check
  // below cover all modes.
  auto rb = mode == RGN_COPY ? ra : find_region(b);
  if (!d || !ra || !rb) {
    invalid_handle();
    return RGN_ERROR;
  }
  // Each result is computed in full before it is assigned, so dst may be the same region as a or
  // b. An unknown mode leaves dst unchanged.
  switch (mode) {
    case RGN_AND: d->region = ra->region.intersect(rb->region); break;
    case RGN_OR: d->region = ra->region.unite(rb->region); break;
    case RGN_XOR: d->region = ra->region.exclusive_or(rb->region); break;
    case RGN_DIFF: d->region = ra->region.subtract(rb->region); break;
    case RGN_COPY: d->region = ra->region; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
  }
  return region_kind(d->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r) {
    invalid_handle();
    return RGN_ERROR;
  }
  r->region.offset(dx, dy);
  return region_kind(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  return r && r->region.contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r || !rect) return FALSE;
  // The edges are put in order first, so a rectangle given with swapped corners is still tested
  // correctly.
  return r->region.intersects(RECT{std::min(rect->left, rect->right),
                                   std::min(rect->top, rect->bottom),
                                   std::max(rect->left, rect->right),
                                   std::max(rect->top, rect->bottom)});
}

int GetRgnBox(HRGN rgn, LPRECT box) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r || !box) {
    invalid_handle();
    return RGN_ERROR;
  }
  *box = r->region.bounds();
  return region_kind(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Lock lock(gdi_mutex());
  auto ra = find_region(a);
  auto rb = find_region(b);
  if (!ra || !rb) {
    invalid_handle();
    return RGN_ERROR;
  }
  return ra->region == rb->region;
}

// Meant to be called twice: with null data it returns the bytes needed, then it fills a buffer of
// at least that size. Two rectangles need 32 + 2 * 16 = 64 bytes. A buffer that is too small gets
// nothing written and returns 0.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  Lock lock(gdi_mutex());
  auto r = find_region(rgn);
  if (!r) {
    invalid_handle();
    return 0;
  }
  const auto& rects = r->region.rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->region.bounds();
  // An empty region writes the header alone, with nCount 0.
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

// --- Clipping ---

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// A null region is allowed only with RGN_COPY, where it removes the application's clip. That
// differs from selecting an empty region, which blocks all drawing.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return RGN_ERROR;
  if (!rgn) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
    }
    dc->state.clip.reset();
    return clip_result(*dc);
  }
  auto r = find_region(rgn);
  if (!r) {
    invalid_handle();
    return RGN_ERROR;
  }
  return combine_into(*dc, r->region, mode);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return RGN_ERROR;
  return combine_into(*dc, rect_region(left, top, right, bottom), RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto dc = dc_or_fail(hdc);
  if (!dc) return RGN_ERROR;
  return combine_into(*dc, rect_region(left, top, right, bottom), RGN_DIFF);
}

// Returns the box of the effective clip, with the visible region counted in, so it can be smaller
// than the region the application selected.
int GetClipBox(HDC hdc, LPRECT box) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !box) {
    invalid_handle();
    return RGN_ERROR;
  }
  Region r = logical_clip(*dc);
  *box = r.bounds();
  return region_kind(r);
}

// Copies out the application's own clip without the visible region. The result is 1 when copied, 0
// when no clip is set, with rgn left unchanged, and -1 for a bad handle.
int GetClipRgn(HDC hdc, HRGN rgn) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  auto r = find_region(rgn);
  if (!dc || !r) {
    invalid_handle();
    return -1;
  }
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}
