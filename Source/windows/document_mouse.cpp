/*
 * Turns pointer moves, presses, drags, releases and key releases over document windows into cursor
 * changes, tool calls and view zooming. A move picks the cursor and may lend a tool while the
 * space bar is down. A press is offered in turn to open entry fields, the brush creator, a
 * dialog's delegate, the space bar gestures, the current tool and the rulers. Drags and releases
 * go to the tool, then to a dropper or frisket drag under way. The tool stack is shared state that
 * these steps can change, so the current tool is fetched again after them.
 */
#include "windows/document_mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "dabworks.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "effects/pattern_shift.h"
#include "palettes/info_palette.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_text_entry.h"
#include "RarozOda/BLEventHandler.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "selection/friskets/frisket_transform_drags.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tools/delegates/event_delegate.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "view/ruler_mouse.h"
#include "view/rulers.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/document_wheel.h"
#include "windows/edit_area_registry.h"
#include "windows/view/view_margins.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"
#include "win32_user.h"

namespace {

using Vantyr::Brisal::Tools::CTool;

constexpr int16_t kRulerBand = 15;
using Vantyr::Brisal::Tools::kDropperTool;
using Vantyr::Brisal::Tools::kFillTool;
using Vantyr::Brisal::Tools::kBrushTool;
constexpr int16_t kPenModeXor = 10;
// Zooms are 16.16 fixed point with 0x10000 as actual size: 0x100000 is 16 times, 0x80000 is 8
// times and 0x4000 is a quarter.
constexpr int32_t kLargestZoom = 0x100000;
constexpr int32_t kBrushCreatorLargestZoom = 0x80000;
constexpr int32_t kBrushCreatorSmallestZoom = 0x4000;
constexpr uint32_t kMarqueeTicks = 20;
constexpr int16_t kMarqueeSlop = 3;
constexpr int16_t kSmallestMarquee = 15;
constexpr int16_t kMouseWasMoved = 5;
constexpr int16_t kMouseUp = 2;
// The control that shows the brush's dab at the view's zoom.
constexpr int16_t kBrushDabPreviewControl = 23;

// One hundredth of actual size, in the same fixed point as the limits above.
int32_t smallest_zoom() { return tbx_fixed_ratio(1, 100); }

// May be null, so callers test it. Fetch it again after a push or pop instead of keeping the
// pointer.
CTool* active_tool() { return tool_stack().current(); }

bool front_is(const DocMousePoint& p) { return p.view && p.view == current_edit_area(); }

// The point takes its vertical coordinate first, and both are narrowed to 16 bits.
ShortPoint local_of(const DocMousePoint& p) {
  return ShortPoint{static_cast<int16_t>(p.window_v), static_cast<int16_t>(p.window_h)};
}

// The XOR frame of the zoom marquee: drawing it twice takes it away.
struct ZoomMarquee {
  // Must stay as it was drawn until it is drawn again, since only the same frame undoes the XOR.
  ShortRect frame{};
  ShortPoint start{};
  ShortPoint corner{};
  bool drawn = false;

  // Toggles the frame and flips drawn to match. Without a window nothing is drawn and drawn keeps
  // its value.
  void draw(BrslEditArea* area) {
    TbxWindowRecord* w = area->GetToolboxWindow();
    if (!w) return;
    tbx_set_current_port(&w->port);
    ShortRect clip = area->ViewRect();
    // The ruler bands are clipped away so that the XOR never inverts them.
    if (area->GetCanvas() && rulers_shown(area->GetCanvas())) {
      clip.top = static_cast<int16_t>(clip.top + kRulerBand);
      clip.left = static_cast<int16_t>(clip.left + kRulerBand);
    }
    tbx_clip_rect(&clip);
    tbx_set_pen_mode(kPenModeXor);
    tbx_frame_rect(&frame);
    // The pen mode and the clip belong to the port, so both are put back; later drawing there
    // would otherwise be XORed or cut to the view.
    tbx_set_pen_mode(kTbxPatCopy);
    tbx_clip_rect(&w->port.portRect);
    drawn = !drawn;
  }
};

ZoomMarquee& marquee() {
  static ZoomMarquee m;
  return m;
}

// Orders two corners into a rectangle whose bottom and right lie one past the larger coordinate,
// so both corner pixels are inside. Corners (v 10, h 40) and (v 30, h 20) give top 10, left 20,
// bottom 31, right 41.
ShortRect normalised(ShortPoint a, ShortPoint b) {
  return ShortRect{std::min(a.v, b.v), std::min(a.h, b.h), static_cast<int16_t>(std::max(a.v, b.v) + 1),
                   static_cast<int16_t>(std::max(a.h, b.h) + 1)};
}

// One zoom step about the pointer: the document point under it stays there. False when the
// zoom is at its limit already.
bool zoom_step_at(BrslEditArea* area, ShortPoint at, bool zoom_in, int32_t largest, int32_t smallest) {
  CanvasViewState& s = area->ViewState();
  int32_t z = s.zoom;
  if (zoom_in) {
    if (z >= largest) return false;
    // The next step can lie past the limit, so it is cut to it.
    z = std::min(area->NextZoomStep(true), largest);
  } else {
    if (z <= smallest) return false;
    z = std::max(area->NextZoomStep(false), smallest);
  }
  // Measures the document point under the pointer before and after the zoom and shifts the centre
  // by the difference. With the centre at 50 and the pointer 50 pixels right of it at actual size,
  // the point is 100; at double size it would be 75, so the centre moves by 25 to 75 and the
  // pointer is over 100 again.
  FixedPoint d0;
  area->WindowPointToDocFixed(at, d0);
  s.zoom = z;
  // The transform must be rebuilt before the second measurement, which would otherwise still use
  // the old zoom.
  s.viewTransform.Build(s.docCentre, s.viewCentre, s.zoom, s.rotation);
  FixedPoint d1;
  area->WindowPointToDocFixed(at, d1);
  s.docCentre.x += d0.x - d1.x;
  s.docCentre.y += d0.y - d1.y;
  return true;
}

void repaint_after_zoom(BrslEditArea* area) {
  area->RefreshView();
  if (BrslDocWindow* doc = area->GetDocWindow()) doc->UpdateScrollBars();
  area->PaintSurround();
  redraw_canvas_rect(area->GetCanvas(), nullptr, nullptr);
}

}  // namespace

// While nonzero, the next document press only clears it and does nothing else.
uint8_t& navigator_open() {
  static uint8_t open = 0;
  return open;
}

// Starts at a value no ordinary position has, so the first report gets through.
FixedPoint& last_reported_pointer() {
  static FixedPoint p{INT32_MIN, INT32_MIN};
  return p;
}

void report_pointer_position(BrslEditArea* area, ShortPoint window_point) {
  if (!area) return;
  FixedPoint doc;
  area->WindowPointToDocFixed(window_point, doc);
  // An unchanged document position is dropped here, which spares the info controls a redraw.
  if (doc == last_reported_pointer()) return;
  last_reported_pointer() = doc;
  // Adding half before the shift rounds to the nearest whole pixel, halves upwards: 10.5 becomes
  // 11 and -0.5 becomes 0.
  publish_info_position((doc.x + 0x8000) >> 16, (doc.y + 0x8000) >> 16);
  redraw_bound_controls(kInfoXYControl, true);
}

bool space_bar_down() {
  uint8_t keys[16] = {};
  tbx_read_key_states(keys);
  // The key map holds one bit per key, eight to a byte, lowest bit first: code 10 would be bit 2
  // of byte 1.
  return (keys[kSpaceKeyCode / 8] >> (kSpaceKeyCode % 8)) & 1;
}

// The part of the window where presses belong to the picture: without the margins and scroll bars,
// which full screen does not subtract, and without the rulers when they are shown. Without a
// window it is an empty rectangle, which holds no point.
ShortRect document_content_rect(BrslEditArea* area) {
  BrslDocWindow* w = area ? area->GetDocWindow() : nullptr;
  if (!w) return ShortRect{};
  ShortRect r = rect_from_win32_rect(w->GetRect());
  if (!full_screen_flag()) {
    const ViewMargins& m = view_margins(area->IsBrushCreator());
    r.right = static_cast<int16_t>(r.right - (m.right + kScrollBarRoom));
    r.bottom = static_cast<int16_t>(r.bottom - (m.bottom + kScrollBarRoom));
  }
  if (area->GetCanvas() && rulers_shown(area->GetCanvas())) {
    r.top = static_cast<int16_t>(r.top + kRulerBand);
    r.left = static_cast<int16_t>(r.left + kRulerBand);
  }
  return r;
}

// True while a dropper pick, a frisket scaling or a tool's own tracking is under way; the space
// bar must not change tools then.
bool document_busy() {
  if (dropper_active() || frisket_scaling()) return true;
  CTool* tool = active_tool();
  return tool && tool->tracking();
}

// Chooses the cursor for a pointer move, and also lends the hand for the space bar and takes it
// back. Only the front document reaches its tool; another one merely shows whether a press would
// pick from it.
void adjust_document_cursor(DocMousePoint& point) {
  BrslEditArea* area = point.view;
  if (!area) return;
  const ShortPoint local = local_of(point);
  if (area->IsBrushCreator() && area->brushCreatorHandler) area->brushCreatorHandler->Cursor(local);
  if (front_is(point)) {
    if (main_menus_disabled()) return;
    const ShortRect content = area->IsBrushCreator() && area->brushCreatorHandler ? area->ViewRect()
                                                                                   : document_content_rect(area);
    if (!tbx_point_in_rect(local, &content)) {
      set_cursor_by_id(-1, false);
      if (CTool* tool = active_tool()) tool->HideFeedback(area, true);
      // Ctrl or the space bar let go with the pointer off the content (leaving full screen moves
      // the document away from under it): no move over the content may come to end what the
      // key's press began.
      end_released_temporary_tools(point.modifiers);
      return;
    }
    // A stroke or drag under way keeps its tool to its release: the hand lent for the space bar
    // would take the stroke's release, and the stroke would never end.
    if (current_tool_id() != Vantyr::Brisal::Tools::kTextTool && !document_busy()) {
      // The same key combinations as in handle_document_click, so the cursor foretells the press:
      // Ctrl zooms in, Ctrl and Alt zoom out, Alt alone rotates. Without either key the hand is
      // pushed on the stack. The text tool is kept out of this.
      if (space_bar_down()) {
        if (point.modifiers & kTbxCmdKey) {
          set_cursor_by_id((point.modifiers & kTbxOptionKey) ? kZoomOutCursor : kZoomInCursor, false);
        } else if (point.modifiers & kTbxOptionKey) {
          set_cursor_by_id(kRotateCursor, false);
        } else if (tool_stack().push_tool(Vantyr::Brisal::Tools::kHandTool)) {
          if (CTool* tool = active_tool()) tool->AdjustCursor(point);
        }
        return;
      }
      // The space bar is up here, so a lent hand goes back before the tool below is fetched; the
      // cursor is then set by the tool that returns.
      pop_space_bar_grabber();
    }
    report_pointer_position(area, local);
    if (CTool* tool = active_tool()) tool->AdjustCursor(point);
    dismiss_palette_tooltip();
    return;
  }
  // Over a document that is not the front one.
  ShortRect content = point.port ? point.port->port.portRect : ShortRect{};
  content.right = static_cast<int16_t>(content.right - kScrollBarRoom);
  content.bottom = static_cast<int16_t>(content.bottom - kScrollBarRoom);
  const int16_t tool = current_tool_id();
  // The brush and fill tools pick only with Alt held alone; a further modifier within the mask
  // makes the comparison fail.
  const bool pick = tool == kDropperTool ||
                    ((tool == kBrushTool || tool == kFillTool) && (point.modifiers & kTbxModifierMask) == kTbxOptionKey);
  set_cursor_by_id(tbx_point_in_rect(local, &content) && pick ? kCloneSourcePickCursor : -1, false);
}

void pop_space_bar_grabber() {
  // With nothing pushed, the hand is the chosen tool and not a loan, so it must stay.
  if (current_tool_id() != Vantyr::Brisal::Tools::kHandTool || tool_stack().pushed_count() == 0) return;
  // A grab under way keeps its tool to its release: the release ends it, then the next look pops.
  if (CTool* tool = active_tool(); tool && tool->tracking()) return;
  if (!space_bar_down()) tool_stack().pop_tool();
}

void end_released_temporary_tools(uint32_t modifiers) {
  end_temporary_adjuster_on_release(modifiers);
  pop_space_bar_grabber();
  // Ctrl and Alt let go off the picture: the wheel's size ring may not wait on the pointer's
  // return to give its size to the brush and leave the picture.
  if (brush_size_ring().shown && (modifiers & (kTbxCmdKey | kTbxShiftKey | kTbxOptionKey)) != (kTbxCmdKey | kTbxOptionKey))
    commit_brush_size_ring();
}

// An unusable point skips the cursor and the tool, but the temporary tools are still ended, so a
// key let go away from a document cannot leave one behind.
void document_key_up(DocMousePoint& point) {
  if (point.usable()) {
    adjust_document_cursor(point);
    if (CTool* tool = tool_stack().current()) tool->KeyUp(point);
  }
  end_released_temporary_tools(point.modifiers);
}

// The left and right codes are listed beside the general ones because a caller may pass either
// form.
bool is_temporary_tool_key(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
    case VK_SPACE:
      return true;
    default:
      return false;
  }
}

// For a key release that did not come with a document point: the point is built from the message
// position instead.
void held_key_up_elsewhere(WPARAM virtual_key) {
  if (!is_temporary_tool_key(virtual_key)) return;
  DocMousePoint point;
  point.InitFromMessagePos();
  document_key_up(point);
}

// Passes on presses in the brush creator only; those in ordinary documents are ignored here.
void document_content_click(WindowHandlerRecord* record, const TbxEventRecord* event) {
  if (!event) return;
  DocMousePoint p;
  p.InitFromEvent(*event, false, false);
  if (p.view && p.view->IsBrushCreator()) handle_document_click(p);
  (void)record;
}

void handle_document_click(DocMousePoint& point) {
  if (TbxWindowRecord* popup = *active_popup_window_slot()) tbx_hide_window(popup);
  CTool* tool = active_tool();
  // A press during a stroke or drag is dropped, so it cannot start a second one before the first
  // is released.
  if (tool && tool->tracking()) return;
  if (navigator_open()) {
    navigator_open() = 0;
    return;
  }
  // Open text entries are ended before the press can reach a tool or change the view.
  end_palette_text_entry();
  end_scale_slider_entry();
  BrslEditArea* area = point.view;
  if (!area) return;
  if (area->IsBrushCreator() && area->brushCreatorHandler) {
    TbxEventRecord e;
    point.ToEventRecord(e, true);
    // The brush creator's handler has first refusal; when it takes the press, neither the tool nor
    // the rulers see it.
    if (area->brushCreatorHandler->MouseDown(e)) return;
  }
  const ShortPoint local = local_of(point);
  const ShortRect content = document_content_rect(area);
  if (tbx_point_in_rect(local, &content)) {
    // A dialog that edits the document from the canvas receives its presses instead of the tool.
    if (IEventDelegate* delegate = area->GetDelegate()) {
      delegate->MouseDown(point);
      return;
    }
    // Ctrl is tested before Alt, so both together zoom out rather than rotate. Shift matters only
    // in a pattern document, where it drags the pattern's offset. Otherwise the current tool gets
    // the press, which is the hand if an earlier move lent it.
    if (current_tool_id() != Vantyr::Brisal::Tools::kTextTool && space_bar_down()) {
      if (point.modifiers & kTbxCmdKey) {
        zoom_tool_click(point, !(point.modifiers & kTbxOptionKey));
      } else if (point.modifiers & kTbxOptionKey) {
        rotate_view_drag(point);
      } else if ((point.modifiers & kTbxShiftKey) && area->GetCanvas() && canvas_is_pattern(area->GetCanvas())) {
        pattern_offset_drag(point);
        if (CTool* t = active_tool()) t->ResetTool();
      } else if (CTool* t = active_tool()) {
        t->MouseDown(point);
      }
      return;
    }
    if (CTool* t = active_tool()) t->MouseDown(point);
    return;
  }
  canvas* c = area->GetCanvas();
  // Outside the content, yet above its bottom and left of its right edge, leaves only the top and
  // left bands. With content starting at 15, 15, a press at v 8, h 200 is on a ruler, while one in
  // the right scroll bar is not.
  if (c && rulers_shown(c) && local.v < content.bottom && local.h < content.right) {
    track_ruler_click(point);
    update_menu_state();
  }
}

// Follows the mouse in a loop until its release, so one call covers the whole gesture. An early
// drag becomes a marquee that the view zooms to, a longer hold zooms one level for each move, and
// a plain click zooms one level on release.
void zoom_tool_click(DocMousePoint& point, bool zoom_in) {
  BrslEditArea* area = point.view ? point.view : current_edit_area();
  if (!area || !area->GetCanvas()) return;
  TbxWindowRecord* window = area->GetToolboxWindow();
  TbxCGrafPort* port = window ? &window->port : nullptr;
  if (port) tbx_set_current_port(port);
  ZoomMarquee& m = marquee();
  m.drawn = false;
  const ShortPoint p0 = local_of(point);
  m.start = m.corner = p0;
  const uint32_t t0 = tbx_ticks_since_start();
  bool marquee_mode = false, hold_zoomed = false;
  ShortPoint last = p0;
  CanvasViewState& s = area->ViewState();
  for (;;) {
    ShortPoint at = last;
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    if (result == kMouseUp) {
      last = at;
      break;
    }
    if (result != kMouseWasMoved) continue;
    const uint32_t elapsed = tbx_ticks_since_start() - t0;
    if (marquee_mode) {
      if (at.h != m.corner.h || at.v != m.corner.v) {
        // The old frame is erased before the corner changes; afterwards it could no longer be
        // matched.
        if (m.drawn) m.draw(area);
        m.corner = at;
        m.frame = normalised(m.start, m.corner);
        m.draw(area);
      }
    } else if (elapsed < kMarqueeTicks) {
      if (std::abs(at.h - p0.h) > kMarqueeSlop || std::abs(at.v - p0.v) > kMarqueeSlop) {
        marquee_mode = true;
        set_cursor_by_id(kMarqueeCursor, false);
      }
    } else {
      // Held: one level a move, about the pointer; no snap, no level search.
      FixedPoint before, after;
      // Both points are measured before the zoom, while they share one transform.
      area->WindowPointToDocFixed(last, before);
      area->WindowPointToDocFixed(at, after);
      if (zoom_step_at(area, at, zoom_in, kLargestZoom, smallest_zoom())) {
        if (at.h != last.h || at.v != last.v) {
          // The step kept the point under the new position fixed. This adds the pointer's own
          // movement, so the document point that was under the old position follows the pointer.
          s.docCentre.x += before.x - after.x;
          s.docCentre.y += before.y - after.y;
        }
        if (LegacySlider* slider = area->GetZoomSlider()) slider_set_value(slider, slider_value_of_zoom(s.zoom), 1);
        repaint_after_zoom(area);
        area->UpdateWindowTitle();
        hold_zoomed = true;
      }
    }
    last = at;
    redraw_bound_controls(kBrushDabPreviewControl, false);
    erase_current_brush_ghost();
  }
  if (marquee_mode) {
    if (m.drawn) m.draw(area);
    const ShortRect& f = m.frame;
    // A marquee under 15 pixels in both directions is treated as a slip and changes nothing; a
    // long thin one still counts.
    if (f.right - f.left < kSmallestMarquee && f.bottom - f.top < kSmallestMarquee) return;
    ShortPoint a, b;
    area->WindowPointToDoc(ShortPoint{f.top, f.left}, a);
    area->WindowPointToDoc(ShortPoint{f.bottom, f.right}, b);
    // The corners are sorted again because a rotated view can swap their order in the document.
    const int32_t top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
    const int32_t left = std::min(a.h, b.h), right = std::max(a.h, b.h);
    // At high zoom both corners may fall on the same document pixel; at least 1 keeps the
    // divisions below from dividing by zero.
    const int32_t mh = std::max(1, bottom - top), mw = std::max(1, right - left);
    // Horizontal first, unlike the points, which hold the vertical coordinate first.
    const int32_t centre[2] = {(left + right) / 2, (top + bottom) / 2};
    const ShortRect& v = s.viewRect;
    // The smaller ratio makes the whole marquee fit. A 200 by 100 area in an 800 by 600 view gives
    // 4 across and 6 down, so the zoom is 4, or 262144 in fixed point.
    float scale = std::min(static_cast<float>(v.bottom - v.top) / mh, static_cast<float>(v.right - v.left) / mw);
    scale = std::min(scale, 16.0f);
    set_view_zoom(static_cast<int32_t>(std::trunc(scale * 65536.0f + 0.5f)), area, true, centre);
    return;
  }
  // The hold has already zoomed, so its release must not add a click's step.
  if (hold_zoomed) return;
  const bool creator = area->IsBrushCreator();
  if (zoom_step_at(area, last, zoom_in, creator ? kBrushCreatorLargestZoom : kLargestZoom,
                   creator ? kBrushCreatorSmallestZoom : smallest_zoom())) {
    repaint_after_zoom(area);
    area->GetCanvas()->update_window_title();
  }
  update_zoom_level_index();
  // This window's port was made current at the start, and the clicked document need not be the
  // front one, so the front window's port is set again.
  if (BrslEditArea* front = current_edit_area(); front && front->GetToolboxWindow())
    tbx_set_current_port(&front->GetToolboxWindow()->port);
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
}

// The tool hears of each move first; a dropper or frisket drag then takes its own step, the
// dropper going first if both are active.
void document_mouse_drag(DocMousePoint& point) {
  report_pointer_position(point.view, local_of(point));
  if (CTool* tool = active_tool()) tool->MouseMove(point);
  if (dropper_active()) dropper_mouse_drag(point, dropper_loading_multi());
  else if (frisket_scaling()) frisket_scale_step(point);
}

void document_mouse_up(DocMousePoint& point) {
  BrslEditArea* area = point.view;
  if (area && area->IsBrushCreator() && area->brushCreatorHandler) {
    TbxEventRecord e;
    point.ToEventRecord(e, true);
    area->brushCreatorHandler->MouseUp(e);
  }
  report_pointer_position(area, local_of(point));
  CTool* tool = active_tool();
  // Read before the release is passed on, since MouseUp may end the tracking and the stroke's
  // variant would then not be recorded.
  const bool was_tracking = tool && tool->tracking();
  if (tool) tool->MouseUp(point);
  if (was_tracking)
    if (BLTrackerBuddy* tracker = *tracker_buddy_slot("main")) tracker->RecordCurrentVariant();
  if (dropper_active()) {
    dropper_mouse_up(point, dropper_loading_multi());
  } else if (frisket_scaling()) {
    finish_frisket_transform(point.view);
  }
  // Fetched again because the release may have changed the tool, and ended last so that the steps
  // above run first.
  if (CTool* t = active_tool()) t->EndTracking();
}
