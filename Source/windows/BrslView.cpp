/*
 * Keeps a tree of rectangles in step as a window is resized or moved, and filters messages ahead
 * of the window procedures. Changes run from parent to child: a view updates its own rectangle,
 * reports it through RectChanged, then passes the change on. The repaint calls do nothing here and
 * depend on overrides.
 */
#include "windows/BrslView.h"

#include "app/frame/startup.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "QZMath.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslWindow.h"

BrslView::BrslView(const LongRect& r) : rect(r) {}

BrslView::~BrslView() {
  // Children are owned through raw pointers, so they must be heap objects that nothing else
  // deletes.
  for (BrslView* child : children) delete child;
}

void BrslView::Attached() {}

int32_t BrslView::InvalidateRect(const LongRect&) { return 0; }

int32_t BrslView::Invalidate() { return 0; }

void BrslView::Show(bool show) {
  for (BrslView* child : children) child->Show(show);
}

bool BrslView::Resize(int32_t dh, int32_t dv, bool atRight, bool atBottom) {
  if (dh == 0 && dv == 0) return false;
  // Marks the old rectangle, so it must come before the edges change.
  Invalidate();
  if (atRight) rect.right += dh;
  else rect.left += dh;
  if (atBottom) rect.bottom += dv;
  else rect.top += dv;
  RectChanged();
  for (BrslView* child : children) {
    int32_t mh = 0, mv = 0, sh = 0, sv = 0;
    // A right anchor alone moves the child, both anchors stretch it, and no right anchor leaves it
    // in place. When the right edge grows by 20, a child at 100 to 150 moves to 120 to 170, while
    // one at 10 to 90 anchored on both sides becomes 10 to 110.
    if (child->anchorRight) {
      if (child->anchorLeft) sh = dh;
      else mh = dh;
    }
    if (child->anchorBottom) {
      if (child->anchorTop) sv = dv;
      else mv = dv;
    }
    if (mh || mv) child->Move(mh, mv);
    // The parent's own edges are passed on: stretching children grow on the same side.
    if (sh || sv) child->Resize(sh, sv, atRight, atBottom);
  }
  return true;
}

void BrslView::Move(int32_t dh, int32_t dv) {
  if (dh == 0 && dv == 0) return;
  Invalidate();
  rect.left += dh;
  rect.right += dh;
  rect.top += dv;
  rect.bottom += dv;
  // The second call marks the new position; the first marked the old one.
  Invalidate();
  RectChanged();
  for (BrslView* child : children) child->Move(dh, dv);
}

void BrslView::RectChanged() {}

int32_t BrslView::GetHelpId() { return helpId; }

std::wstring BrslView::GetToolTipText() {
  std::wstring text;
  // Asked through the virtual call, so an override of GetHelpId also decides the text.
  const int32_t id = GetHelpId();
  if (id != 0) get_indexed_wstring(text, kToolTipList, static_cast<int16_t>(id));
  return text;
}

void BrslView::SetHelpId(int32_t id) { helpId = id; }

void BrslView::AddChild(BrslView* child) {
  // Parent and list entry are set before Attached, so an override can already reach the window
  // through GetTopWindow.
  child->parent = this;
  children.push_back(child);
  child->Attached();
}

BrslView* BrslView::ChildAt(const LongPoint& point) const {
  for (BrslView* child : children)
    if (TQZRect::PtInside(child->rect, point)) return child;
  return nullptr;
}

BrslWindow* BrslView::GetTopWindow() {
  BrslView* root = this;
  while (root->parent) root = root->parent;
  return dynamic_cast<BrslWindow*>(root);
}

BrslDocWindow* BrslView::GetDocWindow() { return dynamic_cast<BrslDocWindow*>(GetTopWindow()); }

bool modal_message_filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOVING:
      break;
    default:
      return false;
  }
  // An open pop-up is hidden for these messages even when nothing is modal; the procedure then
  // goes on as usual, since false is returned.
  if (TbxWindowRecord* popup = *active_popup_window_slot()) tbx_hide_window(popup);
  const bool modal = main_menus_disabled();
  if (message == WM_LBUTTONDOWN && modal) tbx_hand_mouse_message(window, message, wparam, lparam);
  return modal;
}
