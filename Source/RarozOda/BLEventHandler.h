// The event handler of the brush creator's scratch pad: one per scratch-pad canvas, attached to
// its edit area while the brush creator is open. The document window hands it the canvas's
// clicks, releases, cursor requests, repaints, help tags and layout changes; it keeps the tool
// that was current when the brush creator opened.
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "ShortPoint.h"
#include "tbx_region.h"

class BrslEditArea;
struct LegacySlider;
struct TbxEventRecord;

class BLEventHandler {
 public:
  // flag: the scratch pad opened for trying out strokes (not for a new brush).
  BLEventHandler(BrslEditArea* area, bool flag);
  virtual ~BLEventHandler();
  BLEventHandler(const BLEventHandler&) = delete;
  BLEventHandler& operator=(const BLEventHandler&) = delete;

  // visible: the brush creator's panels are shown or hidden; now: at once.
  void Show(bool visible, bool now);
  void Activate(bool active, bool flag);
  void Deactivate();
  // True when the handler took the click (on one of its panels).
  bool Click(const TbxEventRecord& event);
  void MouseUp(const TbxEventRecord& event);
  void Cursor(ShortPoint point);
  void Draw(TbxRgnHandle region);
  void Clear();
  void ResizeBy(int32_t dw, int32_t dh);
  // Before the document window lays itself out.
  void BeforeLayout();
  // The handler's rectangle in the window (its panels and the scratch pad).
  LongRect ViewRect() const;
  void HelpTag(ShortPoint point);
  // The index (identifier less one) of the tool current when the brush creator opened.
  int16_t SavedToolIndex() const { return savedToolIndex; }
  // The scratch pad's own zoom slider; null until its panel makes one.
  LegacySlider* ZoomSlider() const { return zoomSlider; }

  BrslEditArea* area;
  uint8_t flag;
  uint8_t shown = 0;
  uint8_t active = 0;
  int16_t savedToolIndex = 0;
  LongRect rect{};
  LegacySlider* zoomSlider = nullptr;
};
