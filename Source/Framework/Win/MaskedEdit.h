// The Win32 text field: a system "Edit" window straight in the parent's window. Typed characters
// pass the formatter's filter, Up and Down step a numeric value, Enter and the loss of the focus
// commit the text.
#pragma once

#include "Framework/Controls/MaskedEdit.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class MaskedEdit : public Framework::MaskedEdit, public SubclassHelper {
 public:
  static constexpr int32_t kDefaultWidth = 60;
  static constexpr int32_t kDefaultHeight = 21;
  static constexpr size_t kLongestText = 1023;

  explicit MaskedEdit(IFrameworkObject* parent) : Framework::MaskedEdit(parent), inDialog_(this) {}
  ~MaskedEdit() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  int32_t GetNormalWidth() override { return kDefaultWidth; }
  int32_t GetNormalHeight() override { return kDefaultHeight; }
  void SetText(const std::wstring& text) override;
  std::wstring GetText() override;
  bool TextFits(const std::wstring& text) override;

 private:
  DialogMembership inDialog_;
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
