// The scroll bars along a document window's right and bottom edges, the size grip in its corner
// and the one-pixel coloured lines between its buttons. The bars translate between the view's
// scroll space and the Win32 scroll-bar range, in units of the view's scroll step so that the
// range stays within 16 bits.
#pragma once

#include <cstdint>

#include "windows/controls/BrslControl.h"

class BrslEditArea;

class BrslDocScrollBar : public BrslDocControl {
 public:
  // Vertical when the rectangle is narrower than it is tall.
  explicit BrslDocScrollBar(const LongRect& rect);
  void Attached() override;
  // Range and thumb from the edit area's scroll state.
  void UpdateRange();
  // A request of the control (the wParam of WM_VSCROLL or WM_HSCROLL).
  void Scroll(uint32_t request);

  uint8_t vertical = 0;
  int32_t position = 0;

 private:
  BrslEditArea* EditArea();
};

class BrslDocSizeBox : public BrslDocControl {
 public:
  using BrslDocControl::BrslDocControl;
  void Attached() override;
};

class BrslDocSeparator : public BrslDocCustomControl {
 public:
  // colour: 0x00RRGGBB.
  BrslDocSeparator(const LongRect& rect, uint32_t colour);
  void Paint() override;

  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The scroll arithmetic of one bar: the range's maximum and the position of a scroll state, and
// where a request moves a position (line 8 steps, page half the view, at least 16).
struct ScrollBarRange {
  int32_t maximum;
  int32_t position;
};
ScrollBarRange scroll_bar_range(int32_t near_edge, int32_t shown, int32_t full, int16_t step);
int32_t scroll_bar_request_position(uint32_t request, int32_t position, int32_t view_extent);
