#include "Framework/Win/MaskedEdit.h"

#include "Framework/IDataFormatter.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

MaskedEdit::~MaskedEdit() {
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

void MaskedEdit::Bind() {
  if (!window_) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    const auto alignment = static_cast<uint32_t>(textAlignment);
    if (alignment & kAlignRight) style |= ES_RIGHT;
    if (alignment & kAlignHCenter) style |= ES_CENTER;
    if (readOnly) style |= ES_READONLY;
    int32_t px = 0;
    int32_t py = 0;
    GetWindowPosition(px, py);
    window_ = create_native_control(this, nullptr, nullptr, NativeControl{L"Edit", style, WS_EX_CLIENTEDGE, 0}, px, py);
    if (window_) {
      Subclass(window_);
      if (!IsShown()) show_element_window(window_, false);
    }
  }
  Framework::MaskedEdit::Bind();
}

bool MaskedEdit::HandleMessage(HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) {
        if (wparam == VK_UP)
          StepUp();
        else
          StepDown();
        *result = 0;
        return true;
      }
      return false;
    case WM_KILLFOCUS:
      Commit();
      return false;
    case WM_CHAR: {
      const auto character = static_cast<wchar_t>(wparam & 0xFFFF);
      if (character == L'\r') {
        Commit();
        return_focus_to_main_frame(false, inDialog_);
        return false;
      }
      if (character < 32) return false;
      if (auto* filter = dynamic_cast<IMaskedEditDataFilter*>(CurrentFormatter()); filter && !filter->IsCharAllowed(character)) {
        *result = 0;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void MaskedEdit::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::MaskedEdit::SetBounds(new_x, new_y, new_width, new_height);
  place_element_windows(this, window_, nullptr, new_width != unset && new_height != unset);
  // A clipped path follows the new width.
  if (IDataSource* source = GetSource()) SetText(Format(source, this));
}

void MaskedEdit::Show() {
  Framework::MaskedEdit::Show();
  show_element_window(window_, true);
}

void MaskedEdit::Hide() {
  Framework::MaskedEdit::Hide();
  show_element_window(window_, false);
}

void MaskedEdit::Enable() {
  Framework::MaskedEdit::Enable();
  if (window_) EnableWindow(window_, TRUE);
}

void MaskedEdit::Disable() {
  Framework::MaskedEdit::Disable();
  if (window_) EnableWindow(window_, FALSE);
}

void MaskedEdit::SetText(const std::wstring& text) {
  if (window_) SetWindowTextW(window_, text.c_str());
}

std::wstring MaskedEdit::GetText() {
  if (!window_) return {};
  wchar_t text[kLongestText + 1] = {};
  GetWindowTextW(window_, text, static_cast<int>(kLongestText + 1));
  return text;
}

bool MaskedEdit::TextFits(const std::wstring& text) {
  if (text.empty()) return true;
  return MeasureText(window_, text).cx <= (width == unset ? 0 : width);
}

namespace {

ObjectCreator<MaskedEdit> masked_edit_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("masked-edit", &masked_edit_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
