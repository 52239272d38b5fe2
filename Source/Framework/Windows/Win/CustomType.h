// The Win32 layer of the appearance types: each draws its window's picture with GDI+ and gives
// the region that the content (the host window with the children's controls) is clipped to.
#pragma once

#include "Framework/Windows/CustomType.h"
#include "gdiplus.h"

namespace Vantyr::Brisal::Framework::Win {

class CustomType : public CustomTypeWithAnimation {
 public:
  using CustomTypeWithAnimation::CustomTypeWithAnimation;
  virtual void Draw(Gdiplus::Graphics* graphics) = 0;
  virtual Gdiplus::Region* GetRegion() = 0;
};

}  // namespace Vantyr::Brisal::Framework::Win
