/*
 * Keeps a native radio button in step with its element: Bind creates it once inside the host
 * window, and position, visibility and enabling are then passed on to the windows. A WM_COMMAND
 * reaching the host turns into Select, while the checked state lives in the native button alone.
 * Before Bind there is thus no state to hold: SetChecked does nothing and IsChecked answers false.
 */
#include "Framework/Win/RadioButton.h"

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

RadioButton::~RadioButton() {
  // The button goes before host_, a member destroyed after this body; IsWindow covers a button the
  // system already destroyed along with its parent.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
}

void RadioButton::Bind() {
  if (!window_)
    window_ = create_native_control(this, &host_, this,
                                    NativeControl{L"Button", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0}, x, y);
  // The button is created with WS_VISIBLE, so an element already hidden when bound is hidden
  // through its host.
  if (window_ && !IsShown()) show_element_window(GetHandle(), false);
  Object::Bind();
}

bool RadioButton::HandleHostMessage(UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message == WM_COMMAND) Select();
  return false;
}

void RadioButton::SetChecked(bool checked) {
  if (window_) SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool RadioButton::IsChecked() { return window_ && SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::RadioButton::SetBounds(new_x, new_y, new_width, new_height);
  // One unset dimension is enough for the size to count as not given.
  place_element_windows(this, GetHandle(), window_, new_width != unset && new_height != unset);
}

// The windows follow the element's flags, as every other control's do.
void RadioButton::Show() {
  Framework::RadioButton::Show();
  show_element_window(GetHandle(), true);
}

void RadioButton::Hide() {
  Framework::RadioButton::Hide();
  show_element_window(GetHandle(), false);
}

void RadioButton::Enable() {
  Framework::RadioButton::Enable();
  if (window_) EnableWindow(window_, TRUE);
}

void RadioButton::Disable() {
  Framework::RadioButton::Disable();
  if (window_) EnableWindow(window_, FALSE);
}

void RadioButton::GetPreferredSize(ObjectSize& size) {
  const SIZE text = MeasureText(window_, caption);
  size = ObjectSize{text.cx, text.cy};
}

namespace {

ObjectCreator<RadioButton> radio_button_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("radio", &radio_button_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
