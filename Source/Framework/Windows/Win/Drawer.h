// The "drawer" element on Win32: two child windows of the main frame window. The body holds the
// drawer's elements; a region cuts it to a rectangle rounded on the right with an 8-pixel margin,
// and sliding moves the window left while moving the region's left edge right by as much, so the
// visible body keeps its left edge at the element's x. The layered shadow window below it draws
// the drop shadow and the body's shape; it is hidden while the body slides. While open, a
// 100 ms timer closes the drawer (through its bound source) once the keyboard focus leaves it.
#pragma once

#include <cstdint>

#include "Framework/Win/SubclassHelper.h"
#include "Framework/Windows/Drawer.h"

namespace Gdiplus {
class Bitmap;
}

namespace Vantyr::Brisal::Framework::Win {

class Drawer : public Framework::Drawer, public SubclassHelper {
 public:
  static constexpr char kWindowClass[] = "Brisal_DrawerWindow";
  static constexpr int32_t kShadowCornerSize = 16;
  static constexpr int32_t kBodyCornerDiameter = 34;
  // The body's margin at the top, the bottom and the right, where the shadow shows.
  static constexpr int32_t kBodyMargin = 8;
  static constexpr UINT_PTR kFocusTimer = 1;
  static constexpr UINT kFocusTimerPeriod = 100;

  explicit Drawer(IFrameworkObject* parent) : Framework::Drawer(parent) {}
  // Both windows, the shadow picture, and the window class once no drawer is bound.
  ~Drawer() override;

  HWND GetHandle() override { return drawerWindow_; }
  HWND GetControlHandle() override { return drawerWindow_; }
  // Registers the class, loads "drawer-shadow.png", makes the body closed and the shadow, opens a
  // drawer whose "state" was "open", subclasses the body, then binds the element's source.
  void Bind() override;
  // The layout, the parent's y added, then the windows' sizes, region and shadow for the state.
  void Relayout() override;
  // "main-frame-resize" closes; "show-modal" and "close-modal" disable and enable both windows.
  void HandleNotification(const std::string& name, const NotificationData& data) override;
  void Open() override;
  void Close() override;
  // Both windows go with the palettes: an open drawer shuts through its source first, so that
  // it comes back as the shut strip.
  void Show() override;
  void Hide() override;
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  // The shadow's picture at a size: the corner and edge tiles of the shadow image along the
  // right, top and bottom and the body's shape in the button-face colour. The caller owns it.
  Gdiplus::Bitmap* BuildShadowBitmap(int32_t w, int32_t h);
  // The button-face fill and the six grey columns at the visible left edge.
  void PaintBody(HDC dc);

  HWND ShadowWindow() const { return shadowWindow_; }
  bool FocusPending() const { return focusPending_; }
  int32_t Travel() const { return (width == unset ? 0 : width) - closedWidth; }

 private:
  // The body's region for a left offset (0 open, the travel closed), applied with redrawing.
  void ApplyRegion(int32_t offset);
  // The shadow window's picture, from its own place and size.
  void UpdateShadow();

  HWND drawerWindow_ = nullptr;
  HWND shadowWindow_ = nullptr;
  Gdiplus::Bitmap* shadowImage_ = nullptr;
  bool focusPending_ = false;
};

}  // namespace Vantyr::Brisal::Framework::Win
