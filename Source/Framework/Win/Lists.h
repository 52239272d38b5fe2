// The Win32 lists: the drop-down "ComboBox" (control 88) with a caption label above it, and the
// "ListBox" (control 88), each in a host window that hears their selections. Separator entries
// ("-") are left out of the native lists and their indices counted around them.
#pragma once

#include "Framework/Controls/ComboBox.h"
#include "Framework/Controls/ListBox.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class ComboBox : public Framework::ComboBox, public IHostedControl, public SubclassHelper {
 public:
  static constexpr int32_t kControlId = 88;
  static constexpr int32_t kCaptionHeight = 14;
  static constexpr int32_t kNormalWidth = 150;
  static constexpr int32_t kSmallWidth = 70;
  static constexpr int32_t kHeight = 35;

  explicit ComboBox(IFrameworkObject* parent) : Framework::ComboBox(parent), inDialog_(this) {}
  ~ComboBox() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void Enable() override;
  void Disable() override;
  void Show() override;
  void Hide() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // A list of the platform's own height is centred in the offered room.
  bool FitBounds(ObjectRect& cell) override;
  int32_t GetNormalWidth() override { return kNormalWidth; }
  int32_t GetSmallWidth() override { return kSmallWidth; }
  int32_t GetNormalHeight() override { return kHeight; }

  void GetListRect(ObjectRect& rect) override;
  void GetCaptionRect(ObjectRect& rect) override;
  void ReloadEntries() override;
  void SetSelectedIndex(int16_t index) override;
  int16_t GetSelectedIndex() override;

 private:
  // The list's width and the height its open list may take (down to the main frame's bottom).
  SIZE DropDownSize();
  ControlHost host_;
  DialogMembership inDialog_;
  HWND window_ = nullptr;
  HFONT ownFont_ = nullptr;
};

class ListBox : public Framework::ListBox, public IHostedControl, public SubclassHelper {
 public:
  static constexpr int32_t kControlId = 88;
  static constexpr int32_t kNormalWidth = 150;
  static constexpr int32_t kSmallWidth = 70;
  static constexpr int32_t kHeight = 150;

  explicit ListBox(IFrameworkObject* parent) : Framework::ListBox(parent) {}
  ~ListBox() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void Enable() override;
  void Disable() override;
  void Show() override;
  void Hide() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t GetNormalWidth() override { return kNormalWidth; }
  int32_t GetSmallWidth() override { return kSmallWidth; }
  int32_t GetNormalHeight() override { return kHeight; }

  void RebuildItems() override;
  void SetSelection(int16_t index) override;
  int16_t GetSelection() override;

 private:
  ControlHost host_;
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
