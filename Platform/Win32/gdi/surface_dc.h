// What the window layer needs of GDI: device contexts over a surface it owns (a top-level's
// backing store or the composed screen), with an origin and a visible region.
//
// A surface DC draws in its own coordinates: logical (0,0) lands on surface pixel `origin`,
// and nothing is drawn outside the visible region (given in DC coordinates; null means the
// whole surface). The application's own clip region (SelectClipRgn) narrows that further.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "region.h"
#include "surface.h"
#include "win32_types.h"

namespace plat {

HDC create_surface_dc(std::shared_ptr<Surface> surface, POINT origin, HRGN visible);
// Same, taking the visible region as a value (null: the whole surface).
HDC create_surface_dc(std::shared_ptr<Surface> surface, POINT origin, const Region* visible);
inline HDC create_surface_dc(std::shared_ptr<Surface> surface, POINT origin, std::nullptr_t) {
  return create_surface_dc(std::move(surface), origin, static_cast<const Region*>(nullptr));
}
// Replaces the visible region (null: the whole surface) and keeps the application's clip.
bool set_dc_visible_region(HDC hdc, HRGN visible);
bool set_dc_visible_region(HDC hdc, const Region* visible);
inline bool set_dc_visible_region(HDC hdc, std::nullptr_t) {
  return set_dc_visible_region(hdc, static_cast<const Region*>(nullptr));
}
bool set_dc_origin(HDC hdc, POINT origin);
// Points the DC at another surface (after the backing store was reallocated on resize).
bool set_dc_surface(HDC hdc, std::shared_ptr<Surface> surface);
// Frees a DC made by create_surface_dc, restoring its selected objects.
bool release_surface_dc(HDC hdc);

// The surface a DC (surface DC or memory DC with its bitmap) draws into, or null. A DIB
// section that is not 32 bits per pixel is drawn through a 32-bit copy: whoever writes into
// the returned surface calls commit_dc_surface afterwards, so the section's bits follow.
std::shared_ptr<Surface> dc_surface(HDC hdc);
bool commit_dc_surface(HDC hdc);
POINT dc_origin(HDC hdc);
// The bounds (surface pixels) of what blits drew through the DC since the last call, when
// nothing else drew; false when the area is not known (other drawing, or none at all). Either
// way the DC starts noting afresh.
bool take_dc_drawn_bounds(HDC hdc, RECT* out);
// The bounds (surface pixels) of all that drawing through the DC could reach, whatever the
// application's clip: a window DC reaches no further than its window's visible part.
bool dc_visible_bounds(HDC hdc, RECT* out);
bool is_dc(HDC hdc);
// Where drawing through the DC may land, in surface pixels: the visible region intersected
// with the application's clip. Lets other rasterisers (GDI+) honour the same clipping.
bool dc_device_clip(HDC hdc, Region* out);

// Region handles as values, for callers that keep regions of their own (update regions).
HRGN create_region_handle(const Region& region);
bool get_region(HRGN rgn, Region* out);
bool set_region(HRGN rgn, const Region& region);

// A bitmap's surface (DDB or DIB section), or null; commit_bitmap_surface after writing, as
// for dc_surface.
std::shared_ptr<Surface> bitmap_surface(HBITMAP bmp);
bool commit_bitmap_surface(HBITMAP bmp);
// Wraps a surface as an HBITMAP (the bitmap shares the pixels).
HBITMAP create_bitmap_from_surface(std::shared_ptr<Surface> surface);

// HORZRES/VERTRES of GetDeviceCaps: the window layer sets the screen size.
void set_screen_size(int width, int height);
SIZE screen_size();

}  // namespace plat
