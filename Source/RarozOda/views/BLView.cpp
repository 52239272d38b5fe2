/*
 * Implements a tree of views in which drawing, presses, pointer moves, layout and state changes
 * enter at a parent and are handed down to its children. Drawing narrows a clip region on the way
 * down, while mouse events go to the first shown child under the point and are handled by the view
 * itself when there is none. Visibility and enabling are three-state values, so that a view
 * switched off by its own request stays off when an ancestor comes back on. The window is found by
 * climbing to the root, so a detached tree has none and its redraw requests do nothing. One hover
 * pointer is shared by all trees.
 */
#include "RarozOda/views/BLView.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "QZStringUTF8.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "palettes/palette_help_tags.h"
#include "palettes/tooltip_preference.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

// Not owned; a view's destructor clears it, so that the next mouse move does not call MouseExited
// on a deleted view.
BLView* g_hover = nullptr;

// Marks the rectangle for redraw on the window without disturbing the caller's port.
void invalidate_on(TbxWindowRecord* window, const ShortRect& rect) {
  if (window == nullptr) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_request_redraw_rect(&rect);
  tbx_set_current_port(saved);
  // A document window paints on its native window's repaints, which only cover what the native
  // window was told is out of date.
  if (HWND native = tbx_get_native_window(window)) {
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(native, &r, FALSE);
  }
}

// One step of the visibility and enabling machine shared by a view's own request and its
// parent's change; false when nothing changed.
bool inherit_state(int32_t& state, bool on) {
  if (state == BLView::kOffByRequest || (state == BLView::kOn) == on) return false;
  state = on ? BLView::kOn : BLView::kOffByAncestor;
  return true;
}

bool request_state(int32_t& state, const BLView* parent, bool on, int32_t BLView::*field) {
  // Under a parent that is off, the request is only recorded: asking for on gives kOffByAncestor,
  // which turns to kOn when the parent does, and asking for off gives kOffByRequest, which does
  // not. The false result means no notification goes out now.
  if (parent != nullptr && parent->*field != BLView::kOn) {
    state = on ? BLView::kOffByAncestor : BLView::kOffByRequest;
    return false;
  }
  if ((state == BLView::kOn) == on) return false;
  state = on ? BLView::kOn : BLView::kOffByRequest;
  return true;
}

}  // namespace

BLView* hover_view() { return g_hover; }

BLView::BLView() : drawingRegion(tbx_new_region()) {}

BLView::BLView(const ShortRect& f) : frame(f), drawingRegion(tbx_new_region()) {}

BLView::~BLView() {
  tbx_free_region(drawingRegion);
  delete[] helpText;
  if (g_hover == this) g_hover = nullptr;
  // Each child would otherwise take itself out of this list while it is walked.
  std::vector<BLView*> owned;
  // The children are taken out of the list and lose their parent link before deletion, so that
  // their own destructors skip the RemoveChild call at the end of this one.
  owned.swap(children);
  for (BLView* child : owned) {
    child->parent = nullptr;
    delete child;
  }
  // Lets a view be deleted on its own while its parent lives on, without leaving a dangling
  // pointer in the parent's list.
  if (parent != nullptr) parent->RemoveChild(this);
}

void BLView::AddChild(BLView* view) {
  if (view == nullptr) return;
  // The view is listed before SetParent, which ends by calling Attached, so an override already
  // finds itself among its parent's children. From here on the parent deletes it.
  children.push_back(view);
  view->SetParent(this);
}

// Takes the view off the list without deleting it, which leaves deletion to the caller. A view
// that is not in the list is ignored.
void BLView::RemoveChild(BLView* view) {
  auto it = std::find(children.begin(), children.end(), view);
  if (it != children.end()) children.erase(it);
}

// BLWindow overrides this to end the climb; a root of another kind has no parent and so answers
// null for its whole tree.
TbxWindowRecord* BLView::GetPort() { return parent == nullptr ? nullptr : GetRoot()->GetPort(); }

void BLView::InvalidateFrame() { invalidate_on(GetPort(), frame); }

void BLView::Invalidate() { InvalidateFrame(); }

BLView* BLView::GetRoot() {
  BLView* view = this;
  while (view->parent != nullptr) view = view->parent;
  return view;
}

// The frame is marked for redraw on hiding as well, so that what lies behind gets painted. The
// view's own hook runs before its children hear of the change.
void BLView::SetVisible(bool show) {
  if (!request_state(visibility, parent, show, &BLView::visibility)) return;
  InvalidateFrame();
  VisibilityChanged(show);
  for (BLView* child : children) child->ParentVisibilityChanged(show);
}

void BLView::SetEnabled(bool enable) {
  if (!request_state(enabling, parent, enable, &BLView::enabling)) return;
  EnabledChanged(enable);
  for (BLView* child : children) child->ParentEnabledChanged(enable);
}

void BLView::ParentVisibilityChanged(bool shown) {
  if (!inherit_state(visibility, shown)) return;
  VisibilityChanged(shown);
  for (BLView* child : children) child->ParentVisibilityChanged(shown);
}

void BLView::ParentEnabledChanged(bool enabled) {
  if (!inherit_state(enabling, enabled)) return;
  EnabledChanged(enabled);
  for (BLView* child : children) child->ParentEnabledChanged(enabled);
}

void BLView::GetFrameRegion(TbxRgnHandle region) { tbx_rect_region(region, &frame); }

void BLView::GetOpaqueRegion(TbxRgnHandle region) {
  if (opaque) tbx_rect_region(region, &frame);
  else GetChildrenOpaqueRegion(region);
}

void BLView::GetChildrenOpaqueRegion(TbxRgnHandle region) {
  tbx_make_region_empty(region);
  TbxRgnHandle part = tbx_new_region();
  for (BLView* child : children) {
    // A hidden child covers nothing, so its parent must paint the area.
    if (child->visibility != kOn) continue;
    child->GetOpaqueRegion(part);
    tbx_union_region(region, part, region);
  }
  tbx_free_region(part);
}

void BLView::SetActive(bool a, bool pass) {
  const uint8_t value = a ? 1 : 0;
  // Stops the walk where the value already matches, so a subtree below such a view is not visited.
  if (active == value) return;
  active = value;
  ActiveChanged(a);
  for (BLView* child : children) child->SetActive(a, pass);
}

void BLView::Draw(TbxRgnHandle clip) {
  // drawingRegion holds the frame cut to the clip for the whole call, because each child is
  // clipped to it in turn; it is emptied only at the end.
  GetFrameRegion(drawingRegion);
  if (clip != nullptr) tbx_intersect_region(drawingRegion, clip, drawingRegion);
  if (!tbx_region_is_empty(drawingRegion)) {
    if (excludeChildren && !children.empty()) {
      TbxRgnHandle covered = tbx_new_region();
      GetChildrenOpaqueRegion(covered);
      // The difference overwrites covered, which from here on is the area left for this view's own
      // content. Leaving out the opaque children keeps them from being painted over and then drawn
      // again.
      tbx_diff_region(drawingRegion, covered, covered);
      tbx_set_clip_region(covered);
      tbx_free_region(covered);
    } else {
      tbx_set_clip_region(drawingRegion);
    }
    DrawContent();
    // Children are drawn in list order, so a later one ends up on top of an earlier one it
    // overlaps.
    for (BLView* child : children)
      if (child->visibility == kOn) child->Draw(drawingRegion);
  }
  tbx_make_region_empty(drawingRegion);
}

void BLView::RepaintThrough(TbxRgnHandle region) {
  if (tbx_region_is_empty(region)) return;
  tbx_set_clip_region(region);
  DrawContent();
  TbxRgnHandle covered = tbx_new_region();
  GetOpaqueRegion(covered);
  // Takes away what this view has covered and passes the rest to the parent. The climb ends when
  // nothing is left or at the root, and the caller's region is changed along the way.
  tbx_diff_region(region, covered, region);
  tbx_free_region(covered);
  if (parent != nullptr) parent->RepaintThrough(region);
}

BLView* BLView::ChildAt(ShortPoint point) const {
  for (BLView* child : children)
    if (child->visibility == kOn && tbx_point_in_rect(point, &child->frame)) return child;
  return nullptr;
}

bool BLView::MouseDown(const TbxEventRecord& event) {
  // A disabled child still claims the point: the result is false, and this view's own Click is not
  // tried in its place.
  if (BLView* child = ChildAt(event.where)) return child->enabling == kOn && child->MouseDown(event);
  dismiss_palette_tooltip();
  return Click(event);
}

void BLView::MouseUp(const TbxEventRecord& event) {
  if (BLView* child = ChildAt(event.where)) {
    if (child->enabling == kOn) child->MouseUp(event);
    return;
  }
  OnMouseUp(event);
}

// Enabling is not looked at, so a disabled view still gets hover calls and sets the cursor.
bool BLView::MouseMoved(const TbxEventRecord& event) {
  if (visibility != kOn) return false;
  if (BLView* child = ChildAt(event.where)) return child->MouseMoved(event);
  if (g_hover != this) {
    // The old view is told before the pointer changes hands, so hover_view still names it during
    // MouseExited. AdjustCursor below runs on every move, not only on entry.
    if (g_hover != nullptr) g_hover->MouseExited();
    g_hover = this;
    MouseEntered();
  }
  return AdjustCursor(event);
}

void BLView::MoveTreeBy(int16_t dh, int16_t dv) {
  MoveBy(dh, dv);
  for (BLView* child : children) child->MoveTreeBy(dh, dv);
}

void BLView::ResizeTreeBy(int16_t dh, int16_t dv) {
  ResizeBy(dh, dv);
  for (BLView* child : children) {
    // Each axis is decided by itself: follow alone moves the child, follow with stretch resizes
    // it, and stretch without follow does nothing. For dh = 10, a child that only follows shifts
    // 10 to the right with its subtree, while a stretching one grows by 10 and applies the same
    // rules to its own children.
    if (!child->followHorizontally && !child->followVertically) continue;
    int16_t move_h = 0, move_v = 0, size_h = 0, size_v = 0;
    if (child->followHorizontally) (child->stretchHorizontally ? size_h : move_h) = dh;
    if (child->followVertically) (child->stretchVertically ? size_v : move_v) = dv;
    if (move_h != 0 || move_v != 0) child->MoveTreeBy(move_h, move_v);
    if (size_h != 0 || size_v != 0) child->ResizeTreeBy(size_h, size_v);
  }
}

// Climbs until an override answers; BLWindow's sets the background colour.
void BLView::PrepareBackground() {
  if (parent != nullptr) parent->PrepareBackground();
}

void BLView::ShowHelpTag(ShortPoint point) {
  if (helpText == nullptr) return;
  const TQZStringUTF8 text(helpText);
  if (TbxWindowRecord* tag = show_help_tag(std::wstring(text), point, GetPort())) {
    // Records the tag only when none is recorded yet, so an existing entry is not replaced.
    if (help_tag_window() == nullptr) set_help_tag_window(tag);
  }
}

void BLView::ActiveChanged(bool) {}
void BLView::DrawContent() {}
void BLView::OnMouseUp(const TbxEventRecord&) {}
bool BLView::Click(const TbxEventRecord&) { return true; }

void BLView::MoveBy(int16_t dh, int16_t dv) {
  // Marked both before and after the shift, so that the place left behind and the new one are
  // repainted.
  InvalidateFrame();
  tbx_offset_rect(&frame, dh, dv);
  InvalidateFrame();
}

void BLView::ResizeBy(int16_t dh, int16_t dv) {
  const bool shown = visibility == kOn;
  // Shrinking marks the old, larger frame and growing marks the new one. With dh = -5 and dv = 3
  // both are marked.
  if ((dh < 0 || dv < 0) && shown) InvalidateFrame();
  frame.right = static_cast<int16_t>(frame.right + dh);
  frame.bottom = static_cast<int16_t>(frame.bottom + dv);
  if ((dh > 0 || dv > 0) && shown) InvalidateFrame();
}

bool BLView::AdjustCursor(const TbxEventRecord&) {
  set_cursor_by_id(-1, 0);
  return true;
}

void BLView::Attached() {}

void BLView::SetParent(BLView* p) {
  parent = p;
  if (p == nullptr) return;
  // The parent's states are taken over directly, without the change hooks. Attached comes last so
  // that an override sees the final values; a null parent only cuts the link.
  active = p->active;
  if (visibility == kOn && p->visibility != kOn) visibility = kOffByAncestor;
  if (enabling == kOn && p->enabling != kOn) enabling = kOffByAncestor;
  Attached();
}

void BLView::VisibilityChanged(bool) {}
void BLView::EnabledChanged(bool) {}
void BLView::MouseEntered() {}
void BLView::MouseExited() {}

void BLView::SetHelpText(int16_t list_id, int16_t index) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, list_id, index);
  delete[] helpText;
  // The first byte is the text's length, so a text of 5 characters takes 6 bytes. The view keeps
  // its own copy and frees the previous one first.
  helpText = new unsigned char[static_cast<size_t>(text[0]) + 1];
  std::memcpy(helpText, text, static_cast<size_t>(text[0]) + 1);
}

BLWindow::BLWindow(TbxWindowRecord* w) : window(w) {
  tbx_set_current_port(window != nullptr ? &window->port : nullptr);
  if (window != nullptr) frame = window->port.portRect;
}

BLWindow::~BLWindow() = default;

TbxWindowRecord* BLWindow::GetPort() { return window; }

void BLWindow::Draw(TbxRgnHandle clip) {
  if (window != nullptr) tbx_set_current_port(&window->port);
  BLView::Draw(clip);
  // Drawing leaves behind the colours, pen and clip of whichever view came last, so they are put
  // back and the clip is widened to the whole window.
  reset_port_colors();
  tbx_reset_pen();
  tbx_clip_rect(&frame);
}

void BLWindow::PrepareBackground() {
  reset_port_colors();
  const DWORD face = GetSysColor(COLOR_BTNFACE);  // 0x00BBGGRR
  // Swaps the red and blue bytes: a face of 0x00C8D0D4 becomes 0xD4D0C8.
  const PackedRgb packed = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  set_back_color_packed(packed);
}

void BLWindow::DrawContent() {
  // Must come before the erase, which fills with the port's background colour.
  PrepareBackground();
  tbx_erase_rect(&frame);
}

BLControl::BLControl(const ShortRect& f) : BLView(f) {}

BLControl::~BLControl() {
  if (control != nullptr) tbx_dispose_control(control);
}

void BLControl::DrawContent() {
  if (control != nullptr) tbx_draw_control(control);
}

bool BLControl::Click(const TbxEventRecord& event) {
  if (control == nullptr) return false;
  // Zero means the press did not end in the control, so nothing is broadcast, but the press still
  // counts as consumed.
  if (tbx_handle_control_click(control, event.where, event.modifiers, nullptr) != 0) BroadcastValue(this);
  return true;
}

void BLControl::MoveBy(int16_t dh, int16_t dv) {
  BLView::MoveBy(dh, dv);
  // The base has already shifted the frame, so the control is placed at its new corner instead of
  // being moved by the difference.
  if (control != nullptr) tbx_move_control(control, frame.left, frame.top);
}

void BLControl::ResizeBy(int16_t dh, int16_t dv) {
  BLView::ResizeBy(dh, dv);
  if (control != nullptr)
    tbx_size_control(control, static_cast<int16_t>(frame.right - frame.left),
                     static_cast<int16_t>(frame.bottom - frame.top));
}

// Reached for the view's own request and for an ancestor's change alike, which keeps the native
// control in step with the view in both cases.
void BLControl::VisibilityChanged(bool shown) {
  if (control != nullptr) tbx_set_control_visibility(control, shown, false);
}
