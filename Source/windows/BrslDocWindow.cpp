#include "windows/BrslDocWindow.h"

#include <algorithm>

#include "commands/document_menus.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/paint_target.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_margins.h"

namespace {

// The first window behind this one that shows an ordinary document (not a private copy).
canvas* next_document_behind(TbxWindowRecord* window) {
  for (TbxWindowRecord* w = window ? window->nextWindow : nullptr; w; w = w->nextWindow) {
    BrslEditArea* area = edit_area_for_window(w);
    if (area && area->GetCanvas() && !(area->GetCanvas()->flags & kCloneSourceFlag)) return area->GetCanvas();
  }
  return nullptr;
}

bool document_linked(const canvas& c) { return c.link.next != nullptr && c.link.prev != nullptr; }

}  // namespace

BrslDocWindow::BrslDocWindow(TbxWindowRecord* window) : BrslWindow(window) {}

void BrslDocWindow::CreateControls(canvas* c, bool brush_creator) {
  brush_creator_ = brush_creator;
  const ViewMargins& m = view_margins(brush_creator);
  const LongRect area{rect_.left + m.left, rect_.top + m.top, rect_.right - m.right - kScrollBarRoom,
                      rect_.bottom - m.bottom - kScrollBarRoom};
  edit_area_ = new BrslEditArea(area, c, GetToolboxWindow(), brush_creator);
  AddChild(edit_area_);
}

void BrslDocWindow::LayoutEditArea() {
  canvas* c = edit_area_ ? edit_area_->GetCanvas() : nullptr;
  if (!c) return;
  const ViewMargins& m = view_margins(brush_creator_);
  const int32_t width = rect_.right - rect_.left - (m.left + m.right + kScrollBarRoom);
  const int32_t height = rect_.bottom - rect_.top - (m.top + m.bottom + kScrollBarRoom);
  c->view.viewRect = ShortRect{m.top, m.left, static_cast<int16_t>(m.top + height),
                                  static_cast<int16_t>(m.left + width)};
  c->view.viewCentre = FixedPoint{((2 * m.left + width) * 65536) / 2, ((2 * m.top + height) * 65536) / 2};
  c->build_view();
}

void BrslDocWindow::SetHilited(bool hilite) {
  TbxWindowRecord* window = GetToolboxWindow();
  if (window && (window->hilited != 0) != hilite) tbx_hilite_window(window, hilite);
}

void BrslDocWindow::Refresh() {
  if (edit_area_) edit_area_->UpdateWindowTitle();
}

bool BrslDocWindow::Close(bool ask) {
  canvas* c = edit_area_ ? edit_area_->GetCanvas() : nullptr;
  if (ask && c && c->document_changed.changed) return false;
  TbxWindowRecord* window = GetToolboxWindow();
  const bool was_clone_source = c && clone_source == c;
  const bool need_next = (window && window->hilited) || (edit_area_ && edit_area_->IsCurrent());
  const bool hidden = c && (c->flags & kCloneSourceFlag);
  if (need_next) set_current_document(next_document_behind(window));
  Dispose();
  if (!hidden) rebuild_document_menus();
  if (was_clone_source) clone_source = nullptr;
  return true;
}

void BrslDocWindow::Dispose() {
  closing = 1;
  canvas* c = edit_area_ ? edit_area_->GetCanvas() : nullptr;
  if (TbxWindowRecord* window = GetToolboxWindow()) tbx_dispose_window(window);
  auto& listed = window_menu_documents();
  listed.erase(std::remove(listed.begin(), listed.end(), edit_area_), listed.end());
  if (c) {
    if (document_linked(*c)) {
      list_unlink(c->link);
      c->link = ListNode{};
    }
    // A canvas that outlives its window (another holder keeps it) shows nowhere.
    c->window = nullptr;
    c->port = nullptr;
    release_cruiser(c);
    clear_paint_target();
  }
  delete this;
}
