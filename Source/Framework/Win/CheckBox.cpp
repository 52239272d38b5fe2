#include "Framework/Win/CheckBox.h"

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "tbx_theme.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr int kCheckBoxPart = 3;
constexpr int kCheckedNormalState = 5;

}  // namespace

CheckBox::~CheckBox() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
}

void CheckBox::Bind() {
  if (!window_)
    window_ = create_native_control(this, &host_, this,
                                    NativeControl{L"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, WS_EX_TRANSPARENT,
                                                  kControlId},
                                    x, y);
  if (window_ && !IsShown()) show_element_window(GetHandle(), false);
  Object::Bind();
}

bool CheckBox::HandleHostMessage(UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  if (message == WM_COMMAND && LOWORD(wparam) == kControlId) Toggle();
  return false;
}

void CheckBox::DataChanged(IDataSource* source) {
  auto* flag = dynamic_cast<DataSource<bool>*>(source);
  if (flag && window_) SendMessageW(window_, BM_SETCHECK, flag->GetValue() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::CheckBox::SetBounds(new_x, new_y, new_width, new_height);
  place_element_windows(this, GetHandle(), window_, new_width != unset && new_height != unset);
}

void CheckBox::Show() {
  Framework::CheckBox::Show();
  show_element_window(GetHandle(), true);
}

void CheckBox::Hide() {
  Framework::CheckBox::Hide();
  show_element_window(GetHandle(), false);
}

void CheckBox::OnEnabledSourceChanged(IDataSource* source) {
  Framework::CheckBox::OnEnabledSourceChanged(source);
  if (window_) EnableWindow(window_, IsEnabled());
}

void CheckBox::GetPreferredSize(ObjectSize& size) {
  int32_t margin = kMarkMargin;
  if (VyrIsThemeActive() && window_) {
    if (TbxThemeData theme = VyrOpenThemeData(window_, L"Button")) {
      if (HDC dc = GetDC(window_)) {
        SIZE mark{0, 0};
        if (VyrGetThemePartSize(theme, dc, kCheckBoxPart, kCheckedNormalState, nullptr, 1, &mark) == S_OK)
          margin = mark.cx + 2 * GetSystemMetrics(SM_CXEDGE);
        ReleaseDC(window_, dc);
      }
      VyrCloseThemeData(theme);
    }
  }
  const SIZE text = MeasureText(window_, caption);
  size = ObjectSize{text.cx + margin, text.cy};
}

namespace {

ObjectCreator<CheckBox> check_box_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("checkbox", &check_box_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
