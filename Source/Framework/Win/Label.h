// The Win32 label: a system "Static" window in the nearest windowed ancestor showing the
// label's text.
#pragma once

#include "Framework/Controls/Label.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class Label : public Framework::Label, public IWinObject {
 public:
  explicit Label(IFrameworkObject* parent) : Framework::Label(parent) {}
  ~Label() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  // Makes the window, then binds as every label does.
  void Bind() override;
  void SetCaption(const std::wstring& text) override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Hide() override;
  // The caption's size in the window's font.
  void MeasureContent(ObjectSize& size) override;

 private:
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
