// Inside the layer: pixel access to bit and pixel maps, and painting a region of a port.
#pragma once

#include <cstdint>

#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "tbx_region_data.h"
#include "win32_types.h"

namespace tbx {

// A map as the rasteriser sees it.
struct MapView {
  uint8_t* base = nullptr;
  int32_t stride = 0;  // bytes per row
  ShortRect bounds;
  int16_t depth = 0;  // 1, 8 or 32; 0: nothing to draw into
  TbxCTabHandle table = nullptr;

  bool valid() const { return base && depth && bounds.right > bounds.left && bounds.bottom > bounds.top; }
  // (x, y) in bounds coordinates.
  uint32_t get(int32_t x, int32_t y) const;
  void put(int32_t x, int32_t y, uint32_t value) const;
  // 0x00RRGGBB <-> pixel values of this map.
  uint32_t to_rgb(uint32_t value) const;
  uint32_t from_rgb(uint32_t rgb) const;
  uint32_t invert(uint32_t value) const;
};

MapView view_of(const TbxBitMap* map);
MapView view_of_port(const TbxCGrafPort* port);
uint32_t rgb_of(const RgbColor16& c);

// The region (local coordinates) in which the port may draw: clip and visible regions and the
// pixel map's bounds.
TbxRegion drawable_region(const TbxCGrafPort* port);

// Paints the region (local coordinates) with the pattern in the mode (8-15: pattern modes),
// the port's colours and clipping.
void paint_region(TbxCGrafPort* port, const TbxRegion& area, const TbxPattern& pattern, int16_t mode);
void invert_region(TbxCGrafPort* port, const TbxRegion& area);

// Shapes as regions (local coordinates).
TbxRegion oval_region(const ShortRect& r);
TbxRegion round_rect_region(const ShortRect& r, int32_t ow, int32_t oh);
// The pixels of area whose centres lie in the wedge of the rectangle's oval from start_angle
// over arc_angle degrees: 0 points up from the centre, angles grow clockwise and are measured
// relative to the rectangle (45 points at its top-right corner); a negative arc runs
// anticlockwise, one of 360 or more takes the whole area, 0 none of it.
TbxRegion wedge_of(const TbxRegion& area, const ShortRect& r, int32_t start_angle, int32_t arc_angle);
TbxRegion line_region(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pen_w, int32_t pen_h);
// Pixels of the region with a neighbour (pen_w across, pen_h down) outside it.
TbxRegion frame_of(const TbxRegion& area, int32_t pen_w, int32_t pen_h);

// The port's own device context over its 32-bit pixel map (local coordinates, clipped to what
// the port may draw in), or null for a port without such a map. It lives until the port closes.
HDC port_surface_dc(TbxCGrafPort* port);

// While a region is being recorded: the outline so far.
void record_edge(TbxCGrafPort* port, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

constexpr TbxPattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr TbxPattern kWhitePattern{{0, 0, 0, 0, 0, 0, 0, 0}};

}  // namespace tbx
