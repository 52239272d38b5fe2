// The Win32 palette window ("Brisal_PaletteWindow"): a tool window owned by the main frame, or,
// docked or marked "child", a child window of it that follows its width (docked at the top) or
// its height (docked at the left). It starts hidden and is disabled while a modal dialog runs.
#pragma once

#include "Framework/Controls/Palette.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class Palette : public Framework::Palette, public IWinObject {
 public:
  static constexpr wchar_t kWindowClass[] = L"Brisal_PaletteWindow";
  static constexpr int32_t kDefaultWidth = 48;
  static constexpr int32_t kDefaultHeight = 44;

  explicit Palette(IFrameworkObject* parent) : Framework::Palette(parent) {}
  ~Palette() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  void ReadAttributes(AttributeMap& attributes) override;
  void Bind() override;
  void Show() override;
  void Hide() override;
  void GetClientBounds(ObjectRect& rect) override;
  void Relayout() override;
  void HandleNotification(const std::string& name, const NotificationData& data) override;
  int32_t GetDefaultWidth() override { return kDefaultWidth; }
  int32_t GetDefaultHeight() override { return kDefaultHeight; }

 private:
  bool Attached() { return dock != 0 || isChild; }
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
