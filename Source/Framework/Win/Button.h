// The Win32 "button" elements: a system "Button" window (control 99) inside a host window. A
// caption without a picture is a native push button; everything else is owner-drawn, with the
// visual-styles face (Win::Button) or, without visual styles, as native icon buttons and push-like
// check boxes (Win::W2K::Button). Mouse messages drive the core's visual states, the host's click
// notification its click; the hold timer repeats while the button is held.
#pragma once

#include <memory>

#include "Framework/Controls/Button.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/SubclassHelper.h"

namespace Gdiplus {
class Region;
}

namespace Vantyr::Brisal::Framework::Win {

class Button : public Framework::Button, public IHostedControl, public SubclassHelper {
 public:
  static constexpr int32_t kControlId = 99;
  static constexpr UINT_PTR kHoldTimerId = 1234;
  static constexpr UINT kDestroyMessage = WM_USER + 1;
  static constexpr int32_t kDragThreshold = 5;
  static constexpr int32_t kToolboxWidth = 48;
  static constexpr int32_t kToolboxHeight = 34;
  static constexpr int32_t kListItemCornerRadius = 5;

  explicit Button(IFrameworkObject* parent);
  ~Button() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void Show() override;
  void Hide() override;
  void Disable() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Relayout() override;
  void Invalidate() override;
  int32_t GetNormalWidth() override;
  int32_t GetSmallWidth() override;
  int32_t GetToolboxWidth() override { return kToolboxWidth; }
  int32_t GetNormalHeight() override;
  int32_t GetToolboxHeight() override { return kToolboxHeight; }
  void GetPreferredSize(ObjectSize& size) override;
  bool HasContent() override { return true; }

  void StartHoldTimer() override;
  void StopHoldTimer() override;
  void Redraw() override { Invalidate(); }
  // The picture's middle at the button's size with rounded corners; null when it is smaller.
  NativePicture* FitImage(const NativePicture* picture) override;
  void RebuildRenderedImages() override;
  void DispatchInput(int32_t kind) override;
  void RepaintNow() override;
  void DestroyLater() override;

  virtual DWORD GetWindowStyle();
  virtual void DrawCaption(HDC dc);
  // The theme's push-button size, asked once and shared by every push button.
  virtual SIZE GetThemeButtonSize();
  void DrawThemed(HDC dc);
  void DrawIconic(HDC dc);

  bool HoldTimerRunning() const { return holdTimer_ != 0; }
  // Whether a point of the button window lies on its badge's picture.
  bool InBadge(POINT client);
  static POINT PressPoint();

 protected:
  // Draws the picture where PlaceImage puts it for the code (graphics is a Gdiplus::Graphics).
  void DrawPicture(void* graphics, const NativePicture* picture, int32_t code, int32_t margin);
  // The themed button draws its badge and hands it the input on it; the classic one does neither.
  virtual bool ShowsBadge() const { return true; }
  HWND window_ = nullptr;

 private:
  void ApplyRegion();
  ControlHost host_;
  DialogMembership inDialog_;
  bool pressed_ = false;
  // The shape last given to the button window (a circle in a ring, rounded for a list item);
  // empty until then.
  std::unique_ptr<Gdiplus::Region> windowRegion_;
  UINT_PTR holdTimer_ = 0;
  int32_t regionSide_ = unset;
};

namespace W2K {

class Button : public Win::Button {
 public:
  static constexpr int32_t kNormalHeight = 30;

  explicit Button(IFrameworkObject* parent) : Win::Button(parent) {}
  ~Button() override;

  void Bind() override;
  void Invalidate() override;
  int32_t GetNormalHeight() override { return kNormalHeight; }
  DWORD GetWindowStyle() override;
  void DrawCaption(HDC dc) override;

 protected:
  bool ShowsBadge() const override { return false; }

 private:
  HICON icon_ = nullptr;
};

}  // namespace W2K

}  // namespace Vantyr::Brisal::Framework::Win

// The creator of "button": asks at every creation whether visual styles are active.
class ButtonCreator : public Vantyr::Brisal::Framework::IObjectCreator {
 public:
  Vantyr::Brisal::Framework::IFrameworkObject* Create(Vantyr::Brisal::Framework::IFrameworkObject* parent) override;
};
