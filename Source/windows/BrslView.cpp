#include "windows/BrslView.h"

#include "windows/BrslDocWindow.h"
#include "windows/BrslWindow.h"

BrslView::BrslView(const LongRect& rect) : rect_(rect) {}

BrslView::~BrslView() {
  for (BrslView* child : children_) delete child;
}

void BrslView::AddChild(BrslView* child) {
  child->parent_ = this;
  children_.push_back(child);
  child->Attached();
}

BrslWindow* BrslView::GetTopWindow() {
  BrslView* root = this;
  while (root->parent_) root = root->parent_;
  return dynamic_cast<BrslWindow*>(root);
}

BrslDocWindow* BrslView::GetDocWindow() { return dynamic_cast<BrslDocWindow*>(GetTopWindow()); }

int32_t BrslView::InvalidateRect(const LongRect&) { return 0; }

int32_t BrslView::Invalidate() { return 0; }
