#include "Framework/Win/Dialog.h"

#include <cstring>

#include "app/frame/main_window.h"
#include "Framework/ItemFactory.h"
#include "QZPlatform.h"
#include "win32_modal_focus.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constinit bool g_class_registered = false;

}  // namespace

Dialog::~Dialog() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  if (g_class_registered) {
    UnregisterClassW(kWindowClass, TWIN_QZGlobals::ghInstance);
    g_class_registered = false;
  }
}

void Dialog::Bind() {
  if (!g_class_registered) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = TWIN_QZGlobals::ghInstance;
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    window_class.lpszClassName = kWindowClass;
    RegisterClassExW(&window_class);
    g_class_registered = true;
  }
  Object::Relayout();
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kWindowClass, caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, x,
                            y, width, height, TWIN_QZGlobals::ghMainFrame, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
  if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Framework::Dialog::Bind();
}

void Dialog::Show() {
  Object::Show();
  if (window_) ShowWindow(window_, SW_SHOWNORMAL);
  if (running) EnableWindow(TWIN_QZGlobals::ghMainFrame, FALSE);
}

void Dialog::Hide() {
  Object::Hide();
  if (running) EnableWindow(TWIN_QZGlobals::ghMainFrame, ownerEnabled_);
  if (window_) ShowWindow(window_, SW_HIDE);
}

void Dialog::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Object::SetBounds(new_x, new_y, new_width, new_height);
  if (window_) SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER);
}

void Dialog::Relayout() {
  Object::Relayout();
  if (window_) SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Dialog::GetClientBounds(ObjectRect& rect) {
  RECT client{0, 0, 0, 0};
  if (window_) ::GetClientRect(window_, &client);
  client.left += borderPadding;
  client.top += borderPadding;
  client.right -= borderPadding;
  client.bottom -= borderPadding;
  if (buttonRow) {
    ObjectRect row;
    buttonRow->GetBounds(row);
    client.bottom -= row.height + borderPadding;
  }
  rect = ObjectRect{client.left, client.top, client.right - client.left, client.bottom - client.top};
}

namespace {

// Keys go to a drop-down field (or the text box inside it) while its list is open.
bool in_dropped_list(HWND target) {
  for (HWND h : {target, target ? GetParent(target) : nullptr}) {
    char name[16] = {};
    if (h && GetClassNameA(h, name, sizeof(name)) && std::strcmp(name, "ComboBox") == 0)
      return SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
  }
  return false;
}

}  // namespace

void Dialog::FocusFirstContentControl() {
  if (!window_) return;
  HWND focus = GetFocus();
  if (focus && focus != window_ && IsChild(window_, focus)) return;
  // The button row is made before the content, so the tab order starts with the row: the
  // keyboard starts at the first stop after the row's last button, the content's first control.
  HWND last_button = nullptr;
  for (Framework::Button* button : {okButton, cancelButton})
    if (auto* control = dynamic_cast<IWinObject*>(button))
      if (HWND h = control->GetControlHandle()) last_button = h;
  HWND first = GetNextDlgTabItem(window_, last_button, FALSE);
  if (!first) return;
  SetFocus(first);
  if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
}

Framework::Button* Dialog::RunModalLoop() {
  if (window_) SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&dialog_window_proc));
  result = nullptr;
  ownerEnabled_ = IsWindowEnabled(TWIN_QZGlobals::ghMainFrame);
  // The dialog stays on screen after the run until its caller deletes it, so the keyboard is
  // given back here: typing goes on where it went before the dialog came up.
  const plat::ModalFocus keyboard = plat::note_modal_focus();
  Show();
  FocusFirstContentControl();
  // The program's own windows drop mouse input during the run; an inner run gives back what the
  // outer one set, not the normal state.
  uint8_t& mouse_input = main_window_state().mouseInput;
  const uint8_t previous_mouse_input = mouse_input;
  mouse_input = 0;
  MSG message;
  // The session ends (a quit signal, or the display gone): nobody will answer, so the dialog
  // ends as cancelled and the quit that waits for it can come.
  auto session_ends = [this] {
    if (!GetSystemMetrics(SM_SHUTTINGDOWN)) return false;
    EndModal(cancelButton);
    return true;
  };
  while (running && IsWindow(window_) && !session_ends() && GetMessageA(&message, nullptr, 0, 0) > 0 && running) {
    if (message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) &&
        in_dropped_list(message.hwnd)) {
      // The open list puts its choice back or takes it; the dialog stays.
      DispatchMessageA(&message);
      continue;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      PostMessageA(window_, kCancelMessage, 0, 0);
      continue;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
      PostMessageA(window_, kAcceptMessage, 0, 0);
      continue;
    }
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && IsDialogMessageA(window_, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  EnableWindow(TWIN_QZGlobals::ghMainFrame, ownerEnabled_);
  plat::give_back_modal_focus(keyboard, TWIN_QZGlobals::ghMainFrame);
  mouse_input = previous_mouse_input;
  return result;
}

LRESULT CALLBACK dialog_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!dialog) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_CLOSE || message == Dialog::kCancelMessage) {
    dialog->EndModal(dialog->cancelButton);
    return 0;
  }
  if (message == Dialog::kAcceptMessage) {
    SetFocus(window);
    dialog->EndModal(dialog->GetDefaultButton());
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

namespace {

ObjectCreator<Dialog> dialog_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("dialog", &dialog_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
