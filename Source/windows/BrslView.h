// A node of a document window's view tree: a rectangle in the coordinates of the root window's
// port, owned by its parent, with the anchors that decide how it follows its parent's resize and
// the help id its tooltip comes from. Views draw nothing themselves; subclasses with native
// windows turn repaint requests into repaints of those windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "win32_types.h"

class BrslWindow;
class BrslDocWindow;

class BrslView {
 public:
  // Parent null, no children, anchors and help id 0.
  explicit BrslView(const LongRect& rect);
  // Deletes the children in the order they were added; a view never unlinks itself.
  virtual ~BrslView();
  BrslView(const BrslView&) = delete;
  BrslView& operator=(const BrslView&) = delete;

  // Called once the view is in its parent's list; native windows are made here.
  virtual void Attached();
  virtual int32_t InvalidateRect(const LongRect& rect);
  virtual int32_t Invalidate();
  virtual void Show(bool show);
  // One horizontal and one vertical edge: the right (else left) edge by dh, the bottom (else
  // top) by dv; children follow by their anchors. False, with nothing done, for (0, 0).
  virtual bool Resize(int32_t dh, int32_t dv, bool atRight, bool atBottom);
  // The view and all its children, whatever their anchors.
  virtual void Move(int32_t dh, int32_t dv);
  virtual void RectChanged();
  virtual int32_t GetHelpId();
  // Item (help id) of string list 401; empty for help id 0.
  virtual std::wstring GetToolTipText();
  virtual void SetHelpId(int32_t id);

  // The child becomes this view's; then it is told it is attached.
  void AddChild(BrslView* child);
  // The first direct child, in the order they were added, whose rectangle holds the point.
  BrslView* ChildAt(const LongPoint& point) const;
  // The root when it is a window view; null otherwise (a control not yet in a window).
  BrslWindow* GetTopWindow();
  // The root as a document window; null when the root is none.
  BrslDocWindow* GetDocWindow();

  BrslView* GetParent() const { return parent; }
  const LongRect& GetRect() const { return rect; }
  const std::vector<BrslView*>& Children() const { return children; }

  BrslView* parent = nullptr;
  LongRect rect;
  uint8_t anchorLeft = 0;
  uint8_t anchorRight = 0;
  uint8_t anchorTop = 0;
  uint8_t anchorBottom = 0;
  std::vector<BrslView*> children;
  int32_t helpId = 0;
};

// The string list of the views' tooltips, by help id.
constexpr int16_t kToolTipList = 401;

// Runs first in every window procedure of a document window and of its controls: an open pop-up
// list closes; while a modal state holds the menus, left clicks go to the Toolbox layer instead
// and size, scroll and move messages are swallowed. True: the procedure returns 0 at once.
bool modal_message_filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
