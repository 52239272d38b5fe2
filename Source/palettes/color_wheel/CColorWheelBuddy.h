// The colour palette's colour wheel: a hue ring around a triangle in which, for the ring's hue,
// saturation grows from left to right and lightness from bottom to top. It edits the colour the
// colour controls edit (the current or the background colour), by dragging on the ring or in the
// triangle and by the arrow keys. The ring and triangle are a cached pixel image, rebuilt only
// when the size, the hue or the grey look (brushes taking their colour from the clone source)
// changes; the markers are an overlay drawn over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "palettes/CPalettedBuddy.h"

class quickdraw_rect_object;
namespace Gdiplus {
class Bitmap;
}

struct WheelPoint {
  float x = 0;
  float y = 0;
};

class CColorWheelBuddy : public CPalettedBuddy {
 public:
  explicit CColorWheelBuddy(quickdraw_rect_object* owner);

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort*, const ShortRect&) override {}
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;
  void AreaResized(int16_t dh, int16_t dv) override;
  void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) override;
  void ConstrainSize(int16_t* width, int16_t* height) override;
  bool KeyDown(uint8_t character, uint16_t modifiers) override;
  bool DrawsInPass(int16_t pass) override { return pass == 2; }
  bool UsesOffscreen() override { return true; }
  bool ClearsOffscreen() override { return true; }
  virtual void ReleaseCaches();

  // The geometry and cache for a diameter and the edited colour (the preparation of a draw).
  void Prepare();
  // The hue byte of a point of the ring (area coordinates).
  uint8_t HueAt(int32_t x, int32_t y) const;
  bool InRing(int32_t x, int32_t y) const;
  bool InTriangle(WheelPoint p) const;
  // The point moved into the triangle (onto its border when outside).
  WheelPoint ClampToTriangle(WheelPoint p) const;
  // The edited colour's hue with the saturation and lightness of a point of the triangle.
  uint32_t ColorAt(WheelPoint p) const;
  // The marker for the colour (its saturation and lightness).
  WheelPoint MarkerFor(uint32_t hls) const;
  // The edited colour takes the new value: its RGB form, the brush engine and the controls follow.
  void ApplyColor(uint32_t hls);
  const std::vector<uint32_t>& pixel_cache() const { return cache_; }

  quickdraw_rect_object* owner = nullptr;
  int32_t diameter = 0;
  uint32_t clear_color = 0;
  uint32_t color = 0;
  double hue_marker_chord = 15.0;
  double marker_half_size = 2.0;
  int32_t cached_diameter = 100;
  double ring_width = 20.0;
  double edge_width = 2.0;
  WheelPoint vertex_bottom{}, vertex_tip{}, vertex_top{};
  double tri_radius = 0, center = 0, half_side = 0, left_offset = 0;
  double angle = 0.5235987755982988;
  double cos_angle, sin_angle, tan_angle;
  double ring_outer = 0, ring_inner = 0, ring_outer_sq = 0, ring_inner_sq = 0;
  int32_t center_x = 0, center_y = 0;
  int32_t pen_red = 0, pen_green = 0, pen_blue = 0;
  double pen_width = 1.0;
  float marker_x = -1, marker_y = -1;
  uint8_t overlay_dirty = 0;
  uint8_t colored = 0;
  uint32_t overlay_color = 0xFFFFFFFF;

 protected:
  std::vector<uint32_t> cache_;  // diameter x diameter; 0 outside the wheel

 private:
  void BuildCache();
  double RowWidth(double y) const;
};

// The wheel with its marker overlay drawn through GDI+ and its pixels blended into the palette's
// offscreen.
class CWinColorWheelBuddy : public CColorWheelBuddy {
 public:
  explicit CWinColorWheelBuddy(quickdraw_rect_object* owner);
  ~CWinColorWheelBuddy() override;
  void DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) override;
  void ReleaseCaches() override;

 private:
  void DrawOverlay();
  std::unique_ptr<Gdiplus::Bitmap> overlay_;
};
