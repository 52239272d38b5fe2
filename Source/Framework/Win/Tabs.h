// The "tabs" element on Win32: picture tabs, one per brush category of the brush library,
// showing and changing the current category through the library's category selector. A tab
// control inside a control host, filled once when the element is bound.
#pragma once

#include "Framework/Controls/Tabs.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/IWinObject.h"
#include "image_list.h"

namespace Vantyr::Brisal::Framework::Win {

class Tabs : public Framework::Tabs, public IHostedControl, public IWinObject {
 public:
  // The picture size when the first category has none to give.
  static constexpr int32_t kDefaultImageSide = 30;
  static constexpr int32_t kMinTabWidth = 10;
  static constexpr int32_t kPaddingX = 2;
  static constexpr int32_t kPaddingY = 4;
  static constexpr UINT kTooltipDelay = 300;

  explicit Tabs(IFrameworkObject* parent) : Framework::Tabs(parent) {}
  ~Tabs() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return tabs_; }
  void Bind() override;
  void SelectTab(int16_t index) override;
  // Tooltip texts from the category names; a changed selection goes to the category selector.
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void Fill();

  HWND tabs_ = nullptr;
  HIMAGELIST images_ = nullptr;
  ControlHost host_;
};

}  // namespace Vantyr::Brisal::Framework::Win
