#include "Framework/Win/Button.h"

#include "Framework/Win/WinElement.h"
#include "QZPlatform.h"
#include "tbx_theme.h"

namespace Vantyr::Brisal::Framework::Win {

Button::~Button() {
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

DWORD Button::ButtonStyle() const { return BS_PUSHBUTTON | (defaultPushed ? BS_DEFPUSHBUTTON : 0); }

void Button::Bind() {
  if (!window_) {
    if (HWND parent_window = parent_window_of(this)) {
      window_ = CreateWindowExW(0, L"Button", caption.c_str(), WS_CHILD | (IsShown() ? WS_VISIBLE : 0) | ButtonStyle(),
                                x == unset ? 0 : x, y == unset ? 0 : y, width == unset ? 0 : width,
                                height == unset ? 0 : height, parent_window, nullptr, TWIN_QZGlobals::ghInstance,
                                nullptr);
      if (window_) Subclass(window_);
    }
  }
  Framework::Button::Bind();
}

bool Button::HandleMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
  // The system button tells its parent; the element hears the click itself as well.
  if (message == WM_LBUTTONUP && IsEnabled()) Click();
  return false;
}

void Button::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Button::SetBounds(new_x, new_y, new_width, new_height);
  if (window_ && x != unset && y != unset && width != unset && height != unset)
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Button::SetCaption(const std::wstring& text) {
  Framework::Button::SetCaption(text);
  if (window_) SetWindowTextW(window_, caption.c_str());
}

void Button::Show() {
  Framework::Button::Show();
  if (window_) ShowWindow(window_, SW_SHOW);
}

void Button::Hide() {
  Framework::Button::Hide();
  if (window_) ShowWindow(window_, SW_HIDE);
}

namespace W2K {

// The classic look: the same push button, drawn flat of visual styles.
DWORD Button::ButtonStyle() const { return Win::Button::ButtonStyle() | BS_FLAT; }

}  // namespace W2K

}  // namespace Vantyr::Brisal::Framework::Win

Vantyr::Brisal::Framework::IFrameworkObject* ButtonCreator::Create(Vantyr::Brisal::Framework::IFrameworkObject* parent) {
  using namespace Vantyr::Brisal::Framework;
  try {
    if (VyrIsThemeActive()) return new (std::nothrow) Win::Button(parent);
    return new (std::nothrow) Win::W2K::Button(parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

ButtonCreator button_creator;

[[maybe_unused]] const bool registered = [] {
  Vantyr::Brisal::Framework::ItemFactory::Instance()->Register("button", &button_creator);
  return true;
}();

}  // namespace
