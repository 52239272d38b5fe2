// The appearance type of the ordinary palettes docked along an edge of the main frame
// ("StandardPalette"): sizes from the main frame's client area, the dock side and the window's
// aspect ratio, a border width from the screen, and the change check of the window's shape that
// the Win32 half uses to rebuild its cached regions. Always pinned; the fades are the base's.
#pragma once

#include "Framework/ObjectRect.h"
#include "Framework/Windows/Win/CustomType.h"

namespace Vantyr::Brisal::Framework {

class StandardPalette : public Win::CustomType {
 public:
  explicit StandardPalette(CustomWindow* owner);

  bool UpdateShape(bool force) override;
  HitZone HitTestShape(int32_t px, int32_t py) override;
  void CalculateSizes() override;
  void GetDefaultSize(ObjectSize& size) override;
  void GetMaximumSize(ObjectSize& size) override;
  void GetMinimumSize(ObjectSize& size) override;
  void ReadAttributes(AttributeMap& attributes) override;

  float borderWidth = 5.0f;
  ObjectRect rememberedRect;

 private:
  void ComputeSize(const ObjectRect& basis, float scale, ObjectSize& pair);
};

// One hundredth of the primary monitor's work-area height: the palettes' corner radius and
// shadow margin.
double monitor_height_percent();

}  // namespace Vantyr::Brisal::Framework
