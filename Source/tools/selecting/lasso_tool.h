// The lasso: a freehand selection outline while the button is held, a polygon of straight
// segments while Alt is held between clicks. The outline closes (releasing the button without
// Alt, a click on its first point, a double-click, Alt released between clicks, the tool left)
// into a selection that replaces, adds to or subtracts from the current one. The polygon
// selection tool is the lasso always in straight-line mode.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

constexpr int16_t kLassoCursor = 212;
constexpr int16_t kLassoAddCursor = 220;
constexpr int16_t kLassoSubtractCursor = 221;
// Two clicks closer than this (squared, window pixels) within the double-click time close a
// polygon.
constexpr int32_t kDoubleClickDistance2 = 16;

class CLassoTool : public CTool {
 public:
  explicit CLassoTool(int16_t id) : CTool(id) {}

  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void Deactivate(int16_t next) override;
  void EndStroke() override;
  void DocumentChanged() override;
  void ResetTool() override;
  void KeyDown(DocMousePoint& point) override;
  void KeyUp(DocMousePoint& point) override;
  // The tracking flag stays as it is.
  void EndTracking() override {}
  virtual void SetStraightLineMode(bool on) { straight_line = on ? 1 : 0; }

  uint8_t drawing = 0;
  int32_t combine_mode = 0;
  uint32_t last_release_ticks = 0;
  int32_t last_release[2] = {0, 0};  // window h, v
  int32_t start[2] = {0, 0};         // document h, v
  int32_t anchor[2] = {0, 0};        // document h, v
  int32_t rubber_end[2] = {0, 0};
  uint8_t band_shown = 0;
  uint8_t straight_line = 0;
  BrslEditArea* edit_area = nullptr;
  uint8_t in_tracking = 0;

 protected:
  // The choice of a press: 0 new, 1 add, 2 subtract, 4 Ctrl-click, 5 pick-up.
  int16_t Choice(const DocMousePoint& point) const;
  // Ends the outline (with the event, or without one: abandoned) and clears every field.
  void FinishOutline(DocMousePoint* point);
  void TrackFrom(DocMousePoint& point);
  void DrawBand();
};

class CPolygonSelectionTool : public CLassoTool {
 public:
  explicit CPolygonSelectionTool(int16_t id) : CLassoTool(id) { CLassoTool::SetStraightLineMode(true); }
  // Always straight lines, whatever it is given.
  void SetStraightLineMode(bool) override { straight_line = 1; }
};

}  // namespace Vantyr::Brisal::Tools
