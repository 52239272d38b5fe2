/*
 * Shows child elements in a pop-up window that hides when the focus moves from it to a window
 * outside. Bind creates the window once and subclasses it, so that its messages reach
 * HandleMessage, which paints the frame and watches the focus. Show has to take the focus for that
 * watch to work, and SetBounds places the window on the screen through ScreenPoint.
 */
#include "Framework/Win/Flyout.h"

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdi.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

Flyout::~Flyout() {
  // The members first, while the pop-up their windows live in still exists.
  for (IFrameworkObject* child : children) delete child;
  children.clear();
  if (popup_ && IsWindow(popup_)) {
    Unsubclass(popup_);
    DestroyWindow(popup_);
  }
  popup_ = nullptr;
}

POINT Flyout::ScreenPoint(int32_t px, int32_t py) {
  // An unset coordinate counts as 0; with no owner the point is used as a screen position
  // unchanged.
  POINT at{px == unset ? 0 : px, py == unset ? 0 : py};
  if (owner_) ClientToScreen(owner_, &at);
  return at;
}

void Flyout::Bind() {
  if (!popup_) {
    owner_ = parent_window_of(this);
    const POINT at = ScreenPoint(x, y);
    popup_ = CreateWindowExW(0, L"Static", nullptr, WS_POPUP, at.x, at.y, flyoutWidth, flyoutHeight, owner_, nullptr,
                             TWIN_QZGlobals::ghInstance, nullptr);
    if (popup_) Subclass(popup_);
  }
  Framework::Flyout::Bind();
}

bool Flyout::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  if (message == WM_KILLFOCUS) {
    if (auto gaining = reinterpret_cast<HWND>(wparam)) {
      // Two levels are checked: the text box inside a combo box has the pop-up as its grandparent
      // and keeps it open. A null wparam, with no window named as gaining the focus, hides
      // nothing.
      HWND up = ::GetParent(gaining);
      HWND up_again = up ? ::GetParent(up) : nullptr;
      if (up != window && up_again != window) Hide();
    }
    return false;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, kFrameColor);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Rectangle(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom);
  // The old objects go back first, as a brush or pen must not be deleted while selected.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
  EndPaint(window, &paint);
  *result = 0;
  return true;
}

void Flyout::Show() {
  Framework::Flyout::Show();
  if (popup_) {
    ShowWindow(popup_, SW_SHOW);
    SetFocus(popup_);
  }
}

void Flyout::Hide() {
  Framework::Flyout::Hide();
  if (popup_) ShowWindow(popup_, SW_HIDE);
}

void Flyout::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Flyout::SetBounds(new_x, new_y, new_width, new_height);
  if (!popup_) return;
  int32_t offset = 0;
  if (visibleButton) {
    ObjectRect button;
    visibleButton->GetBounds(button);
    // Centres the pop-up on a button whose top is at y: heights 20 and 100 give -40, so y 50
    // becomes 10.
    if (button.height != unset) offset = (button.height - flyoutHeight) / 2;
  }
  // An unset y gets no offset, or ScreenPoint would no longer recognise it.
  const POINT at = ScreenPoint(x, y == unset ? unset : y + offset);
  MoveWindow(popup_, at.x, at.y, flyoutWidth, flyoutHeight, TRUE);
}

namespace {

ObjectCreator<Flyout> flyout_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("flyout", &flyout_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
