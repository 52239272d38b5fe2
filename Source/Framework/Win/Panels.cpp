#include "Framework/Win/Panels.h"

#include <cmath>

#include "app/graphics/gdiplus_bridge.h"
#include "app/graphics/screen_geometry.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdi.h"
#include "gdiplus.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

int32_t given(int32_t value) { return value == unset ? 0 : value; }

// A window of the system class straight in the parent's window at the element's place.
HWND create_panel_window(Object* element, const char* window_class, DWORD extended, DWORD style, bool at_origin) {
  HWND parent = parent_window_of(element);
  if (!parent) return nullptr;
  int32_t px = 0;
  int32_t py = 0;
  if (!at_origin) element->GetWindowPosition(px, py);
  return CreateWindowExA(extended, window_class, nullptr, style, px, py, given(element->width), given(element->height),
                         parent, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
}

IWinObject* windowed_parent(IFrameworkObject* element) {
  return element ? dynamic_cast<IWinObject*>(element->GetParent()) : nullptr;
}

}  // namespace

// ---- Container ----

HWND Container::GetHandle() {
  IWinObject* up = windowed_parent(this);
  return up ? up->GetHandle() : nullptr;
}

HWND Container::GetControlHandle() {
  IWinObject* up = windowed_parent(this);
  return up ? up->GetControlHandle() : nullptr;
}

// ---- Group ----

Group::~Group() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
}

void Group::Bind() {
  if (!window_)
    window_ = create_panel_window(this, "Static", WS_EX_CONTROLPARENT | WS_EX_TRANSPARENT,
                                  WS_CHILD | (IsShown() ? WS_VISIBLE : 0) | (border ? SS_ETCHEDFRAME : 0), false);
  Framework::Group::Bind();
}

void Group::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Group::SetBounds(new_x, new_y, new_width, new_height);
  place_element_windows(this, window_, nullptr, new_width != unset && new_height != unset);
}

void Group::GetClientBounds(ObjectRect& rect) {
  RECT client{0, 0, given(width), given(height)};
  if (window_) ::GetClientRect(window_, &client);
  if (border) {
    const float half = screen_label_height(get_screen_geometry()) / 2;
    client.left = static_cast<int32_t>(client.left + half);
    client.top = static_cast<int32_t>(client.top + half);
    client.right = static_cast<int32_t>(client.right - half);
    client.bottom = static_cast<int32_t>(client.bottom - half);
  }
  rect = ObjectRect{client.left, client.top, client.right - client.left, client.bottom - client.top};
}

void Group::Relayout() {
  Framework::Group::Relayout();
  SetBounds(x, y, width, height);
}

void Group::Show() {
  Framework::Group::Show();
  show_element_window(window_, true);
}

void Group::Hide() {
  Framework::Group::Hide();
  show_element_window(window_, false);
}

// ---- GroupBox ----

GroupBox::~GroupBox() {
  if (window_ && IsWindow(window_)) {
    // The drop registration ends without its release destroying the group box a second time:
    // the element tree owns the group box, not the references of the drop area.
    if (Target()) {
      AddRef();
      RevokeDragDrop(window_);
    }
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

void GroupBox::Bind() {
  if (!window_) {
    // At the origin: the panel reaches its place with the first SetBounds.
    window_ = create_panel_window(this, "Button", WS_EX_TRANSPARENT, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, true);
    if (window_) {
      Subclass(window_);
      if (!IsShown()) show_element_window(window_, false);
    }
  }
  Framework::GroupBox::Bind();
}

bool GroupBox::HandleMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    Gdiplus::Pen outline(Gdiplus::Color(255, GetRValue(kOutlineColor), GetGValue(kOutlineColor), GetBValue(kOutlineColor)),
                         1.0f);
    Gdiplus::SolidBrush fill(Gdiplus::Color(255, GetRValue(kFillColor), GetGValue(kFillColor), GetBValue(kFillColor)));
    if (Gdiplus::GraphicsPath* path = make_rounded_rect_path(0, 0, static_cast<float>(given(width) - 1),
                                                             static_cast<float>(given(height) - 1), kCornerRadius,
                                                             kCornerRadius)) {
      // The fill over the outline's inner half.
      graphics.DrawPath(&outline, path);
      graphics.FillPath(&fill, path);
      delete path;
    }
  }
  EndPaint(window, &paint);
  *result = 0;
  return true;
}

void GroupBox::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::GroupBox::SetBounds(new_x, new_y, new_width, new_height);
  place_element_windows(this, window_, nullptr, new_width != unset && new_height != unset);
}

void GroupBox::Show() {
  Framework::GroupBox::Show();
  show_element_window(window_, true);
}

void GroupBox::Hide() {
  Framework::GroupBox::Hide();
  show_element_window(window_, false);
}

bool GroupBox::GetBackgroundColor(COLORREF& color, int32_t state) {
  if (state != 0) return false;
  color = kFillColor;
  return true;
}

// ---- Divider ----

Divider::~Divider() {
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

void Divider::Bind() {
  if (!window_) {
    // A vertical divider only takes its room: its window is never shown.
    const bool visible = orientation == kHorizontal && IsShown();
    window_ = create_panel_window(this, "Static", WS_EX_TRANSPARENT, WS_CHILD | (visible ? WS_VISIBLE : 0), false);
    if (window_) Subclass(window_);
  }
  Framework::Divider::Bind();
}

bool Divider::HandleMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HPEN pen = CreatePen(PS_SOLID, 1, kLineColor);
  HGDIOBJ previous = SelectObject(dc, pen);
  const int32_t row = given(height) / 2;
  MoveToEx(dc, 0, row, nullptr);
  LineTo(dc, given(width), row);
  SelectObject(dc, previous);
  DeleteObject(pen);
  EndPaint(window, &paint);
  *result = 0;
  return true;
}

void Divider::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Divider::SetBounds(new_x, new_y, new_width, new_height);
  place_element_windows(this, window_, nullptr, new_width != unset && new_height != unset);
}

namespace {

ObjectCreator<Container> container_creator;
ObjectCreator<Group> group_creator;
ObjectCreator<GroupBox> group_box_creator;
ObjectCreator<Divider> divider_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory* factory = ItemFactory::Instance();
  factory->Register("container", &container_creator);
  factory->Register("group", &group_creator);
  factory->Register("groupbox", &group_box_creator);
  factory->Register("divider", &divider_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
