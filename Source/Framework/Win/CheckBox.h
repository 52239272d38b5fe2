// The Win32 check box: a native auto check box (control 1) in a host window. The host's click
// notification writes the opposite of the bound boolean; the mark follows the source.
#pragma once

#include "Framework/Controls/CheckBox.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class CheckBox : public Framework::CheckBox, public IWinObject, public IHostedControl {
 public:
  static constexpr int32_t kControlId = 1;
  static constexpr int32_t kMarkMargin = 20;

  explicit CheckBox(IFrameworkObject* parent) : Framework::CheckBox(parent) {}
  ~CheckBox() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return window_; }
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Hide() override;
  void GetPreferredSize(ObjectSize& size) override;
  void OnEnabledSourceChanged(IDataSource* source) override;
  void DataChanged(IDataSource* source) override;

 private:
  ControlHost host_;
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
