/*
 * Puts the entries of the two list classes into native controls and carries selections both ways.
 * Each control sits in a host window, which receives its WM_COMMAND notices, while the subclassed
 * control supplies key and mouse messages. Since separators are not added to the native list,
 * indices are translated on every read and write of the selection. Bind creates the windows;
 * before it, filling and selecting do nothing and the selection reads as -1. The combo box also
 * works out the size of its open list whenever its bounds or entries change.
 */
#include "Framework/Win/Lists.h"

#include <cmath>

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdi.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

// Replaces the unset marker with 0, so that it never enters a calculation or a native call as a
// coordinate.
int32_t given(int32_t value) { return value == unset ? 0 : value; }

// Takes the handle by reference and clears the caller's member. The window may already have gone
// with its parent, hence IsWindow; unhooking comes first so that destruction messages do not reach
// the helper.
void destroy_control(SubclassHelper* helper, HWND& window) {
  if (window && IsWindow(window)) {
    helper->Unsubclass(window);
    DestroyWindow(window);
  }
  window = nullptr;
}

// Empties a native list and fills it with the entries that are not separators.
void fill_native_list(HWND window, const std::vector<std::wstring>& entries, UINT count_message, UINT delete_message,
                      UINT add_message) {
  // Deletes from the end, where each delete message returns the number left: three items go as 2,
  // 1, 0. An error is negative and also ends the loop.
  LRESULT count = SendMessageW(window, count_message, 0, 0);
  while (count > 0) count = SendMessageW(window, delete_message, static_cast<WPARAM>(count - 1), 0);
  // With the entries "A", "-", "B", the native list holds B as item 1 although it is entry 2.
  for (const std::wstring& entry : entries)
    if (entry != kListSeparator) SendMessageW(window, add_message, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

}  // namespace

// ---- ComboBox ----

ComboBox::~ComboBox() {
  // The control goes before the font it may still be using.
  destroy_control(this, window_);
  if (ownFont_) DeleteObject(ownFont_);
}

// A 150 by 35 combo box with a caption leaves the list 21 high from y 14; without a caption the
// list gets all 35.
void ComboBox::GetListRect(ObjectRect& rect) {
  rect = ObjectRect{0, 0, given(width), given(height)};
  if (!caption.empty()) {
    rect.y = kCaptionHeight;
    rect.height -= kCaptionHeight;
  }
}

void ComboBox::GetCaptionRect(ObjectRect& rect) { rect = ObjectRect{0, 0, given(width), kCaptionHeight}; }

void ComboBox::Bind() {
  if (!window_) {
    HWND parent = parent_window_of(this);
    // If there is no parent window or the host fails, window_ stays null and a later Bind tries
    // again.
    if (HWND host = parent ? host_.Create(this, parent, given(x), given(y), given(width), given(height)) : nullptr) {
      ObjectRect list;
      GetListRect(list);
      // For a child window the menu argument carries the control id, which comes back in the low
      // word of WM_COMMAND.
      window_ = CreateWindowExW(WS_EX_TRANSPARENT, L"ComboBox", caption.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST, list.x, list.y,
                                list.width, list.height, host,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)), TWIN_QZGlobals::ghInstance,
                                nullptr);
      if (window_) {
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
        Subclass(window_);
      }
      // Hiding the host is enough, as a child window is not seen while its parent is hidden.
      if (!IsShown()) show_element_window(host, false);
    }
  }
  Framework::ComboBox::Bind();
}

// Needs an existing window_. Example: with the control's top at 600 and the main frame's bottom at
// 1000, the height is 400. A control 150 wide whose longest text is 180 gets a width of 197 when
// the allowance is 17.
SIZE ComboBox::DropDownSize() {
  RECT frame{};
  RECT list{};
  if (TWIN_QZGlobals::ghMainFrame) GetWindowRect(TWIN_QZGlobals::ghMainFrame, &frame);
  GetWindowRect(window_, &list);
  SIZE size{list.right - list.left, entries.empty() ? list.bottom - list.top : frame.bottom - list.top};
  // Near the frame's bottom, or without a main frame, the difference may be too small or negative;
  // the control's own height is the least allowed.
  if (size.cy < list.bottom - list.top) size.cy = list.bottom - list.top;
  const int allowance = GetSystemMetrics(SM_CYHSCROLL);
  HDC dc = GetDC(window_);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window_, WM_GETFONT, 0, 0));
  // A fresh device context has the system font, so the control's font is selected to get the
  // widths it really draws.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  for (const std::wstring& entry : entries) {
    SIZE text{};
    GetTextExtentPoint32W(dc, entry.c_str(), static_cast<int>(entry.size()), &text);
    if (size.cx < text.cx + allowance) size.cx = text.cx + allowance;
  }
  // The control's font is put back out of the context before the context is released.
  if (previous) SelectObject(dc, previous);
  ReleaseDC(window_, dc);
  return size;
}

void ComboBox::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::ComboBox::SetBounds(new_x, new_y, new_width, new_height);
  if (!window_) return;
  const bool size_given = new_width != unset && new_height != unset;
  if (scale && new_height != unset) {
    LOGFONTA logfont{};
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    if (current && GetObjectA(current, sizeof logfont, &logfont)) {
      // The character height follows the whole height: 35 gives -35.5 * 0.45 = -15.975, cut to
      // -15. The minus sign asks for character height instead of cell height.
      logfont.lfHeight = static_cast<LONG>(std::trunc((-0.5 - given(height)) * 0.45));
      if (HFONT made = CreateFontIndirectA(&logfont)) {
        // The control switches to the new font before the previous one is deleted.
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(made), 0);
        if (ownFont_) DeleteObject(ownFont_);
        ownFont_ = made;
      }
    }
  }
  // Measured after the font change, because the text widths depend on the new font.
  const SIZE drop = DropDownSize();
  place_element_windows(this, GetHandle(), nullptr, size_given);
  // For a drop-down list the height given here includes the opened part; Windows sets the closed
  // height itself.
  SetWindowPos(window_, nullptr, 0, 0, given(width), drop.cy, SWP_NOZORDER | (size_given ? 0 : SWP_NOSIZE));
  // The open list may thus be wider than the control, so that long entries are not cut off.
  SendMessageW(window_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(drop.cx), 0);
}

// Without scaling the system decides the control's height. A cell at y 10 and 35 high with a real
// height of 21 becomes y 17, height 21; a taller control, say 41, moves up to y 7 instead.
bool ComboBox::FitBounds(ObjectRect& cell) {
  const bool fitted = Framework::ComboBox::FitBounds(cell);
  if (window_ && !scale) {
    RECT real{};
    GetWindowRect(window_, &real);
    const int32_t real_height = real.bottom - real.top;
    if (real_height != cell.height) {
      cell.y += (cell.height - real_height) / 2;
      cell.height = real_height;
    }
  }
  return fitted;
}

void ComboBox::ReloadEntries() {
  if (!window_) return;
  fill_native_list(window_, entries, CB_GETCOUNT, CB_DELETESTRING, CB_ADDSTRING);
  // An empty list keeps its present size, as there is nothing to open.
  if (entries.empty()) return;
  const SIZE drop = DropDownSize();
  RECT list{};
  GetWindowRect(window_, &list);
  SetWindowPos(window_, nullptr, 0, 0, list.right - list.left, drop.cy, SWP_NOZORDER | SWP_NOMOVE);
  SendMessageW(window_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(drop.cx), 0);
}

// CB_SETCURSEL sends no notification, so a selection made by the program does not come back
// through HandleHostMessage.
void ComboBox::SetSelectedIndex(int16_t index) {
  if (window_) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(list_item_of_entry(entries, index)), 0);
}

int16_t ComboBox::GetSelectedIndex() {
  if (!window_) return -1;
  const LRESULT item = SendMessageW(window_, CB_GETCURSEL, 0, 0);
  // With "A", "-", "B", native item 1 is returned as entry 2; no selection is -1.
  return item == CB_ERR ? -1 : static_cast<int16_t>(list_entry_of_item(entries, static_cast<int32_t>(item)));
}

bool ComboBox::HandleHostMessage(UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  // The notification code is not checked, so opening, closing and focus changes also report the
  // current index. SelectionChanged has to accept an index that has not changed.
  if (message == WM_COMMAND && LOWORD(wparam) == kControlId) SelectionChanged(GetSelectedIndex());
  return false;
}

bool ComboBox::HandleMessage(HWND, UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  // 9 and 13 are the Tab and Enter characters.
  if (message == WM_CHAR && (wparam == 9 || wparam == 13)) return_focus_to_main_frame(false, inDialog_);
  return false;
}

void ComboBox::Enable() {
  Framework::ComboBox::Enable();
  if (window_) EnableWindow(window_, TRUE);
}

void ComboBox::Disable() {
  Framework::ComboBox::Disable();
  if (window_) EnableWindow(window_, FALSE);
}

void ComboBox::Show() {
  Framework::ComboBox::Show();
  show_element_window(GetHandle(), true);
}

void ComboBox::Hide() {
  Framework::ComboBox::Hide();
  show_element_window(GetHandle(), false);
}

// ---- ListBox ----

ListBox::~ListBox() { destroy_control(this, window_); }

// LBS_NOTIFY makes the control report selection changes to its parent; without it
// HandleHostMessage would not hear of them.
void ListBox::Bind() {
  if (!window_)
    window_ = create_native_control(this, &host_, this,
                                    NativeControl{L"ListBox", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
                                                  0, kControlId},
                                    x, y);
  if (window_) {
    Subclass(window_);
    if (!IsShown()) show_element_window(GetHandle(), false);
  }
  Framework::ListBox::Bind();
}

// Deleting the native items also drops the selection, so it has to be set again afterwards.
void ListBox::RebuildItems() {
  if (window_) fill_native_list(window_, items, LB_GETCOUNT, LB_DELETESTRING, LB_ADDSTRING);
}

void ListBox::SetSelection(int16_t index) {
  if (window_) SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(list_item_of_entry(items, index)), 0);
}

int16_t ListBox::GetSelection() {
  if (!window_) return -1;
  const LRESULT item = SendMessageW(window_, LB_GETCURSEL, 0, 0);
  return item == LB_ERR ? -1 : static_cast<int16_t>(list_entry_of_item(items, static_cast<int32_t>(item)));
}

bool ListBox::HandleHostMessage(UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  // LBN_SELCHANGE follows the user's choice, not LB_SETCURSEL, so SetSelection does not loop back
  // into StoreSelection.
  if (message == WM_COMMAND && HIWORD(wparam) == LBN_SELCHANGE) StoreSelection(GetSelection());
  return false;
}

// A right double click arrives as button up, double click, button up, so FireRightClick runs both
// before and after FireDoubleClick.
bool ListBox::HandleMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK) FireDoubleClick();
  if (message == WM_RBUTTONUP) FireRightClick();
  return false;
}

void ListBox::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::ListBox::SetBounds(new_x, new_y, new_width, new_height);
  // The list window is passed along with the host, unlike in ComboBox, which sizes its control
  // itself because that height includes the open list.
  place_element_windows(this, GetHandle(), window_, new_width != unset && new_height != unset);
}

void ListBox::Enable() {
  Framework::ListBox::Enable();
  if (window_) EnableWindow(window_, TRUE);
}

void ListBox::Disable() {
  Framework::ListBox::Disable();
  if (window_) EnableWindow(window_, FALSE);
}

void ListBox::Show() {
  Framework::ListBox::Show();
  show_element_window(GetHandle(), true);
}

void ListBox::Hide() {
  Framework::ListBox::Hide();
  show_element_window(GetHandle(), false);
}

namespace {

ObjectCreator<ComboBox> combo_box_creator;
ObjectCreator<ListBox> list_box_creator;

// Registers both classes during static initialisation, after the creators defined above; the
// factory receives their addresses, so they must have static lifetime.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("combo", &combo_box_creator);
  ItemFactory::Instance()->Register("list", &list_box_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
