// The Win32 flyout: a hidden borderless pop-up owned by the parent's window, holding the group's
// buttons. It opens centred on the visible button, takes the focus, and closes when the focus
// goes to a window outside it.
#pragma once

#include "Framework/Controls/Flyout.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class Flyout : public Framework::Flyout, public SubclassHelper {
 public:
  static constexpr COLORREF kFrameColor = 0x00B8B8B8;

  explicit Flyout(IFrameworkObject* parent) : Framework::Flyout(parent) {}
  ~Flyout() override;

  HWND GetHandle() override { return popup_; }
  HWND GetControlHandle() override { return popup_; }
  // Closes on the loss of the focus to an outside window; paints the frame.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void Bind() override;
  void Show() override;
  void Hide() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;

 private:
  POINT ScreenPoint(int32_t px, int32_t py);
  HWND owner_ = nullptr;
  HWND popup_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
