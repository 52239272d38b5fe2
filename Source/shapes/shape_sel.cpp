/*
 * Walks the layer tree to count, visit, set and test the selection flags kept on shape points,
 * going down through nested groups and taking each contour before its subpaths. The counting and
 * visiting walks report selected points to callers, while the sync derives a layer's selected flag
 * from its points and then picks the current layer. Point flags are changed between
 * shape_begin_change and shape_end_change; the marked-point tests only read. The census, gesture
 * record and averaging settings are single static objects.
 */
#include "shapes/shape_sel.h"

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_search.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_shapes.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

// The list is circular with its head inside the shape, so the walk stops on coming back to
// &members; the null test covers a head that was never linked. The next link is read after visit
// returns, so visit must not unlink the node it was given.
template <typename Visit>
void for_each_subpath(shape* s, Visit visit) {
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) visit(sub);
}

template <typename Visit>
void for_each_child(cruiser* group, Visit visit) {
  // Anything that is not a cruiser_group, null included, counts as having no children.
  auto* g = dynamic_cast<cruiser_group*>(group);
  if (!g) return;
  for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) visit(cruiser::from_link(n));
}

bool no_document() { return list_head_empty(document_list()) || !current_canvas; }

// The count saturates at 5. With six selected points the first four are stored, the fifth only
// raises the count to 5, and the loop condition then fails here and in every contour visited
// later.
void count_contour(shape* s) {
  ShapeSelCensus& census = shape_sel_census();
  const int16_t bracket = shape_begin_change(*s);
  if (const ShapeControlPoint* p = shape_points(*s)) {
    for (int16_t i = 0; i < s->point_count && census.sel_count <= 4; ++i) {
      if (!(p[i].point_flags & POINT_SELECTED)) continue;
      if (census.sel_count < 4) {
        census.sel_shapes[census.sel_count] = s;
        census.sel_points[census.sel_count] = i;
      }
      ++census.sel_count;
    }
  }
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  for_each_subpath(s, count_contour);
}

void count_items(cruiser* holder) {
  for_each_child(holder, [](cruiser* item) {
    if (item->kind == kind_group)
      count_items(item);
    else if (item->kind == kind_shape)
      if (auto* s = dynamic_cast<shape*>(item)) count_contour(s);
  });
}

void redraw_if_shown(shape* s) {
  if (current_edit_area()) refresh_layer_object_view(s);
}

// Every point's selection bits cleared, then (select) the anchors selected; record 0 repeated.
void set_contour_points(shape* s, bool select) {
  const int16_t bracket = shape_begin_change(*s);
  if (ShapeControlPoint* p = shape_points(*s)) {
    for (int16_t i = 0; i < s->point_count; ++i) {
      p[i].point_flags &= ~kPointSelectionBits;
      if (select) p[i].point_flags |= POINT_SELECTED;
    }
    // The block holds point_count + 1 records: with 4 points, record 4 is the copy of record 0 and
    // has to take its new flags as well.
    p[s->point_count] = p[0];
  }
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  for_each_subpath(s, [select](shape* sub) { set_contour_points(sub, select); });
}

void set_item_points(cruiser* item, bool select) {
  if (!item) return;
  if (item->kind == kind_group) {
    for_each_child(item, [select](cruiser* child) { set_item_points(child, select); });
    return;
  }
  if (item->kind != kind_shape) return;
  if (auto* s = dynamic_cast<shape*>(item)) {
    set_contour_points(s, select);
    redraw_if_shown(s);
  }
}

}  // namespace

ShapeSelCensus& shape_sel_census() {
  static ShapeSelCensus census;
  return census;
}

ShapeSelGesture& shape_sel_gesture() {
  static ShapeSelGesture gesture;
  return gesture;
}

AveragePointsSettings& average_points_settings() {
  static AveragePointsSettings settings;
  return settings;
}

void count_selected_points(canvas* c) {
  // Reset before the check, so a refused count reads as 0 and not as the previous result.
  shape_sel_census().sel_count = 0;
  if (no_document() || !c) {
    alert_message_text(kShapeSelProblemText);
    return;
  }
  count_items(c);
}

void for_each_selected_point_in_shape(shape* s, SelectedPointVisit visit, SelectedPointBracket bracket) {
  if (!s) return;
  const int16_t change = shape_begin_change(*s);
  // The contour is scanned once before any visit, because bracket must run ahead of the first one
  // and not at all for a contour without selected anchors.
  bool any = false;
  if (const ShapeControlPoint* p = shape_points(*s))
    for (int16_t i = 0; i < s->point_count && !any; ++i) any = (p[i].point_flags & POINT_SELECTED) != 0;
  const bool bracketed = any && bracket;
  if (bracketed) bracket(s, 1);
  if (any) {
    // The visit may change the points: the block and the count are read again after each.
    for (int16_t i = 0; i < s->point_count; ++i) {
      const ShapeControlPoint* p = shape_points(*s);
      if (p && (p[i].point_flags & POINT_SELECTED) && visit) visit(s, i);
    }
  }
  // Decided before the visits, so the closing call still comes when they cleared every selected
  // flag. It also comes before the subpaths, whose bracket pairs therefore never nest inside this
  // one.
  if (bracketed) bracket(s, 0);
  shape_end_change(*s, static_cast<uint8_t>(change));
  for_each_subpath(s, [visit, bracket](shape* sub) { for_each_selected_point_in_shape(sub, visit, bracket); });
}

void for_each_selected_point_in_group(cruiser* group, SelectedPointVisit visit, SelectedPointBracket bracket) {
  for_each_child(group, [visit, bracket](cruiser* item) {
    if (item->kind == kind_group)
      for_each_selected_point_in_group(item, visit, bracket);
    else if (item->kind == kind_shape)
      for_each_selected_point_in_shape(dynamic_cast<shape*>(item), visit, bracket);
  });
}

void refresh_and_note_shape(shape* s, int16_t begin) {
  if (!s) return;
  redraw_if_shown(s);
  if (begin)
    snapshot_shape_points(s);
  else
    update_object_bounds(s);
}

// Wider than the POINT_SELECTED test of the visiting walk: a segment bit alone is enough. A list
// entry that is no shape casts to null and answers false.
bool contour_has_marked_point(const shape* s) {
  if (!s) return false;
  if (const ShapeControlPoint* p = shape_points(*s))
    for (int16_t i = 0; i < s->point_count; ++i)
      if (p[i].point_flags & kPointSelectionBits) return true;
  for (const ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (contour_has_marked_point(dynamic_cast<const shape*>(cruiser::from_link(n)))) return true;
  return false;
}

bool group_has_marked_point(const cruiser* group) {
  const auto* g = dynamic_cast<const cruiser_group*>(group);
  if (!g) return false;
  for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    const cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group ? group_has_marked_point(item)
                                 : item->kind == kind_shape && contour_has_marked_point(dynamic_cast<const shape*>(item)))
      return true;
  }
  return false;
}

namespace {
// The first item the sync found holding a marked point: it becomes the current layer.
cruiser* sync_first_selected = nullptr;
}  // namespace

int16_t sync_layer_selected_flag(cruiser* item) {
  if (!item) return 1;
  const bool marked = item->kind == kind_shape   ? contour_has_marked_point(dynamic_cast<shape*>(item))
                      : item->kind == kind_group ? group_has_marked_point(item)
                                                 : false;
  if ((item->selected != 0) != marked) {
    item->selected = marked ? 1 : 0;
    shape_sel_gesture().layers_changed = 1;
    // A selected shape shows its outline and anchors even with no point selected, as a shape just
    // drawn does; the gesture redraws only shapes with selected or touched points, so one that
    // loses its flag here would keep its markers on screen.
    if (item->kind == kind_shape) redraw_if_shown(dynamic_cast<shape*>(item));
  }
  // Noted even when the flag did not change: if A was already selected and a later item B has just
  // become marked, B sets layers_changed but A becomes the current layer.
  if (marked && !sync_first_selected) sync_first_selected = item;
  return 1;
}

void sync_layer_selection() {
  canvas* c = current_canvas;
  ShapeSelGesture& gesture = shape_sel_gesture();
  gesture.layers_changed = 0;
  if (c) {
    sync_first_selected = nullptr;
    for_each_layer_in_group(c, [](cruiser* item) { sync_layer_selected_flag(item); });
    // Copied and cleared before the calls below, so no layer pointer outlives the walk in the
    // static.
    cruiser* first_selected = sync_first_selected;
    sync_first_selected = nullptr;
    if (gesture.layers_changed) {
      c->set_current_layer(first_selected);
      update_menu_state();
      rebuild_channels_list();
      refresh_layer_controls(true);
    }
  }
  record_opcode(kControlPointScanOpcode);
}

bool control_point_scan_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode == kScriptPlay) {
    sync_layer_selection();
    return true;
  }
  // Modes above play need nothing here; those below go to the shared keyword handler with this
  // command's description.
  if (mode > kScriptPlay) return true;
  return run_keyword_command_mode(mode, session, argument,
                                  KeywordCommand{"control_point_scan", kControlPointScanOpcode, kControlPointScanFlags,
                                                 control_point_scan_command, true});
}

// Segment bits are cleared too, so contour_has_marked_point is false for the shape afterwards,
// while item->selected keeps its value until a sync.
void deselect_layer_points(cruiser* item) { set_item_points(item, false); }

void select_all_shape_points(cruiser* item) { set_item_points(item, true); }
