// The Win32 curved slider: a window shaped like the band around the arc (round at both ends),
// painted double-buffered with anti-aliased GDI+ (a grey groove, a knob with a soft shadow, the
// whole turned about the centre by "angular-pos"), a knob dragged with the left button, and the
// picture button and value label placed beside the arc's top.
#pragma once

#include <memory>

#include "Framework/Controls/CurvedSlider.h"
#include "Framework/Win/SubclassHelper.h"
#include "gdiplus.h"

namespace Vantyr::Brisal::Framework::Win {

class CurvedSlider : public Framework::CurvedSlider, public SubclassHelper {
 public:
  static constexpr DWORD kWindowStyle = 0x50020000;  // WS_CHILD | WS_VISIBLE | WS_GROUP
  static constexpr int32_t kThumbUnitsPerValue = 1000;
  static constexpr double kFixedOne = 65536.0;
  static constexpr double kLabelFontFraction = 0.8;

  explicit CurvedSlider(IFrameworkObject* parent) : Framework::CurvedSlider(parent) {}
  ~CurvedSlider() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  // Only the window's visibility changes; the element's flag, the picture and the label keep
  // theirs.
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  void Relayout() override;
  // The window moves to the element's place in its windowed ancestor.
  void Move(int32_t new_x, int32_t new_y);
  void DataChanged(IDataSource* source) override;

  void GetWindowRect(ObjectRect& rect) override;
  void GetImageRect(ObjectRect& rect) override;
  void GetLabelRect(ObjectRect& rect) override;
  IFrameworkObject* GetPartsParent() override { return GetParent(); }
  // The core's sizes, then the arc's geometry and the paint tools.
  void UpdateMetrics() override;

  // ---- Geometry, painting and the window's shape ----
  void BuildPaintTools();
  void PaintTrack(HDC dc);
  void PaintThumb(HDC dc);
  // The slider's shape in window coordinates; the caller owns it.
  HRGN BuildRegion();
  void InvalidateRegion();
  void PlaceParts();
  // Whether a point of the slider's own (unturned) frame lies on the groove.
  bool HitTest(int32_t px, int32_t py) const;
  // The pointer's x along the chord sets the thumb; the value goes to the source at the end of a
  // drag, or at every step when live.
  void Track(int32_t px, int32_t py, bool final);
  // A window point turned back into the slider's own frame.
  void UnturnPoint(int32_t wx, int32_t wy, int32_t& px, int32_t& py) const;
  // The knob's angle for the current thumb position (radians, anticlockwise, y up).
  double KnobAngle() const;

  int32_t thumbPosition = 0;
  // The arc's geometry.
  double u = 0.0;
  double k = 0.0;
  double pad = 0.0;
  double highlightX = 0.0;
  double highlightY = 0.0;
  double radius = 0.0;
  double chordWidth = 0.0;
  double arcHeight = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
  double chordLeft = 0.0;
  double arcTop = 0.0;
  // The knob's box and its shadow's, as last painted.
  double knobX = 0.0;
  double knobY = 0.0;
  double shadowX = 0.0;
  double shadowY = 0.0;
  // ARGB colours of the current paint tools.
  uint32_t shadowEdgeColor = 0xFF000000;
  uint32_t shadowCentreColor = 0xFF000000;
  uint32_t knobEdgeColor = 0xFF000000;
  uint32_t knobCentreColor = 0xFF000000;
  uint32_t baseColor = 0xFF000000;
  uint32_t grooveColor = 0xFF000000;
  uint32_t grooveLineColor = 0xFF000000;

 private:
  // The world turn about the centre that painting and the shape share.
  void ApplyWorldTransform(Gdiplus::Graphics& graphics) const;
  // The value's 16.16 form shown in the label for the current position or value.
  void ShowFixedValue(double value);
  double LowThumb() const;
  double HighThumb() const;

  HWND window_ = nullptr;
  std::unique_ptr<Gdiplus::SolidBrush> baseBrush_;
  std::unique_ptr<Gdiplus::PathGradientBrush> shadowBrush_;
  std::unique_ptr<Gdiplus::PathGradientBrush> knobBrush_;
  std::unique_ptr<Gdiplus::Pen> rimPen_;
  std::unique_ptr<Gdiplus::Pen> groovePen_;
  std::unique_ptr<Gdiplus::Pen> grooveBasePen_;
  std::unique_ptr<Gdiplus::Pen> grooveLinePen_;
};

}  // namespace Vantyr::Brisal::Framework::Win
