#include "Framework/Win/Palette.h"

#include "Framework/ItemFactory.h"
#include "Framework/SharedNames.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constinit bool g_class_registered = false;

}  // namespace

Palette::~Palette() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  if (g_class_registered) {
    // Fails while other palettes' windows remain; the next palette registers it again.
    UnregisterClassW(kWindowClass, TWIN_QZGlobals::ghInstance);
    g_class_registered = false;
  }
}

void Palette::ReadAttributes(AttributeMap& attributes) {
  Framework::Palette::ReadAttributes(attributes);
  if (dock == kDockLeft && padLeft <= 0) padLeft = 1;
}

void Palette::Bind() {
  if (!window_) {
    if (!g_class_registered) {
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof window_class;
      window_class.lpfnWndProc = DefWindowProcA;
      window_class.hInstance = TWIN_QZGlobals::ghInstance;
      window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
      window_class.lpszClassName = kWindowClass;
      RegisterClassExW(&window_class);
      g_class_registered = true;
    }
    const bool attached = Attached();
    Object::Relayout();
    window_ = CreateWindowExW(attached ? WS_EX_WINDOWEDGE : WS_EX_TOOLWINDOW, kWindowClass, caption.c_str(),
                              attached ? WS_POPUP : WS_OVERLAPPEDWINDOW, x == unset ? 0 : x, y == unset ? 0 : y,
                              width == unset ? 0 : width, height == unset ? 0 : height, TWIN_QZGlobals::ghMainFrame,
                              nullptr, TWIN_QZGlobals::ghInstance, nullptr);
    if (window_ && attached) {
      const LONG style = GetWindowLongW(window_, GWL_STYLE);
      SetWindowLongW(window_, GWL_STYLE, (style & ~static_cast<LONG>(WS_POPUP)) | static_cast<LONG>(WS_CHILD));
      ::SetParent(window_, GetWindow(window_, GW_OWNER));
    }
  }
  Framework::Palette::Bind();
}

void Palette::Show() {
  Framework::Palette::Show();
  if (window_) ShowWindow(window_, SW_SHOWNORMAL);
}

void Palette::Hide() {
  Framework::Palette::Hide();
  if (window_) ShowWindow(window_, SW_HIDE);
}

void Palette::GetClientBounds(ObjectRect& rect) {
  RECT client{};
  if (window_) ::GetClientRect(window_, &client);
  rect = ObjectRect{client.left, client.top, client.right - client.left, client.bottom - client.top};
}

void Palette::Relayout() {
  Framework::Palette::Relayout();
  if (window_) SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void Palette::HandleNotification(const std::string& name, const NotificationData& data) {
  if ((name == kMainFrameResize || name == kMainFrameResizeComplete) && dock != 0 && window_) {
    RECT client{};
    if (TWIN_QZGlobals::ghMainFrame) ::GetClientRect(TWIN_QZGlobals::ghMainFrame, &client);
    if (dock == kDockTop) width = client.right - client.left;
    if (dock == kDockLeft) height = client.bottom - y;
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  } else if (name == kShowModal && window_) {
    EnableWindow(window_, FALSE);
  } else if (name == kCloseModal && window_) {
    EnableWindow(window_, TRUE);
  }
  Framework::Palette::HandleNotification(name, data);
}

namespace {

ObjectCreator<Palette> palette_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("palette", &palette_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
