/*
 * Turns a document window's rectangle into the placement of its edit area, scroll bars and
 * buttons, and runs the window's life from activation to disposal. CreateControls comes first,
 * since the layout methods return early without an edit area. After that RectChanged and
 * ShowControls both lead to LayoutEditArea, which writes the view state that drawing and pointer
 * mapping rely on. The program-wide full-screen flag decides how much room that layout leaves, so
 * it has to be set before the layout runs. Dispose ends with the object deleting itself.
 */
#include "windows/BrslDocWindow.h"

#include <algorithm>

#include "app/frame/host_globals.h"
#include "app/frame/main_window_handlers.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "paint/paint_target.h"
#include "palettes/palette_help_tags.h"
#include "palettes/tooltip_preference.h"
#include "RarozOda/BLEventHandler.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_modes.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/tool_stack.h"
#include "win32_user.h"
#include "windows/BrslWinEditArea.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/controls/BrslDocScrollBar.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view/view_margins.h"
#include "windows/view_toggles.h"

namespace {

// Separators between the buttons, and the long ones along the control strips (0x454546).
constexpr uint32_t kButtonSeparator = 0x000000;
constexpr uint32_t kStripSeparator = 0x454546;
// The control that turns straight-line strokes' path alignment on and off.

BrslView* anchored(BrslView* view, bool left, bool right, bool top, bool bottom) {
  // Returns the same view, so that creating, anchoring and adding a child fit in one expression.
  view->anchorLeft = left;
  view->anchorRight = right;
  view->anchorTop = top;
  view->anchorBottom = bottom;
  return view;
}

}  // namespace

// Callers assign through the returned reference; one static serves every document window.
uint8_t& full_screen_flag() {
  static uint8_t flag = 0;
  return flag;
}

// The starting point is far outside ordinary mouse positions, so the first tracked point counts as
// a move.
BrslDocWindow::BrslDocWindow(TbxWindowRecord* w) : BrslWindow(w) { lastHelpTagPoint = ShortPoint{-32767, -32767}; }

BrslEditArea* BrslDocWindow::GetEditArea() const { return editArea; }

HWND BrslDocWindow::NativeWindow() const { return window ? tbx_get_native_window(window) : nullptr; }

// Each right or bottom edge is counted back from the window's own. With zero margins and R = 500
// the edit area ends at 485 and the vertical bar spans 485 to 501, one pixel past the window's
// edge.
void BrslDocWindow::CreateControls(canvas* c, bool brushCreator) {
  const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const ViewMargins& m = view_margins(brushCreator);
  const int32_t MT = m.top, ML = m.left, MB = m.bottom, MR = m.right;
  editArea = new BrslWinEditArea(LongRect{ML, MT, R - MR - 15, B - MB - 15}, c, window, brushCreator);
  AddChild(anchored(editArea, true, true, true, true));
  verticalScrollBar = new BrslDocScrollBar(LongRect{R - MR - 15, T + MT, R - MR + 1, B - MB - 14});
  AddChild(anchored(verticalScrollBar, false, true, true, true));
  horizontalScrollBar = new BrslDocScrollBar(LongRect{L + ML, B - MB - 15, R - MR - 14, B - MB + 1});
  AddChild(anchored(horizontalScrollBar, true, true, false, true));
  AddChild(anchored(new BrslDocSizeBox(LongRect{R - 14, B - 15, R + 1, B + 1}), false, true, false, true));
  // For the brush creator the button and slider pointers stay null, so code using them has to
  // check.
  if (brushCreator) return;

  // The column at the top right.
  auto column = [&](BrslView* view) { AddChild(anchored(view, false, true, true, false)); };
  column(new BrslTracingPaperButton(LongRect{R - 14, T, R, T + 14}));
  column(new BrslDocSeparator(LongRect{R - 14, T + 14, R, T + 15}, kButtonSeparator));
  column(new BrslGridButton(LongRect{R - 14, T + 15, R, T + 29}));
  column(new BrslDocSeparator(LongRect{R - 14, T + 29, R, T + 30}, kButtonSeparator));
  colorManagementButton = new BrslColorManagementButton(LongRect{R - 14, T + 30, R, T + 44});
  column(colorManagementButton);
  column(new BrslDocSeparator(LongRect{R - 14, T + 44, R, T + 45}, kButtonSeparator));
  impastoButton = new BrslImpastoButton(LongRect{R - 14, T + 45, R, T + 59});
  column(impastoButton);
  column(new BrslDocSeparator(LongRect{R - 15, T, R - 14, T + 59}, kStripSeparator));
  // 59 is the height of the button column: four buttons of 14 pixels and three separators of 1. A
  // change to the column has to change this number too.
  verticalScrollBar->Resize(0, 59, false, false);

  // The row at the bottom left.
  const int32_t x = L + ML;
  auto row = [&](BrslView* view) { AddChild(anchored(view, true, false, false, true)); };
  frisketSelectButton = new BrslFrisketSelectButton(LongRect{x + 1, B - 14, x + 16, B});
  row(frisketSelectButton);
  row(new BrslDocSeparator(LongRect{x + 16, B - 14, x + 17, B}, kButtonSeparator));
  row(new BrslNavigatorButton(LongRect{x + 17, B - 14, x + 33, B}));
  row(new BrslDocSeparator(LongRect{x + 33, B - 14, x + 34, B}, kButtonSeparator));
  scaleSlider = new BrslDocScaleSlider(LongRect{x + 34, B - 14, x + 222, B});
  row(scaleSlider);
  row(new BrslDocSeparator(LongRect{x, B - 15, x + 222, B - 14}, kStripSeparator));
  // 222 is the length of the row above, up to the slider's right end; the separator over the row
  // uses the same number.
  horizontalScrollBar->Resize(ML + 222, 0, false, false);
}

// Works in window pixels and reads the full-screen flag. With zero margins an 800 by 600 window
// gives a view of 785 by 585 normally, and of 800 by 600 in full screen.
void BrslDocWindow::LayoutEditArea() {
  if (!editArea) return;
  // ShortRect lists top, left, bottom, right, while the LongRects here start with left.
  const ShortRect r{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
                    static_cast<int16_t>(rect.right)};
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  const ViewMargins& m = view_margins(editArea->IsBrushCreator());
  if (!full_screen_flag()) {
    w -= m.left + m.right + 15;
    h -= m.top + m.bottom + 15;
  }
  // The order matters: the centre is taken from the edit area once its rectangle is set, the
  // transform is built from that centre, and the visible image rectangle is updated last.
  CanvasViewState& s = editArea->ViewState();
  s.viewRect = ShortRect{m.top, m.left, static_cast<int16_t>(m.top + h), static_cast<int16_t>(m.left + w)};
  s.viewCentre = edit_area_content_centre(editArea);
  s.viewTransform.Build(s.docCentre, s.viewCentre, s.zoom, s.rotation);
  editArea->UpdateVisibleImageRect();
}

// The brush creator's handler hears of the change before the layout and is resized after it. The
// scroll bars take their ranges only once the new view is in place.
void BrslDocWindow::RectChanged() {
  if (!editArea) return;
  canvas* c = editArea->GetCanvas();
  BLEventHandler* handler = c ? c->brush_creator_handler : nullptr;
  if (handler) handler->BeforeLayout();
  LayoutEditArea();
  editArea->RefreshView();
  Invalidate();
  if (verticalScrollBar) verticalScrollBar->UpdateRange();
  if (horizontalScrollBar) horizontalScrollBar->UpdateRange();
  if (handler) {
    const LongRect hv = handler->ViewRect();
    // The handler is resized by the difference between the two sizes, so it gets no call when it
    // already matches the window.
    const int32_t dw = (rect.right - rect.left) - (hv.right - hv.left);
    const int32_t dh = (rect.bottom - rect.top) - (hv.bottom - hv.top);
    if (dw || dh) handler->ResizeBy(dw, dh);
  }
}

// Setting the full-screen flag is left to the caller, and must happen first because LayoutEditArea
// reads it.
void BrslDocWindow::ShowControls(bool show) {
  for (BrslView* child : children)
    if (child != editArea) child->Show(show);
  if (!editArea) return;
  const ViewMargins& m = view_margins(editArea->IsBrushCreator());
  const int32_t bar = show ? 15 : 0;
  const int32_t width = (rect.right - m.right - bar) - (rect.left + m.left);
  const int32_t height = (rect.bottom - m.bottom - bar) - (rect.top + m.top);
  const LongRect& e = editArea->GetRect();
  // Resize takes differences, not sizes: with zero margins, hiding the bars of an 800 pixel wide
  // window takes the width from 785 to 800, a change of +15. The view is laid out again only when
  // Resize returns true.
  if (editArea->Resize(width - (e.right - e.left), height - (e.bottom - e.top), true, true)) {
    LayoutEditArea();
    editArea->RefreshView();
  }
  Invalidate();
}

void BrslDocWindow::UpdateScrollBars() {
  if (verticalScrollBar) verticalScrollBar->UpdateRange();
  if (horizontalScrollBar) horizontalScrollBar->UpdateRange();
}

// Remembers in the canvas's view state whether the frame (entry 1) and the document (entry 0) were
// already maximised, each before its own maximise message, so that LeaveFullScreen can undo just
// what was done here.
void BrslDocWindow::EnterFullScreen() {
  HWND frame = host_globals().mainWindow;
  HWND document = NativeWindow();
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  if (!c) return;
  CanvasViewState& s = c->view;
  s.fullScreenSaved[1] = static_cast<int16_t>(IsZoomed(frame));
  if (!s.fullScreenSaved[1]) SendMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  s.fullScreenSaved[0] = static_cast<int16_t>(IsZoomed(document));
  if (!s.fullScreenSaved[0]) SendMessageA(host_globals().clientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(document), 0);
  full_screen_flag() = 1;
  ShowControls(false);
  CanvasSelectionState& sel = c->selection_state;
  // The marquee's window rectangle depends on the view, so it is computed again after the layout.
  editArea->DocRectToVisibleWindowRect(&sel.marquee, sel.window_marquee);
}

// A window that was maximised before full screen stays so; the others are restored. The flag is
// cleared before ShowControls, or the layout would still leave no room for the scroll bars.
void BrslDocWindow::LeaveFullScreen() {
  HWND frame = host_globals().mainWindow;
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  if (!c) return;
  CanvasViewState& s = c->view;
  if (!s.fullScreenSaved[1]) SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (!s.fullScreenSaved[0]) {
    HWND document = tbx_get_native_window(editArea->GetToolboxWindow());
    SendMessageA(host_globals().clientWindow, WM_MDIRESTORE, reinterpret_cast<WPARAM>(document), 0);
  }
  full_screen_flag() = 0;
  UpdateScrollBars();
  ShowControls(true);
  CanvasSelectionState& sel = c->selection_state;
  editArea->DocRectToVisibleWindowRect(&sel.marquee, sel.window_marquee);
}

// The document is made current only if its edit area isn't already, which spares a repeated
// switch. On deactivation the current tool takes its feedback off this edit area.
void BrslDocWindow::Activate(bool active) {
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  if (active) {
    if (editArea) editArea->StartHoverTimer();
    if (current_edit_area() != editArea) set_current_document(c);
  } else if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) {
    tool->HideFeedback(editArea, false);
  }
  if (c && c->brush_creator_handler) c->brush_creator_handler->Activate(active, true);
  update_menu_state();
}

// The records form a ring closed by the background record. With the ring head, P, A, B, where A
// and B are documents, bringing B forward gives head, P, B, A.
void BrslDocWindow::BringForward() {
  WindowHandlerRecord* record = static_cast<WindowHandlerRecord*>(tbx_window_object(window));
  // A window object value below 256 is not taken for a record pointer.
  if (!record || reinterpret_cast<uintptr_t>(record) < 256) return;
  WindowHandlerRecord* head = background_record();
  // A record with a null link is not in the ring and has nothing to unlink.
  if (record->next && record->previous) {
    record->previous->next = record->next;
    record->next->previous = record->previous;
  }
  // If no other document is found this stays the head, and inserting before the head of a ring
  // means at its end.
  WindowHandlerRecord* before = head;
  for (WindowHandlerRecord* r = head->next; r != head; r = r->next)
    if (r != record && window_has_flag(r, kWindowKindDocument)) {
      before = r;
      break;
    }
  // Immediately before the first document record (or at the end of the list).
  record->next = before;
  record->previous = before->previous;
  before->previous->next = record;
  before->previous = record;
}

double BrslDocWindow::HelpTagDelay() { return 1.0 / 6.0; }

// Calls the Toolbox only when the state really changes.
void BrslDocWindow::SetHilited(bool hilite) {
  if (window && (window->hilited != 0) != hilite) tbx_hilite_window(window, hilite);
}

// ShortPoint takes v first, the reverse of the parameters. A move of a single pixel is enough to
// close the tag.
bool BrslDocWindow::TrackHelpTagPoint(int16_t h, int16_t v) {
  const ShortPoint p{v, h};
  if (tbx_equal_points(p, lastHelpTagPoint)) return true;
  dismiss_palette_tooltip();
  lastHelpTagPoint = p;
  return false;
}

// Shows nothing while a tag is already up. A brush creator's handler answers for its whole window;
// elsewhere the child under the point supplies the text, and an empty text means no tag.
void BrslDocWindow::ShowHelpTag(ShortPoint point) {
  if (!show_tooltips_preference() || help_tag_window()) return;
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  if (c && c->brush_creator && c->brush_creator_handler) {
    c->brush_creator_handler->HelpTag(point);
    return;
  }
  BrslView* child = ChildAt(LongPoint{point.h, point.v});
  if (!child) return;
  const std::wstring text = child->GetToolTipText();
  if (text.empty()) return;
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(editArea, false);
  set_help_tag_window(show_help_tag(text, point, window));
}

void BrslDocWindow::Refresh() {
  if (editArea) editArea->UpdateWindowTitle();
}

// The canvas is fetched first, because it is still needed after the window is gone. The object
// must have been allocated with new, and callers may not touch it afterwards.
void BrslDocWindow::Dispose() {
  closing = 1;
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  int16_t saved_tool = 0;
  if (c && c->brush_creator) {
    if (BLEventHandler* handler = c->brush_creator_handler) {
      // Read before the handler is deleted; the tool itself is selected only after the window has
      // been disposed of.
      saved_tool = handler->SavedToolIndex();
      delete handler;
    }
    c->brush_creator_handler = nullptr;
    c->brush_creator = 0;
    if (get_straight_line_strokes()) enable_bound_controls(true, kAlignToPathControl, false);
  }
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->DocumentChanged();
  if (window) {
    // The window's handler record goes with it: the run loop walks the records, and one left
    // behind would name a window that no longer exists.
    if (WindowHandlerRecord* record = get_window_handlers(window)) {
      if (record->forget) record->forget(record);
      // Cleared before the record is deleted, so the window never holds a pointer to freed memory
      // while it is being disposed of.
      tbx_set_window_object(window, nullptr);
      delete record;
    }
    tbx_dispose_window(window);
  }
  window = nullptr;
  if (saved_tool > 0) select_tool_by_index(saved_tool);
  auto& listed = window_menu_documents();
  // Only the pointer's value is compared, and a window that was not listed leaves the list
  // unchanged.
  listed.erase(std::remove(listed.begin(), listed.end(), static_cast<BrslEditArea*>(editArea)), listed.end());
  if (c) {
    if (ViewAttachedBlock* block = c->view.attachedBlock) {
      // The block's own release callback has to run before its memory is freed.
      if (block->release) block->release(block);
      tbx_free_block(block);
      c->view.attachedBlock = nullptr;
    }
    if (c->link.next && c->link.prev) {
      list_unlink(c->link);
      // Emptying the node makes a later check of its links see a canvas that is in no list.
      c->link = ListNode{};
    }
    // The canvas drops its pointers to the disposed window before it is released.
    c->window = nullptr;
    c->port = nullptr;
    release_cruiser(c);
    clear_paint_target();
  }
  delete this;
}
