/*
 * Maps presses, drags and cursor updates to wand operations. wand_choice reduces the modifiers or
 * the stored mode to one decision, shared by MouseDown and AdjustCursor so that cursor and press
 * agree. Adding, subtracting and plain presses outside the selection run the wand at once, while
 * Shift+Alt starts a rectangle that MouseMove resizes and MouseUp applies with the colours sampled
 * last. Between events the rectangle and its anchor stay in MagicWandState in target coordinates,
 * the drawn frame in window coordinates.
 */
#include "tools/wand/magic_wand_tool.h"

#include <algorithm>

#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_editor.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/wand/magic_wand.h"
#include "windows/BrslEditArea.h"

namespace Vantyr::Brisal::Tools {

namespace {


// The meaning of a press or cursor: 1 add, 2 subtract, 3 Ctrl, 4 rectangle, 0 plain.
int wand_choice(uint32_t m) {
  // Whole values are compared, so a combination without a case, such as Ctrl+Shift, falls through
  // to the stored mode. Modes and choices are numbered differently: mode 0 gives 2, mode 1 gives
  // 1, mode 2 gives 0.
  if (m == kShift) return 1;
  if (m == kAlt) return 2;
  if (m == kCtrl || m == (kCtrl | kAlt)) return 3;
  if (m == (kShift | kAlt)) return 4;
  const int16_t mode = magic_wand_state().selection_mode;
  return mode == 1 ? 1 : mode == 0 ? 2 : 0;
}

bool target_is_layer(const picture* t) { return t && !t->is_canvas; }

}  // namespace

void CMagicWandTool::FrameBand(DocMousePoint& point) {
  if (!point.port) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&point.port->port);
  tbx_reset_pen();
  // With XOR a second call on the same framed_rect erases the first, so the rectangle must not
  // change while framed is set.
  tbx_set_pen_mode(kTbxPatXor);
  tbx_frame_rect(&magic_wand_state().framed_rect);
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_set_current_port(saved);
}

void CMagicWandTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  tracking_flag = 0;
  MagicWandState& w = magic_wand_state();
  switch (wand_choice(masked_modifiers(point))) {
    // run_wand follows the sampling drag itself, so tracking_flag stays 0.
    case 1: magic_wand_select(point, 1, true); break;
    case 2: magic_wand_select(point, 2, true); break;
    case 3:
      ctrl_consumed = 1;
      MouseDownOnSelection(point);
      return;
    case 4: {
      picture* target = get_wand_target_picture(point.doc);
      if (!target) break;
      w.target = target;
      const int32_t oh = target_is_layer(target) ? target->origin_h : 0, ov = target_is_layer(target) ? target->origin_v : 0;
      w.anchor[0] = static_cast<int16_t>(point.doc_h - oh);
      w.anchor[1] = static_cast<int16_t>(point.doc_v - ov);
      w.area_rect = ShortRect{w.anchor[1], w.anchor[0], w.anchor[1], w.anchor[0]};
      set_cursor_by_id(kCrossCursor, 0);
      w.framed = 0;
      tracking_flag = 1;
      break;
    }
    default:
      if (!point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr))
        magic_wand_select(point, 0, true);
      else if (start_selection_drag(point, false))
        tracking_flag = 1;
      break;
  }
  refresh_selection_command_sources();
}

void CMagicWandTool::MouseMove(DocMousePoint& point) {
  if (!tracking_flag || !point.view) return;
  MagicWandState& w = magic_wand_state();
  picture* target = w.target;
  const int32_t oh = target_is_layer(target) ? target->origin_h : 0, ov = target_is_layer(target) ? target->origin_v : 0;
  const int32_t h = point.doc_h - oh, v = point.doc_v - ov;
  // Ordering the corners lets the drag go in any direction: from anchor h 50 to h 20 gives left
  // 20, right 50.
  const ShortRect r{static_cast<int16_t>(std::min<int32_t>(v, w.anchor[1])), static_cast<int16_t>(std::min<int32_t>(h, w.anchor[0])),
                    static_cast<int16_t>(std::max<int32_t>(v, w.anchor[1])), static_cast<int16_t>(std::max<int32_t>(h, w.anchor[0]))};
  const ShortPoint a = point.view->DocPointToWindow(ShortPoint{static_cast<int16_t>(r.top + ov), static_cast<int16_t>(r.left + oh)});
  const ShortPoint b = point.view->DocPointToWindow(ShortPoint{static_cast<int16_t>(r.bottom + ov), static_cast<int16_t>(r.right + oh)});
  // The old frame is erased before framed_rect is overwritten, or its lines would stay on screen.
  if (w.framed) {
    FrameBand(point);
    w.framed = 0;
  }
  if (r.top < r.bottom && r.left < r.right) {
    w.area_rect = r;
    w.framed_rect = ShortRect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
    FrameBand(point);
    w.framed = 1;
  }
}

void CMagicWandTool::MouseUp(DocMousePoint& point) {
  if (tracking_flag) {
    tracking_flag = 0;
    MagicWandState& w = magic_wand_state();
    if (w.framed) {
      FrameBand(point);
      w.framed = 0;
    }
    const ShortRect& f = w.framed_rect;
    picture* target = w.target;
    // One side is enough: 20 by 3 window pixels limits the wand, 10 by 10 falls back to the whole
    // target.
    if (f.right - f.left >= kWandAreaMinimum || f.bottom - f.top >= kWandAreaMinimum) {
      w.area_set = 1;
    } else {
      w.area_set = 0;
      if (target) w.area_rect = ShortRect{0, 0, target->height, target->width};
    }
    if (target) {
      w.area_rect.top = std::max<int16_t>(w.area_rect.top, 0);
      w.area_rect.left = std::max<int16_t>(w.area_rect.left, 0);
      w.area_rect.bottom = std::min(w.area_rect.bottom, target->height);
      w.area_rect.right = std::min(w.area_rect.right, target->width);
    }
    // Cleared so that a later press without movement measures 0 and counts as no rectangle.
    w.framed_rect = ShortRect{};
    // Style 0 asks for a new selection; without sampling, the colour set and seed of the last
    // click are used.
    magic_wand_select(point, 0, false);
  }
  CTool::MouseUp(point);
}

void CMagicWandTool::AdjustCursor(DocMousePoint& point) {
  set_frisket_outlines_shown(point.view, false);
  int choice = wand_choice(masked_modifiers(point));
  if (choice == 4) choice = wand_choice(0);  // a rectangle drag shows the cursor of a plain click
  switch (choice) {
    case 1: set_cursor_by_id(kWandAddCursor, 0); return;
    case 2: set_cursor_by_id(kWandSubtractCursor, 0); return;
    case 3:
      ctrl_consumed = 1;
      SetBoundsHandleCursor(point);
      return;
    default:
      // The same test as in MouseDown, where a plain press inside the selection tries to drag it
      // instead of sampling.
      if (point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr))
        SetSelectionHandleCursor(point);
      else
        set_cursor_by_id(kWandCursor, 0);
      return;
  }
}

}  // namespace Vantyr::Brisal::Tools
