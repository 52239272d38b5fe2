/*
 * Puts small interface elements into a window by three routes: native child windows, controls of
 * the toolbox layer, and plain drawing into the port. Attached makes the window or control, and
 * later use of it is guarded by a null check. A press on a native button reaches ButtonProc first,
 * which broadcasts it, and then goes on to the procedure it replaced. The tab control keeps two
 * counts in step: control values start at 1, currentTab and the children at 0, and ShowTab changes
 * both together.
 */
#include "RarozOda/views/basic_controls.h"

#include <cstring>
#include <string>

#include "RgbColor16.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/graphics/interface_drawing.h"
#include "control_constants.h"
#include "image_list.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_module.h"

namespace {

int frame_width(const ShortRect& r) { return r.right - r.left; }
int frame_height(const ShortRect& r) { return r.bottom - r.top; }

void copy_pstring_into(unsigned char* to, const unsigned char* from) {
  if (from == nullptr) {
    to[0] = 0;
    return;
  }
  // The first byte is the length, so a 5-character text copies 6 bytes. The longest possible copy
  // is 256 bytes, which is why the destinations here have that size.
  std::memcpy(to, from, static_cast<size_t>(from[0]) + 1);
}

// The toolbox layer's record of one tab's title.
struct TabInfo {
  int16_t version = 0;
  int16_t iconSuiteId = 0;
  unsigned char title[256] = {};
};
// Two 16-bit fields and the 256-byte title make 260 bytes with no padding. The record is handed
// over as raw bytes with its size, so its layout must not shift.
static_assert(sizeof(TabInfo) == 260);

constexpr int16_t kLabelStyle = 6;  // the normal interface label size
constexpr RgbColor16 kThemedPadFrame{44204, 43176, 39321};

}  // namespace

// The native window holds a pointer to this object in its user data, so it must not outlive the
// button.
BLNativeButton::~BLNativeButton() {
  if (buttonWindow != nullptr) DestroyWindow(buttonWindow);
}

void BLNativeButton::CreateButton(const char* text, DWORD style) {
  TbxWindowRecord* host = GetPort();
  HWND native = host != nullptr ? tbx_get_native_window(host) : nullptr;
  if (native == nullptr) return;
  DWORD window_style = WS_CHILD | style;
  if (visibility == kOn) window_style |= WS_VISIBLE;
  buttonWindow = CreateWindowExA(0, "button", text, window_style, frame.left, frame.top, frame_width(frame),
                                 frame_height(frame), native, nullptr, nullptr, nullptr);
  if (buttonWindow == nullptr) return;
  // The object pointer goes in before the procedure is replaced: ButtonProc finds its button
  // through it, and drops any message that comes while it is null.
  SetWindowLongPtrA(buttonWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previousWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(buttonWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BLNativeButton::ButtonProc)));
}

LRESULT BLNativeButton::ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* button = reinterpret_cast<BLNativeButton*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
  if (button == nullptr) return 0;
  if (message == WM_LBUTTONDOWN) button->BroadcastValue(button);
  return CallWindowProcA(button->previousWindowProc, hwnd, message, wparam, lparam);
}

void BLNativeButton::MoveBy(int16_t dh, int16_t dv) {
  BLControl::MoveBy(dh, dv);
  // The frame is read after the base call, so the native window takes the moved position; ResizeBy
  // works the same way.
  if (buttonWindow != nullptr) MoveWindow(buttonWindow, frame.left, frame.top, frame_width(frame), frame_height(frame), TRUE);
}

void BLNativeButton::ResizeBy(int16_t dh, int16_t dv) {
  BLControl::ResizeBy(dh, dv);
  if (buttonWindow != nullptr) MoveWindow(buttonWindow, frame.left, frame.top, frame_width(frame), frame_height(frame), TRUE);
}

void BLNativeButton::VisibilityChanged(bool shown) {
  BLControl::VisibilityChanged(shown);
  if (buttonWindow != nullptr) ShowWindow(buttonWindow, shown ? SW_SHOW : SW_HIDE);
}

BLBevelButton::BLBevelButton(const ShortRect& f, int32_t icon) : BLNativeButton(f), iconId(icon) {}

void BLBevelButton::Attached() {
  CreateButton("", BS_ICON);
  if (buttonWindow == nullptr) return;
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId & 0xFFFF));
  if (icon == nullptr) return;
  // Only themed common controls understand BCM_SETIMAGELIST, so without a theme the icon is set by
  // the older BM_SETIMAGE.
  if (tbx_theme_active()) {
    BUTTON_IMAGELIST list{};
    list.himl = ImageList_Create(32, 32, 1, 1, 0);
    ImageList_AddIcon(list.himl, icon);
    list.uAlign = BUTTON_IMAGELIST_ALIGN_CENTER;
    SendMessageA(buttonWindow, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
  } else {
    SendMessageA(buttonWindow, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
}

BLPushButton::BLPushButton(const ShortRect& f, const unsigned char* t) : BLNativeButton(f) { copy_pstring_into(title, t); }

void BLPushButton::Attached() {
  // The title is system text, which is what the native button takes.
  const std::string text(reinterpret_cast<const char*>(title) + 1, title[0]);
  // Style 0 is the plain push button; CreateButton adds the child and visible flags.
  CreateButton(text.c_str(), 0);
}

void BLSeparator::Attached() {
  static const unsigned char kEmpty[1] = {0};
  control = tbx_new_control(GetPort(), &frame, kEmpty, visibility == kOn, 0, 0, 0, kTbxSeparatorProc, 0);
}

BLStaticText::BLStaticText(const ShortRect& f) : BLView(f) { opaque = 0; }

void BLStaticText::DrawContent() { draw_ui_label(text, &frame, kLabelStyle, 0, 0); }

void BLStaticText::SetText(const unsigned char* t) {
  copy_pstring_into(text, t);
  Invalidate();
}

void BLTabControl::Attached() {
  static const unsigned char kEmpty[1] = {0};
  // The control starts with a maximum of 0, meaning no tabs; AddTab raises it by one for each
  // page.
  control = tbx_new_control(GetPort(), &frame, kEmpty, visibility == kOn, 0, 0, 0, kTbxSmallTabsProc, 0);
}

void BLTabControl::AddTab(const unsigned char* t, BLView* page) {
  if (control == nullptr || page == nullptr) return;
  // The new tab's number is the old maximum plus one. The third tab is number 3 and its page
  // becomes children[2], so the tabs and children must grow together.
  const int16_t n = static_cast<int16_t>(tbx_get_control_max(control) + 1);
  tbx_set_control_max(control, n);
  TabInfo info;
  copy_pstring_into(info.title, t);
  tbx_set_control_data(control, n, kTbxTabInfoTag, sizeof info, &info);
  // With currentTab at 0, the first tab (n = 1) keeps its page visible, and the second (n = 2) has
  // its page hidden before it is added.
  if (n != currentTab + 1) page->SetVisible(false);
  AddChild(page);
  Invalidate();
}

// Callers must have checked the control and the index. The old page is hidden while currentTab
// still names it; only then does the index change.
void BLTabControl::ShowTab(int32_t index) {
  tbx_set_control_value(control, static_cast<int16_t>(index + 1));
  children[static_cast<size_t>(currentTab)]->SetVisible(false);
  currentTab = index;
  children[static_cast<size_t>(currentTab)]->SetVisible(true);
  BroadcastValue(&currentTab);
}

bool BLTabControl::Click(const TbxEventRecord& event) {
  if (control == nullptr) return true;
  tbx_handle_control_click(control, event.where, event.modifiers, nullptr);
  // The control tracks the click and changes its own value, so the choice is read back from it:
  // value 3 means page 2.
  const int32_t chosen = tbx_get_control_value(control) - 1;
  if (chosen == currentTab || chosen >= static_cast<int32_t>(children.size()) || chosen < 0) {
    // The control moved its value on its own; the page shown decides.
    tbx_set_control_value(control, static_cast<int16_t>(currentTab + 1));
    return true;
  }
  ShowTab(chosen);
  return true;
}

void BLTabControl::SelectTab(int32_t index) {
  if (control == nullptr || index == currentTab || index < 0 || index >= static_cast<int32_t>(children.size())) return;
  ShowTab(index);
}

ShortRect BLTabControl::GetContentRect() const {
  ShortRect rect{};
  if (control != nullptr) tbx_get_tab_content_rect(control, &rect);
  return rect;
}

void BLTabControl::PrepareBackground() { reset_port_colors(); }

void BLTabControl::DrawContent() {
  if (control == nullptr) return;
  PrepareBackground();
  const ShortRect pane = GetContentRect();
  tbx_erase_rect(&pane);
  BLControl::DrawContent();
}

void BLScratchPad::DrawContent() {
  reset_port_colors();
  if (tbx_theme_active()) tbx_set_fore_color(&kThemedPadFrame);
  tbx_frame_rect(&frame);
  // The corner starts 16 in from the right and bottom and stops 1 short of them, clearing a 15 by
  // 15 square but not the frame line. For a frame ending at bottom 200 and right 300, it spans 184
  // to 199 and 284 to 299.
  const ShortRect corner{static_cast<int16_t>(frame.bottom - 16), static_cast<int16_t>(frame.right - 16),
                         static_cast<int16_t>(frame.bottom - 1), static_cast<int16_t>(frame.right - 1)};
  tbx_erase_rect(&corner);
}

bool BLScratchPad::Click(const TbxEventRecord&) { return false; }

bool BLScratchPad::AdjustCursor(const TbxEventRecord&) { return false; }
