// The Win32 radio button: a native auto radio button (control 0) alone in its host window, so the
// system groups nothing; the shared source does the grouping.
#pragma once

#include "Framework/Controls/RadioButton.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class RadioButton : public Framework::RadioButton, public IWinObject, public IHostedControl {
 public:
  explicit RadioButton(IFrameworkObject* parent) : Framework::RadioButton(parent) {}
  ~RadioButton() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return window_; }
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  void GetPreferredSize(ObjectSize& size) override;
  void SetChecked(bool checked) override;
  bool IsChecked() override;

 private:
  ControlHost host_;
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
