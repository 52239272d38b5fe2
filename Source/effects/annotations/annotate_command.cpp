/*
 * Runs the Annotate dialog, where a drag in the document view makes an annotation, a click on an
 * existing one selects it and a delete key removes it, and handles the matching script record.
 * annotate_command has its own event loop, which shares events out between the dialog, the view's
 * MouseDown and the general dispatcher. The selection is held in the globals current_annotation
 * and current_annotation_owner, which point into a picture's list and must be cleared before that
 * element goes away. Playback adds its annotation directly, without the dialog or its delegate.
 */
#include "effects/annotations/annotate_command.h"

#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/annotations/annotation_display.h"
#include "effects/annotations/annotations.h"
#include "paint/picture_sampling.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kDoneItem = 1;
constexpr int16_t kPenXor = 10;
constexpr int16_t kPenCopy = 8;
constexpr int16_t kMouseReleased = 2;
// The parameter names of the record's four values, in the parameter-name list.
constexpr int16_t kFirstParamLabel = 4;

// The view's window has to be the one found at the point, so a place covered by the dialog or
// another window does not count.
bool in_view_content(BrslEditArea* area, ShortPoint global) {
  TbxWindowRecord* hit = nullptr;
  return tbx_window_at_point(global, &hit) == kTbxInContent && hit && hit == area->GetToolboxWindow();
}

// Command with Option is tested before Command alone, which would match it too. Option by itself
// still gives the hand.
void set_space_bar_cursor(uint16_t modifiers) {
  int32_t id = kDefaultCursorId;
  if (space_bar_held()) {
    if ((modifiers & kTbxCmdKey) && (modifiers & kTbxOptionKey))
      id = kAnnotateZoomOutCursor;
    else if (modifiers & kTbxCmdKey)
      id = kAnnotateZoomInCursor;
    else
      id = kAnnotateHandCursor;
  }
  set_cursor_by_id(id, 1);
}

// Drops the selection but keeps the annotation. The area is invalidated first, while the pointers
// still lead to it, so that it is drawn again unselected.
void forget_current_annotation(BrslEditArea* area) {
  if (current_annotation) invalidate_annotation(area, current_annotation_owner, *current_annotation);
  current_annotation = nullptr;
  current_annotation_owner = nullptr;
}

// Takes the current annotation out of its owner's list.
void delete_current_annotation(BrslEditArea* area, TbxDialogPtr dialog) {
  if (!current_annotation || !current_annotation_owner) return;
  invalidate_annotation(area, current_annotation_owner, *current_annotation);
  tbx_set_current_port(&dialog->port);
  // Matched by address rather than by content, so another annotation with the same points and text
  // stays. The globals point at a destroyed element after this, hence the resets that follow.
  current_annotation_owner->annotations.remove_if([](const Annotation& a) { return &a == current_annotation; });
  current_annotation = nullptr;
  current_annotation_owner = nullptr;
}

// The line from the press to the pointer follows the mouse in exclusive-or until the release;
// the document point it ends on.
ShortPoint drag_annotation_line(BrslEditArea* area, ShortPoint start_window, ShortPoint start_doc) {
  TbxWindowRecord* window = area->GetToolboxWindow();
  tbx_set_current_port(&window->port);
  tbx_reset_pen();
  tbx_set_pen_mode(kPenXor);
  // Starting from the press point means that a release without movement returns the start, which
  // MouseDown takes as a plain click.
  ShortPoint end_doc = start_doc;
  ShortPoint drawn{};
  bool line_shown = false;
  auto draw_line = [&](ShortPoint to) {
    tbx_move_pen_to(start_window.h, start_window.v);
    tbx_draw_line_to(to.h, to.v);
  };
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(&window->port, &at, &result);
    if (result == kMouseReleased) break;
    // In exclusive-or a line drawn twice vanishes, so the old line is drawn again before the new
    // one, and the last one once more after the release. line_shown prevents erasing a line that
    // was never drawn.
    if (line_shown) draw_line(drawn);
    drawn = at;
    area->WindowPointToDoc(at, end_doc);
    draw_line(drawn);
    line_shown = true;
  }
  if (line_shown) draw_line(drawn);
  tbx_set_pen_mode(kPenCopy);
  return end_doc;
}

uint8_t top_byte(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }

// All four words are fetched in one read, in the order source x, source y, dest x, dest y.
bool read_points(ScriptSession* session, int16_t values[4]) {
  return session_get_bytes(session, values, 4 * sizeof(int16_t), kScriptWords) == kSessionDelivered;
}

bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  int16_t values[4] = {};
  // Minimum above maximum: the coordinates are taken as they are, negative ones too.
  auto point = [&](const char* keyword, int16_t* x, int16_t* y) {
    if (!script_match_keyword(cursor, keyword)) {
      set_script_error(kScriptErrorMissingKeyword, keyword);
      return false;
    }
    return script_parse_short_arg(cursor, "x", x, 1, 0) && script_parse_short_arg(cursor, "y", y, 1, 0);
  };
  // The line must give source before dest, and x before y in each. Nothing is put into the session
  // until the line has parsed to its end.
  if (!point("source", &values[0], &values[1]) || !point("dest", &values[2], &values[3]) ||
      !script_expect_end_of_line(cursor))
    return false;
  // The 8 counts the four 16-bit values that follow the header.
  const ScriptRecordHeader header{kAnnotationOpcode, 0, kRecordHeaderBytes + 8};
  return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
         session_put_bytes(session, values, sizeof values, kScriptWords);
}

void play(const int16_t values[4], const PlaybackNode* node) {
  // ShortPoint takes the vertical value first while the record holds x first, hence the crossed
  // indices.
  ShortPoint source{values[1], values[0]}, label{values[3], values[2]};
  if (node && node->mapping_active) {
    map_recorded_point(node, &source);
    map_recorded_point(node, &label);
  }
  canvas* c = current_canvas;
  // Without a canvas or document window nothing is added, yet the handler still reports the step
  // as played.
  if (!c || !c->get_doc_window()) return;
  cruiser* current = c->current_layer;
  BrslEditArea* area = edit_area_of(c);
  // A played annotation goes to the current layer, or to the canvas when there is none; a dragged
  // one gets its owner from annotation_owner_at instead.
  add_annotation(area, current ? dynamic_cast<picture*>(current) : c, source, label);
  // The selection belongs to the Annotate dialog, which clears it when it closes; a played
  // annotation left current would stay inverted and outlive its document.
  forget_current_annotation(area);
}

}  // namespace

// The flag belongs to the caller and must stay valid as long as this delegate takes clicks. It may
// be null, in which case additions are not reported.
void AnnotateEventDelegate::Attach(BrslEditArea* area, TbxWindowRecord* dialog, uint8_t* flag) {
  IEventDelegate::Attach(area, dialog);
  changed = flag;
}

// Returns the first image layer in the walk that passes the tests at this document point, and the
// canvas itself when none does.
picture* annotation_owner_at(canvas* c, int16_t h, int16_t v) {
  LayerTreeIterator walk;
  walk.Init(&c->children, false, false);
  const ShortPoint at{v, h};
  for (cruiser* item = walk.NextImageLayer(); item; item = walk.NextImageLayer()) {
    auto* l = dynamic_cast<picture*>(item);
    // Layers that miss the point or have opacity 0 are passed over before any pixel is read.
    if (!l || !tbx_point_in_rect(at, &l->bounds) || l->attributes.opacity == 0) continue;
    if (l->attributes.mask_enabled || !list_head_empty(l->frisket_list)) {
      // The layer's pixels are addressed from its own origin: h 120 with origin_h 100 reads column
      // 20. Only a full 255 rules the layer out, so a pixel at 254 still counts; an inverted mask
      // turns 255 into 0 and the layer is accepted.
      uint8_t cover = top_byte(get_picture_pixel(l, static_cast<int16_t>(h - l->origin_h), static_cast<int16_t>(v - l->origin_v)));
      if (l->attributes.mask_inverted) cover = static_cast<uint8_t>(255 - cover);
      if (cover == 255) continue;
    }
    if (l->draw_restricted) {
      // The canvas's selection byte: 255 where nothing is selected.
      uint8_t selected = top_byte(get_picture_pixel(c, h, v));
      if (l->draw_inside) selected = static_cast<uint8_t>(255 - selected);
      if (selected == 255) continue;
    }
    return l;
  }
  return c;
}

// The space bar is tried first, then an existing annotation under the pointer, and only then does
// a drag begin, so a new line cannot be started on top of an annotation that is hit.
int32_t AnnotateEventDelegate::MouseDown(DocMousePoint& point) {
  if (HandleSpaceBar(point)) return 0;
  BrslEditArea* area = view;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return 0;
  const ShortPoint window_point{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  picture* owner = nullptr;
  if (Annotation* hit = find_annotation_at(area, c, window_point, &owner)) {
    // The old selection is invalidated before the globals change and the new one after, so both
    // are drawn in their new state.
    if (current_annotation) invalidate_annotation(area, current_annotation_owner, *current_annotation);
    current_annotation = hit;
    current_annotation_owner = owner;
    invalidate_annotation(area, owner, *hit);
    return 0;
  }
  ShortPoint start{};
  area->WindowPointToDoc(window_point, start);
  const ShortPoint end = drag_annotation_line(area, window_point, start);
  // Start and end are compared in document points, so a movement too small to reach another
  // document point adds nothing.
  if (end.h == start.h && end.v == start.v) return 0;
  // The owner is chosen at the point where the drag began, the sampled one, not where the label
  // ends up.
  add_annotation(area, annotation_owner_at(c, start.h, start.v), start, end);
  if (changed) *changed = 1;
  return 0;
}

void annotate_command() {
  AnnotateEventDelegate delegate;
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  canvas* c = area->GetCanvas();
  TbxDialogPtr dialog = new_dialog_centered(kAnnotateDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  set_cursor_by_id(kDefaultCursorId, 1);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  // Undone after the loop. There is no return in between, so each way out of the loop enables the
  // menus again.
  disable_main_menus(true);
  uint8_t changed = 0;
  // The dialog starts with nothing selected, whatever the globals held before.
  current_annotation = nullptr;
  current_annotation_owner = nullptr;
  delegate.Attach(area, dialog, &changed);

  for (bool running = true; running && !modal_session_ends();) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    // System and update events go straight to the general dispatcher, before the dialog is asked
    // about them.
    if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent) {
      running = dispatch_event(&event, dialog, 1, nullptr);
      continue;
    }
    if (tbx_event_is_for_dialog(&event)) {
      int16_t item = 0;
      if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
        const auto key = static_cast<uint8_t>(event.message & 0xFF);
        // 8 and 127 are the ASCII backspace and delete codes. The key is still passed on to the
        // dialog afterwards.
        if ((key == 127 || key == 8) && current_annotation) delete_current_annotation(area, dialog);
        TbxDialogPtr which = nullptr;
        // The dialog itself sees the key only when the key filter has not taken it; either of them
        // can report the Done item.
        if (dialog_key_filter(&event, dialog, &item) || (tbx_dialog_handle_event(&event, &which, &item) && which == dialog))
          if (item == kDoneItem) running = false;
        continue;
      }
      TbxDialogPtr which = nullptr;
      if (tbx_dialog_handle_event(&event, &which, &item) && which == dialog && item == kDoneItem) running = false;
      // Null events go on past this point even when they count as the dialog's, because the cursor
      // over the view is set from them below.
      if (event.what != kTbxNullEvent) continue;
    }
    if (event.what == kTbxMouseDown) {
      // A click in the view bypasses the general dispatcher, so here it selects or draws
      // annotations; other clicks are dispatched as usual.
      if (in_view_content(area, event.where)) {
        DocMousePoint point;
        point.InitFromEvent(event);
        delegate.MouseDown(point);
      } else {
        running = dispatch_event(&event, dialog, 1, nullptr);
      }
      continue;
    }
    if (event.what == kTbxNullEvent && in_view_content(area, event.where)) {
      set_space_bar_cursor(event.modifiers);
      continue;
    }
    // The running test keeps a Done reported just above from being overwritten by the dispatcher's
    // answer.
    running = dispatch_event(&event, dialog, 1, nullptr) && running;
  }

  tbx_free_dialog(dialog);
  disable_main_menus(false);
  if (changed) set_document_changed(c->document_changed, true);
  // Deselects after the dialog is gone, so the annotation last selected is drawn normally again
  // and no pointer to it is left behind.
  forget_current_annotation(area);
}

// The type of argument depends on the mode: a text cursor when parsing, a playback node when
// playing.
bool annotation_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t values[4] = {};
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      if (!read_points(session, values)) return false;
      char line[128];
      std::snprintf(line, sizeof line, "annotation source x %d y %d dest x %d y %d\n", values[0], values[1], values[2],
                    values[3]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_points(session, values)) return false;
      play(values, static_cast<const PlaybackNode*>(argument));
      return true;
    case kScriptDescribe:
      // Values are read one at a time, so that each call can pass the position of its own value.
      // The labels run from 4 to 7, and the limits 1 and 0 are the same pair that parse uses.
      for (int16_t i = 0; i < 4; ++i) {
        describe_script_short_param(static_cast<int16_t>(kFirstParamLabel + i), session_tell(session), 1, 0);
        int16_t value = 0;
        if (session_get_bytes(session, &value, sizeof value, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}
