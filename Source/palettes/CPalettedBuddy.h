// The custom control an owner-drawn palette area (kind 20) can host: the colour wheel, colour
// sets, thumbnail lists and the like. The area forwards its drawing, clicks, keys, tooltips and
// resizing to it; the defaults are those of a control that draws straight into the window in the
// last pass and takes no keys.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"

struct TbxCGrafPort;
class quickdraw_rect_object;

class CPalettedBuddy {
 public:
  CPalettedBuddy() = default;
  virtual ~CPalettedBuddy() = default;
  CPalettedBuddy(const CPalettedBuddy&) = delete;
  CPalettedBuddy& operator=(const CPalettedBuddy&) = delete;

  // area: the hosting object's bounds in window coordinates; the point is local to the window.
  virtual bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
                     uint16_t modifiers) = 0;
  virtual void Draw(TbxCGrafPort* port, const ShortRect& area) = 0;
  // text: length-prefixed, emptied by the caller. Yes with no text: the area's own tooltip.
  virtual bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) = 0;
  virtual void AreaResized(int16_t, int16_t) {}
  virtual void GetSizeLimits(int16_t*, int16_t*, int16_t*, int16_t*) {}
  virtual void ConstrainSize(int16_t*, int16_t*) {}
  virtual bool KeyDown(uint8_t, uint16_t) { return false; }
  virtual bool DrawsInPass(int16_t pass) { return pass == 3; }
  virtual bool UsesOffscreen() { return false; }
  // part: in the area's own coordinates (0, 0 its top-left); the pixmap is the part's size.
  virtual void DrawOffscreen(TbxHandle, const ShortRect*, const ShortRect&) {}
  virtual bool ClearsOffscreen() { return true; }
  // The hosting area is going. A control is its area's and goes with it, unless it lives on its
  // own (a list the program keeps while a palette shows it) and only forgets the area.
  virtual void ReleaseFromArea(quickdraw_rect_object*) { delete this; }
};
