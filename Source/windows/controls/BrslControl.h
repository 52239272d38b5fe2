// The controls along the edges of a document window: views of the window's tree that own a
// native child window of the document window's frame. The view keeps geometry and anchors; the
// native window takes the clicks and the painting.
#pragma once

#include "tools/DocMousePoint.h"
#include "win32_types.h"
#include "windows/BrslView.h"

struct ShortRect;

using DocMousePoint = Vantyr::Brisal::Tools::DocMousePoint;

class BrslControl : public BrslView {
 public:
  explicit BrslControl(const LongRect& rect) : BrslView(rect) {}
  // The native window goes with its parent frame.
  ~BrslControl() override = default;

  // The whole client area, erased.
  int32_t Invalidate() override;
  void Show(bool show) override;
  // The native window follows the view's rectangle, repainting.
  void RectChanged() override;
  virtual void Paint();
  // Buttons receive a null record.
  virtual void Click(DocMousePoint* point);
  virtual void AdjustCursor(DocMousePoint* point);

  HWND native = nullptr;
};

class BrslDocControl : public BrslControl {
 public:
  using BrslControl::BrslControl;
  // The document window the control lies in; null while it is in none.
  BrslDocWindow* GetDocWindow();
  // The native frame of that document window.
  HWND FrameWindow();
};

// A control that draws itself: a "static" bitmap child whose procedure is the custom-control
// procedure, the control kept in the window's user data.
class BrslDocCustomControl : public BrslDocControl {
 public:
  using BrslDocControl::BrslDocControl;
  void Attached() override;
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

// Each value truncated to its low 16 bits: left, top, right, bottom become top, left, bottom,
// right.
ShortRect rect_from_win32_rect(const LongRect& rect);
// Each coordinate shifted left by 16 bits (no overflow check): x first.
struct FixedPoint;
FixedPoint& long_point_to_fixed(const LongPoint& point, FixedPoint& out);
