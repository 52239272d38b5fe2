// The Win32 half of the "custom" element: two top-level popups laid exactly over each other. The
// frame window ("Brisal_CustomWindow") is layered with per-pixel alpha: its picture is a back
// buffer that the appearance type draws, and it takes the mouse for moving and resizing. The host
// window ("Brisal_CustomHost"), owned by the frame and clipped to the type's content region, is
// the element's window, so the children's controls live in it. While the palette is moved or
// resized the host hides and the frame shows a stretched snapshot of frame and content.
#pragma once

#include <cstdint>

#include "Framework/Win/SubclassHelper.h"
#include "Framework/Windows/CustomWindow.h"
#include "Framework/Windows/Win/CustomType.h"
#include "gdiplus.h"

namespace Vantyr::Brisal::Framework::Win {

class CustomWindow : public Framework::CustomWindow, public SubclassHelper {
 public:
  static constexpr wchar_t kFrameClass[] = L"Brisal_CustomWindow";
  static constexpr wchar_t kHostClass[] = L"Brisal_CustomHost";
  // The host window's background, the panel colour behind the controls.
  static constexpr COLORREF kHostBackground = RGB(217, 217, 217);

  explicit CustomWindow(IFrameworkObject* parent) : Framework::CustomWindow(parent) {}
  // The fades stop first, then the windows go, then the pictures, then the classes when this
  // was the last custom window.
  ~CustomWindow() override;

  // ---- Object ----
  void Bind() override;
  void Enable() override;
  void Disable() override;
  void SetPosition(int32_t new_x, int32_t new_y) override;
  int32_t GetDefaultWidth() override { return style == kStyleSizeToFit ? Object::GetDefaultWidth() : 300; }
  int32_t GetDefaultHeight() override { return style == kStyleSizeToFit ? Object::GetDefaultHeight() : 300; }

  // ---- The custom window ----
  void SetSizingCursor(HitZone zone) override;
  void DockToMainFrame() override;
  bool IsOnScreen() override;
  void Redraw() override { UpdateLayer(); }
  void ApplyAlpha() override;
  void ShowNativeWindows() override;
  void HideNativeWindows() override;

  // ---- Windows ----
  HWND GetHandle() override { return hostWindow_; }
  HWND GetControlHandle() override { return hostWindow_; }
  // The frame window's messages; never consumes one.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  // The type as a Win32 type, or null.
  Win::CustomType* GetCustomType() { return dynamic_cast<Win::CustomType*>(type); }
  // Draws the back buffer (or the snapshot) and hands it to the frame window.
  void UpdateLayer();
  // Clips the host window to the type's content region.
  void SetHostRegion();
  // The picture shown while the palette moves or is resized; hides the host window.
  void CaptureSnapshot();

  HWND FrameWindow() const { return frameWindow_; }
  HWND HostWindow() const { return hostWindow_; }
  bool HasSnapshot() const { return snapshot_ != nullptr; }
  // The number of live custom windows that registered the two classes.
  static int32_t RegisteredCount();

 private:
  friend LRESULT CALLBACK CustomHostWindowProc(HWND, UINT, WPARAM, LPARAM);
  bool MovesAllowed() const { return moveCount > 0 || resizeCount > 0; }
  void DropBackBuffer();
  BYTE ConstantAlpha() const;

  HWND frameWindow_ = nullptr;
  HWND hostWindow_ = nullptr;
  Gdiplus::Bitmap* backBuffer_ = nullptr;
  Gdiplus::Bitmap* snapshot_ = nullptr;
  Gdiplus::Graphics* backGraphics_ = nullptr;
  POINT lastCursor_{0, 0};
  ObjectRect snapshotSource_;
  int32_t registrationCount_ = 0;
};

LRESULT CALLBACK CustomHostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace Vantyr::Brisal::Framework::Win
