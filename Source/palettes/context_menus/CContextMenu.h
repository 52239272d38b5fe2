// The context menus of the tools: one small class per menu that loads its menu resource, sets
// its items for the state of the document and runs the item chosen.
#pragma once

#include <cstdint>
#include <memory>

#include "TbxEventRecord.h"
#include "tbx_menu.h"
#include "tools/DocMousePoint.h"

namespace Vantyr::Brisal::Palettes {

using Vantyr::Brisal::Tools::DocMousePoint;

class CContextMenu {
 public:
  virtual ~CContextMenu() = default;
  // The menu, loaded and installed among the pop-up menus; null when it cannot be loaded. A
  // tool's menu is built for the right-click in the document, a list palette's for the click's
  // event; each class answers the one it is shown for.
  virtual TbxMenuHandle BuildMenu(const DocMousePoint&) { return nullptr; }
  virtual TbxMenuHandle BuildMenu(const TbxEventRecord&) { return nullptr; }
  // The menu's resource id, -1 for none.
  virtual int16_t MenuId() = 0;
  virtual void Nop() {}
  virtual void RunItem(const DocMousePoint&, int16_t) {}
  virtual void RunItem(const TbxEventRecord&, int16_t) {}
  // A menu that keeps its own copy of the menu frees it itself (at the next build and at its
  // end): the holder must not.
  virtual bool KeepsMenu() { return false; }
};

// The view's angle (radians, 0 to 2 pi) turned back or on to the next multiple of 90 degrees; an
// angle on a multiple goes to the one before or after it.
double next_quarter_turn(double angle, bool forward);

// The menus' resource ids.
constexpr int16_t kMagnifierContextMenu = 1500;
constexpr int16_t kGrabberContextMenu = 1501;
constexpr int16_t kRotateContextMenu = 1502;
constexpr int16_t kBrushContextMenu = 1504;
constexpr int16_t kCropContextMenu = 1503;
constexpr int16_t kBucketContextMenu = 1505;
constexpr int16_t kDropperContextMenu = 1506;
constexpr int16_t kShapeDesignContextMenu = 1507;
constexpr int16_t kShapeContextMenu = 1508;
constexpr int16_t kNoSelectionContextMenu = 1509;
constexpr int16_t kSelectionContextMenu = 1510;
constexpr int16_t kLayerAdjusterContextMenu = 1511;
constexpr int16_t kPerspectiveGridContextMenu = 1516;
constexpr int16_t kGoldenGridContextMenu = 1519;
constexpr int16_t kLayoutGridContextMenu = 1520;
// The grid menus' first item: these texts of the frame texts while the grid is hidden, shown.
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kShowGridText = 153;
constexpr int16_t kHideGridText = 154;

// The largest and smallest radius the brush menu's size items give.
constexpr int32_t kContextMostBrushSize = 750;
constexpr int32_t kContextLeastBrushSize = 1;
// The session-script control setting the brush size is recorded under.
constexpr int16_t kBrushSizeSetting = 105;

}  // namespace Vantyr::Brisal::Palettes
