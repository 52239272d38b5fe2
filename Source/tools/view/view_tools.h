// Tools that change only the view of a document: the hand tool scrolls with the pointer and
// centres the image on a quick click (and is the tool event delegates push for one drag), the
// magnifier zooms at the pointer, the rotate tool turns the view.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tools/tool.h"

class BrslEditArea;

namespace Vantyr::Brisal::Tools {

constexpr int16_t kHandCursor = 205;
constexpr int16_t kZoomInCursor = 208;
constexpr int16_t kZoomOutCursor = 209;
constexpr int16_t kRotateCursorId = 140;
// A hand click that moved less than this in both directions, in less than the ticks, centres
// the image.
constexpr int32_t kQuickClickPixels = 3;
constexpr uint32_t kQuickClickTicks = 30;

// The scroll drag in progress: the current and the start position (window points) and the tick
// count at its start.
struct ScrollDragState {
  ShortPoint current{};
  ShortPoint start{};
  uint32_t start_ticks = 0;
};
ScrollDragState& scroll_drag_state();

class CHandTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void TrackDrag(DocMousePoint& point) override;
  bool AllowsBackgroundErase() override { return !grabbing; }

  uint8_t grabbing = 0;

 private:
  void StartGrab(const DocMousePoint& point);
  void ScrollTo(DocMousePoint& point, ShortPoint now);
  void EndGrab(DocMousePoint& point);
};

class CMagnifierTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

class CRotateTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

}  // namespace Vantyr::Brisal::Tools

// Scrolls the view so that the image's centre lies at the view's centre.
void center_view_on_image(BrslEditArea* area);
