// The enhanced brush ghost: instead of an exclusive-or outline in the document, a small
// top-level window floating over the canvas, transparent to the mouse and never active, showing
// an anti-aliased ellipse sized and squeezed like the dab, a bead for the pen's barrel rotation,
// a bar along the pen's bearing that grows with its tilt, and for rake brushes a capsule across
// the bristles.
#pragma once

#include <cstdint>

#include "paint/brush_ghost.h"
#include "win32_types.h"

struct BrushVariantRecord;

namespace Gdiplus {
class Bitmap;
class Graphics;
class PathGradientBrush;
class Pen;
}  // namespace Gdiplus

struct GhostBristlePoint {
  float x = 0;
  float y = 0;
};

inline constexpr int32_t kGhostBristles = 30;

class CEnhancedBrushGhost : public CBrushGhost {
 public:
  explicit CEnhancedBrushGhost(EditAreaView* owner);

  bool DrawAt(int32_t x, int32_t y) override;
  ~CEnhancedBrushGhost() override;
  bool MoveTo(int32_t x, int32_t y, bool hide) override;
  void Invalidate() override;
  void Erase() override;
  void SetEngineOffset(int32_t h, int32_t v, int32_t c, int32_t d, int32_t e, int32_t f) override;
  void SetPenState(const PenStateRecord& record) override;

  virtual bool Create() = 0;
  virtual void Destroy();
  virtual void ComputeWindowSize(int32_t* width, int32_t* height);
  virtual void PlaceAt(int32_t x, int32_t y) = 0;
  // Takes the drawn ghost off the screen without giving up its window or picture.
  virtual void Conceal();
  virtual void Redraw() = 0;
  virtual void RefreshShape();
  virtual void ComputeShape();
  virtual float Extent() = 0;
  virtual float Margin() = 0;

  bool is_rake_stroke() const;
  bool is_drawable_angle(float degrees) const;
  float ghost_rotation_degrees() const;
  void layout_rake_bristles(const BrushVariantRecord& variant);
  // The owner edit area's zoom as a plain factor.
  double owner_zoom() const;

  int32_t window_width = 0;
  int32_t window_height = 0;
  float semi_x = 30.0f;
  float semi_y = 30.0f;
  float tilt = 0;      // degrees, 0 to 90
  float bearing = 0;   // degrees
  float rotation = 0;  // degrees
  float wheel = 0;
  float base_rotation = 0;  // degrees
  GhostBristlePoint bristles[kGhostBristles];
  int32_t rake_min_index = 0;
  int32_t rake_max_index = 0;
  int32_t engine_offset_h = 0;
  int32_t engine_offset_v = 0;
};

class CWinEnhancedBrushGhost : public CEnhancedBrushGhost {
 public:
  explicit CWinEnhancedBrushGhost(EditAreaView* owner);
  ~CWinEnhancedBrushGhost() override;

  bool Create() override;
  void Destroy() override;
  void PlaceAt(int32_t x, int32_t y) override;
  void Conceal() override;
  void Redraw() override;
  float Extent() override;
  float Margin() override;

  bool render_layered_ghost();
  void draw_rake_outline(Gdiplus::Graphics& graphics);
  void draw_tilt_bar(Gdiplus::Graphics& graphics);
  void create_ghost_drawing_objects();

  HWND window = nullptr;
  Gdiplus::Bitmap* bitmap = nullptr;
  Gdiplus::PathGradientBrush* marker_brush = nullptr;
  Gdiplus::Pen* outline_pen = nullptr;

 private:
  void release_drawing_objects();
};

// Colours (ARGB), the bead's size and the window class.
inline constexpr uint32_t kGhostLightGrey = 0xFFE6E6E6;
inline constexpr uint32_t kGhostDarkGrey = 0xFFA9A9A9;
inline constexpr float kGhostBeadSize = 8.0f;
inline constexpr char kGhostWindowClass[] = "BrisalX_GhostWindow";
inline constexpr DWORD kGhostWindowExStyle = 0x08080020;  // no-activate, layered, mouse-transparent
inline constexpr DWORD kGhostWindowStyle = 0x80000000;    // pop-up
inline constexpr int32_t kRakeStrokeType = 2;
inline constexpr uint32_t kDeformableBristles = 0x400000;  // "behavior-flags"
inline constexpr int8_t kAngleAnimatorBearing = 7;
inline constexpr int8_t kAngleAnimatorRotation = 8;

bool is_bristle_dab_type(int32_t dab_type);
bool is_airbrush_dab_type(int32_t dab_type);
bool ghost_variant_squeezed(const BrushVariantRecord& variant);

// The pen state a brush tool hands the ghost from a hover packet (16.16 tilt, bearing,
// rotation and wheel); the wheel counts only for the airbrush-like dab types.
PenStateRecord pen_state_from_hover(int32_t tilt, int32_t bearing, int32_t rotation, int32_t wheel,
                                    int32_t dab_type);

// The brush engine's report of where the ghost of a deformable bristle brush belongs: the first
// two values are the placement offset in screen pixels, horizontal then vertical.
void ghost_engine_feedback(int32_t h, int32_t v, int32_t c, int32_t d, int32_t e, int32_t f);
