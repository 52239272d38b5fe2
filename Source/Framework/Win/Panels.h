// The Win32 forms of the grouping elements: the windowless container that hands its children to
// its parent's window, the group's transparent window (with an etched frame for "border"), the
// group box's rounded panel and the divider's rule.
#pragma once

#include "Framework/Controls/Container.h"
#include "Framework/Controls/Divider.h"
#include "Framework/Controls/Group.h"
#include "Framework/Controls/GroupBox.h"
#include "Framework/DragDrop/Win/DragArea.h"
#include "Framework/IDrawingTraits.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class Container : public Framework::Container, public IWinObject {
 public:
  static constexpr float kIndentFraction = 0.01f;
  static constexpr float kSpacingFraction = 0.002f;

  explicit Container(IFrameworkObject* parent) : Framework::Container(parent) {}

  virtual float GetIndentFactor() { return kIndentFraction; }
  virtual float GetSpacingFactor() { return kSpacingFraction; }
  float GetDefaultIndentFraction() override { return GetIndentFactor(); }
  float GetDefaultSpacingFraction() override { return GetSpacingFactor(); }
  // Its parent's windows: the children's go there.
  HWND GetHandle() override;
  HWND GetControlHandle() override;
};

class Group : public Framework::Group, public IWinObject {
 public:
  explicit Group(IFrameworkObject* parent) : Framework::Group(parent) {}
  ~Group() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // The window's client area, inside the frame by half a label height when there is a border.
  void GetClientBounds(ObjectRect& rect) override;
  void Relayout() override;
  void Show() override;
  void Hide() override;

 private:
  HWND window_ = nullptr;
};

// A drop area as well: once its user sets a drop target, drags over the panel go to that target.
class GroupBox : public Framework::GroupBox, public SubclassHelper, public DragDrop::Win::DragArea, public IDrawingTraits {
 public:
  static constexpr COLORREF kFillColor = 0x00F2F2F2;
  static constexpr COLORREF kOutlineColor = 0x00BEBEBE;
  static constexpr float kCornerRadius = 7.0f;

  // The elements on the panel take its fill as their background.
  explicit GroupBox(IFrameworkObject* parent) : Framework::GroupBox(parent), DragDrop::Win::DragArea(this) {
    drawingTraits = this;
  }
  ~GroupBox() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  // Paints the panel.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Hide() override;
  // The panel's fill for state 0; nothing for any other.
  bool GetBackgroundColor(COLORREF& color, int32_t state) override;

 private:
  HWND window_ = nullptr;
};

class Divider : public Framework::Divider, public SubclassHelper {
 public:
  static constexpr COLORREF kLineColor = 0x00CCCCCC;

  explicit Divider(IFrameworkObject* parent) : Framework::Divider(parent) {}
  ~Divider() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  // Paints the rule across the middle.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t GetNormalWidth() override { return orientation == kHorizontal ? 27 : 4; }
  int32_t GetNormalHeight() override { return orientation == kHorizontal ? 11 : 42; }

 private:
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
