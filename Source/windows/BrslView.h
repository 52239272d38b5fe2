// A node of a document window's view tree: a rectangle in the coordinates of the root window's
// port, owned by its parent. Views draw nothing themselves; the subclasses with native windows
// turn repaint requests into repaints of those windows.
#pragma once

#include <cstdint>
#include <vector>

#include "QZLongRect.h"

class BrslWindow;
class BrslDocWindow;

class BrslView {
 public:
  explicit BrslView(const LongRect& rect);
  // Deletes the children in the order they were added.
  virtual ~BrslView();
  BrslView(const BrslView&) = delete;
  BrslView& operator=(const BrslView&) = delete;

  // The child becomes this view's; it is told once it is in the tree.
  void AddChild(BrslView* child);
  BrslView* GetParent() const { return parent_; }
  const LongRect& GetRect() const { return rect_; }
  // The root when it is a window view; null for a view not (yet) in a window.
  BrslWindow* GetTopWindow();
  // The root when it is a document window; null otherwise.
  BrslDocWindow* GetDocWindow();

  virtual void Attached() {}
  // Repaint requests: a plain view has nothing to repaint.
  virtual int32_t InvalidateRect(const LongRect& rect);
  virtual int32_t Invalidate();

 protected:
  LongRect rect_;

 private:
  BrslView* parent_ = nullptr;
  std::vector<BrslView*> children_;
};
