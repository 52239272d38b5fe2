#include "Framework/Win/Label.h"

#include "Framework/ItemFactory.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/WinElement.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

Label::~Label() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
}

void Label::Bind() {
  if (!window_) {
    if (HWND parent_window = parent_window_of(this)) {
      window_ = CreateWindowExW(0, L"Static", caption.c_str(), WS_CHILD | (IsShown() ? WS_VISIBLE : 0),
                                x == unset ? 0 : x, y == unset ? 0 : y, width == unset ? 0 : width,
                                height == unset ? 0 : height, parent_window, nullptr, TWIN_QZGlobals::ghInstance,
                                nullptr);
    }
  }
  Framework::Label::Bind();
}

void Label::SetCaption(const std::wstring& text) {
  Framework::Label::SetCaption(text);
  if (window_) SetWindowTextW(window_, caption.c_str());
}

void Label::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Label::SetBounds(new_x, new_y, new_width, new_height);
  if (window_ && x != unset && y != unset && width != unset && height != unset)
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::Show() {
  Framework::Label::Show();
  if (window_) ShowWindow(window_, SW_SHOW);
}

void Label::Hide() {
  Framework::Label::Hide();
  if (window_) ShowWindow(window_, SW_HIDE);
}

void Label::MeasureContent(ObjectSize& size) {
  if (!window_) {
    size = ObjectSize{0, 0};
    return;
  }
  const SIZE measured = MeasureWindowText(window_, caption);
  size = ObjectSize{measured.cx, measured.cy};
}

namespace {

ObjectCreator<Label> label_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("label", &label_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
