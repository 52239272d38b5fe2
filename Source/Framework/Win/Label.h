// The Win32 label: inside a dialog a plain system "Static" control that the system draws; anywhere
// else an owner-drawn "Static" control in a host window, painted here with anti-aliased text over
// the label's background colour.
#pragma once

#include "Framework/Controls/Label.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class Label : public Framework::Label, public IHostedControl, public SubclassHelper {
 public:
  explicit Label(IFrameworkObject* parent);
  ~Label() override;

  // The host window outside dialogs, the label window inside them.
  HWND GetHandle() override { return host_.GetHandle() ? host_.GetHandle() : window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
  // Paints the owner-drawn label.
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  // Makes the window, then binds as every label does.
  void Bind() override;
  void Enable() override;
  void Disable() override;
  void Show() override;
  void Hide() override;
  void SetCaption(const std::wstring& text) override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // The caption's size in the window's font.
  void GetPreferredSize(ObjectSize& size) override;
  void SetFontHeightAndStyle(int32_t font_height, uint32_t alignment) override;
  void SetDisabledOpacity(float opacity) override { disabledOpacity = opacity; }

  COLORREF backgroundColor;
  COLORREF textColor;

 private:
  void Paint(HDC dc, int32_t w, int32_t h);
  ControlHost host_;
  DialogMembership inDialog_;
  HWND window_ = nullptr;
  HFONT ownFont_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
