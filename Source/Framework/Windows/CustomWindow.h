// The floating window element of the interface layouts ("custom"): a palette over the main frame
// that fades in and out, grows more opaque under the pointer, hides while a brush stroke passes
// underneath, moves and resizes by dragging (with an aspect rule), docks to an edge of the main
// frame and remembers its place between runs. Its look, sizes and fades come from an appearance
// type chosen by name; every native effect is left to the Win32 half, which owns the windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "Framework/Object.h"
#include "Framework/Win/InterfaceTimers.h"
#include "Framework/Windows/ICustomType.h"

namespace Vantyr::Brisal::Framework {

class CustomWindow : public Object, public IMouseTrackedObject {
 public:
  // The one data object a window owns beside its type (its geometry memory).
  class ICustomWindowDataDisposable {
   public:
    virtual ~ICustomWindowDataDisposable() = default;
  };

  enum AspectMode : int32_t { kAspectNone = 0, kAspectSquare = 1, kAspectFixed = 2, kAspectFixedAuto = 3 };

  // Type names in byte order to their creators; made on first use and kept for the run.
  using TypeRegistry = std::map<std::string, ITypeCreator*>;
  static TypeRegistry& GetTypeRegistry();
  // Stores the creator under the name, replacing an earlier one; returns it.
  static ITypeCreator* RegisterType(const std::string& name, ITypeCreator* creator);
  // The creator registered under the name, or null (the name is then kept with no creator).
  static ITypeCreator* LookupType(const std::string& name);

  explicit CustomWindow(IFrameworkObject* parent);
  // Leaves the pointer tracker, writes the remembered geometry, then deletes the type.
  ~CustomWindow() override;

  // ---- Object ----
  void ApplyDefaultSize() override;
  void FinishLoad() override;
  void ReadAttributes(AttributeMap& attributes) override;
  void LayoutChildren() override;
  void Show() override;
  void Hide() override;
  void SetPosition(int32_t new_x, int32_t new_y) override;
  void GetClientBounds(ObjectRect& rect) override;
  void SetMinimumAlpha(float value) override;
  void ApplyDock() override {}
  void HandleNotification(const std::string& name, const NotificationData& data) override;
  int32_t GetHorizontalSpacing() override;

  // ---- The window's own operations ----
  virtual ICustomType* GetType() { return type; }
  virtual void SetSizingCursor(HitZone zone) = 0;
  virtual void RefreshLayout();
  // Places a docked window along the main frame: the Win32 half's work.
  virtual void DockToMainFrame() {}
  // Shown and loaded; the Win32 half adds that its window is really on the screen.
  virtual bool IsOnScreen() { return shown && ready; }
  virtual void OnMouseHover(int32_t px, int32_t py);
  virtual void OnMouseMoveBy(int32_t px, int32_t py, int32_t dx, int32_t dy);
  virtual void OnMouseDrag(int32_t px, int32_t py);
  virtual void OnMouseDown(int32_t px, int32_t py);
  virtual void OnMouseUp(int32_t px, int32_t py);
  virtual void ResetHitZone() { lastHitZone = kHitOutside; }
  virtual void Redraw() = 0;
  // Applies the opacity to the native windows; fade steps call it from a worker thread.
  virtual void ApplyAlpha() = 0;
  virtual void SetAlpha(float value, bool apply);
  virtual void GetContentRect(ObjectRect& rect);
  virtual int32_t GetWidth() { return contentWidth; }
  virtual int32_t GetHeight() { return contentHeight; }
  virtual void SetSize(int32_t new_width, int32_t new_height);
  virtual void ShowNativeWindows() = 0;
  virtual void HideNativeWindows() = 0;

  // Hands the content rectangle on the screen to the pointer tracker.
  void UpdateTrackedArea();
  // The type's shape rebuilt, then a repaint.
  void RebuildShape();
  void ComputeAutoAspectRatio();
  // Ends the type's fades and countdowns for good; the Win32 half calls it before its windows go,
  // so no worker step reaches a window being destroyed.
  void StopAnimations();
  // Hides the window through its bound visibility source, or directly without one.
  void CloseWindow();
  float GetAlpha() const { return alpha.load(); }

  // ---- Pointer tracking ----
  bool IsShown() override { return shown; }
  bool IsMouseInside() override;
  void OnPressedOver() override;
  void OnPressReleased() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
  HitZone lastHitZone = kHitOutside;
  ICustomWindowDataDisposable* properties = nullptr;
  std::string guid;
  bool ready = false;
  ICustomType* type = nullptr;
  // Written by fade steps on a worker thread while the interface thread reads it.
  std::atomic<float> alpha{1.0f};
  int32_t aspectMode = kAspectNone;
  float defaultAspectRatio = 1.0f;
  double sizeRatio = 1.0;
  int32_t moveCount = 0;
  int32_t resizeCount = 0;

 protected:
  bool tracked_ = false;
};

// The main frame's client rectangle (empty before it exists).
ObjectRect main_frame_client_rect();

}  // namespace Vantyr::Brisal::Framework
