/*
 * Makes rectangle, oval and free shapes from the default shape, names them from a per-document
 * counter, and inserts them into the layer stack with undo. A shape goes through
 * create_shape_from_defaults, then a bounds update by the caller, then insert_new_shape; script
 * playback in make_shape_handler takes this same path. Recording and playback share one layout of
 * six words, so both ends must change together. A separate part holds a queue of at most two
 * changed shapes whose bounds and views are brought up to date later.
 */
#include "document/layers/new_shapes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/layers/PendingShapeUpdate.h"
#include "scripts/script_player.h"
#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "QZStringUTF8.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/default_shape.h"
#include "shapes/shape_copying.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_geometry.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

// Both control points of a straight side lie on its ends.
constexpr uint32_t kStraightPointFlags = POINT_CORNER | kSegmentLeaves;
// The two weights of a quarter circle's control point: the centre's and the edge's.
constexpr int32_t kCentreWeight = 29374;
constexpr int32_t kEdgeWeight = 36162;
// The script parameter labels: the shape code, then top, left, bottom, right and flags.
constexpr int16_t kShapeCodeLabel = 351;
constexpr int16_t kEdgeLabels[4] = {82, 83, 84, 85};
constexpr int16_t kFlagsLabel = 95;

// The shapes the plug-in suites changed since their updates were last brought about.
struct ShapeUpdateQueue {
  static constexpr int16_t kRoom = 2;
  PendingShapeUpdate entries[kRoom];
  int16_t count = 0;
};
// The entries are plain pointers that the queue does not own, and a flush reads through them, so a
// noted shape has to stay alive until then.
ShapeUpdateQueue shape_update_queue;

ShapeControlPoint* points_of(shape* s) { return reinterpret_cast<ShapeControlPoint*>(*s->points); }

// Each record describes the segment that leaves its anchor: out_control belongs to this anchor,
// in_control_next to the anchor at the far end.
void set_point(ShapeControlPoint& p, uint32_t flags, int32_t h, int32_t v, int32_t out_h, int32_t out_v,
               int32_t in_h, int32_t in_v) {
  p.point_flags = flags;
  p.anchor[0] = h, p.anchor[1] = v;
  p.out_control[0] = out_h, p.out_control[1] = out_v;
  p.in_control_next[0] = in_h, p.in_control_next[1] = in_v;
}

// The weights add up to 65536, which is 1.0 in 16.16, so the result lies between the two values:
// centre 100 and edge 200 give about 155.18.
int32_t blend(int32_t centre, int32_t edge) {
  return tbx_fixed_mul(centre, kCentreWeight) + tbx_fixed_mul(edge, kEdgeWeight);
}

void name_new_shape(canvas* c, shape* s, int16_t code) {
  // List item 1 serves free shapes and every code out of range; rectangle code 101 gives item 2
  // and oval code 102 item 3.
  const int16_t item = code >= kShapeCodeRectangle && code <= kShapeCodeOther ? code - kShapeCodeFree + 1 : 1;
  ++c->shape_counter;
  TQZStringUTF8 pattern;
  if (!get_indexed_qzstring(pattern, kShapeNameList, item)) return;
  std::string name = pattern.Bytes();
  const size_t at = name.find("%d");
  if (at != std::string::npos) name.replace(at, 2, std::to_string(c->shape_counter));
  s->name = name;
}

// The number a default name carries under one of the patterns, or -1.
int32_t number_in_name(const std::string& name, const std::string& pattern) {
  const size_t at = pattern.find("%d");
  if (at == std::string::npos) return -1;
  const std::string before = pattern.substr(0, at), after = pattern.substr(at + 2);
  // The name must be longer than the fixed text, which leaves at least one character for the
  // number. With the pattern "Shape %d", the name "Shape 12" leaves "12" and gives 12, while
  // "Shape " gives -1.
  if (name.size() <= before.size() + after.size() || name.compare(0, before.size(), before) != 0 ||
      name.compare(name.size() - after.size(), after.size(), after) != 0)
    return -1;
  const std::string digits = name.substr(before.size(), name.size() - before.size() - after.size());
  // Five digits at most keep std::stoi within range, and the digit test turns away signs and
  // spaces that it would accept.
  if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return -1;
  return std::stoi(digits);
}

void highest_shape_number(const shape& s, const std::vector<std::string>& patterns, int32_t& highest) {
  for (const std::string& pattern : patterns) highest = std::max(highest, number_in_name(s.name, pattern));
  for (const ListNode* n = s.members.next; n && n != &s.members; n = n->next)
    if (const cruiser* member = cruiser::from_link(n); member && member->kind == kind_shape)
      highest_shape_number(*static_cast<const shape*>(member), patterns, highest);
}

// Writes five records, so the points must have been allocated for n 4. The corners run from the
// top left down the left side and round to the start again.
void write_rectangle(shape* s, int32_t l, int32_t t, int32_t r, int32_t b) {
  ShapeControlPoint* p = points_of(s);
  std::fill_n(p, 5, ShapeControlPoint{});
  const int32_t corners[5][2] = {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}};
  for (int i = 0; i < 5; ++i) {
    const int32_t* next = corners[i < 4 ? i + 1 : 0];
    set_point(p[i], kStraightPointFlags, corners[i][0], corners[i][1], corners[i][0], corners[i][1], next[0], next[1]);
  }
}

void show_shape_not_made() {
  update_menu_state();
  error_alert(kShapeNotMadeAlert);
}

bool read_values(ScriptSession* session, int16_t v[6]) {
  return session_get_bytes(session, v, 12, kScriptWords) == kSessionDelivered;
}

}  // namespace

shape* create_selection_outline_shape(canvas* c, const ShortRect& r, int16_t code) {
  shape* s = create_shape_from_defaults(c, &r, code, 4, -1);
  if (s) --c->shape_counter;
  return s;
}

void continue_shape_numbers(canvas* c) {
  if (!c) return;
  std::vector<std::string> patterns;
  for (int16_t item = 1; item <= kShapeCodeOther - kShapeCodeFree + 1; ++item) {
    TQZStringUTF8 pattern;
    if (get_indexed_qzstring(pattern, kShapeNameList, item)) patterns.push_back(pattern.Bytes());
  }
  // Starting from the present counter means that the names can only raise it. With names numbered
  // 7 and 12 and a counter of 3 it becomes 12, and the next shape gets 13.
  int32_t highest = c->shape_counter;
  for_each_layer_below(*c, [&](cruiser* item) {
    if (item->kind == kind_shape) highest_shape_number(*static_cast<shape*>(item), patterns, highest);
  }, true);
  // One below the top, so that the next shape's number still fits.
  c->shape_counter = static_cast<int16_t>(std::min<int32_t>(highest, INT16_MAX - 1));
}

// Old points are freed first, so their contents are lost even when the new allocation fails.
// point_count leaves out the closing record: n 4 allocates five records and counts four.
int16_t allocate_shape_points(shape* s, int16_t n) {
  if (s->points) tbx_free_handle(s->points);
  s->points = tbx_alloc_handle_clear(static_cast<int32_t>((n + 1) * sizeof(ShapeControlPoint)));
  s->point_count = s->points ? n : 0;
  return s->points ? 0 : -1;
}

// Needs room for five records. The curve goes bottom, right, top, left, and the control points lie
// straight beside, above or below their anchors so that the quarters join smoothly. For a
// rectangle from 0, 0 to 200 across and 100 down the centre is 100, 50; the first quarter leaves
// the bottom point 100, 100 through 155.18, 100 and reaches 200, 50 through 200, 77.59.
void set_oval_points(int32_t l, int32_t t, int32_t r, int32_t b, shape* s) {
  ShapeControlPoint* p = points_of(s);
  std::fill_n(p, 5, ShapeControlPoint{});
  const int32_t cx = (l + r) / 2, cy = (t + b) / 2;
  set_point(p[0], kSegmentLeaves, cx, b, blend(cx, r), b, r, blend(cy, b));
  set_point(p[1], kSegmentLeaves, r, cy, r, blend(cy, t), blend(cx, r), t);
  set_point(p[2], kSegmentLeaves, cx, t, blend(cx, l), t, l, blend(cy, t));
  set_point(p[3], kSegmentLeaves, l, cy, l, blend(cy, b), blend(cx, l), b);
  p[4] = p[0];
}

shape* create_shape_from_defaults(canvas* c, const ShortRect* r, int16_t code, int16_t n, int32_t flags) {
  const shape& defaults = default_shape_template();
  shape* s = copy_shape(&defaults);
  if (!s) return nullptr;
  s->tree_level = defaults.tree_level;
  s->selected = defaults.selected;
  s->open = defaults.open;
  if (c) name_new_shape(c, s, code);
  s->shape_code = code;
  // Explicit flags replace the copied ones, but the fill, stroke and even-odd bits of the defaults
  // are added back: flags 0 still gives a filled shape when the default is filled.
  if (flags != -1) s->flags = static_cast<uint32_t>(flags);
  s->flags |= defaults.flags & (SHAPE_FILL | SHAPE_STROKE | SHAPE_EVEN_ODD);
  const int32_t left = r ? r->left * 65536 : 0, top = r ? r->top * 65536 : 0;
  const int32_t right = r ? r->right * 65536 : 0, bottom = r ? r->bottom * 65536 : 0;
  if (allocate_shape_points(s, n) != 0) {
    release_cruiser(s);
    return nullptr;
  }
  if (code == kShapeCodeRectangle && n == 4) write_rectangle(s, left, top, right, bottom);
  if (code == kShapeCodeOval && n == 4) set_oval_points(left, top, right, bottom, s);
  return s;
}

// The undo step has to be opened before the shape joins the tree and closed after the insertion is
// noted; selection and redraw follow outside it.
void insert_new_shape(canvas* c, shape* s, cruiser* chosen_before) {
  begin_layer_list_undo(kMakeShapeOpcode, c, chosen_before);
  c->append_child(s);
  note_layer_inserted_undo(s, nullptr, c);
  end_undo_checkpoint();
  select_layer(c, s, true, false, true);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_canvas_rect(c, s, nullptr, true, true);
  update_menu_state();
}

// The words go out in the order in which make_shape_handler reads them into v. Their 12 bytes and
// 8 more make up the record length of 20.
void record_make_shape(int16_t code, const ShortRect& r, int16_t flags) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kMakeShapeOpcode, 0, kMakeShapeRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const int16_t values[6] = {code, r.top, r.left, r.bottom, r.right, flags};
  record_to_all_sessions(values, sizeof values, kScriptWords);
}

bool make_shape_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t v[6] = {};  // type, top, left, bottom, right, flags
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "type", &v[0], kShapeCodeRectangle, kShapeCodeOval)) return false;
      static const char* const kKeywords[5] = {"top", "left", "bottom", "right", "flags"};
      for (int i = 0; i < 5; ++i)
        if (!script_parse_short_arg(cursor, kKeywords[i], &v[i + 1], 1, 0)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kMakeShapeOpcode, 0, kMakeShapeRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, v, sizeof v, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (!read_values(session, v)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "make_shape type %d top %d left %d bottom %d right %d flags %d\n", v[0], v[1],
                    v[2], v[3], v[4], v[5]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read_values(session, v)) return false;
      canvas* c = current_canvas;
      // The values are read before this test, so the record is used up even when there is no
      // canvas, and playback counts as successful.
      if (!c) return true;
      ShortRect r{v[1], v[2], v[3], v[4]};
      // Played into a picture of another size, the shape lands where the strokes and fills do.
      const auto* node = static_cast<const PlaybackNode*>(argument);
      if (node && node->mapping_active) map_recorded_rect(node, &r);
      shape* s = create_shape_from_defaults(c, &r, v[0], 4, -1);
      if (!s) {
        show_shape_not_made();
        return false;
      }
      update_object_bounds(s);
      // The flags travel with the record only; the replayed shape keeps the defaults'.
      record_make_shape(v[0], r, v[5]);
      // Playback has not deselected anything, so the layer that is current now is the one undo
      // goes back to.
      insert_new_shape(c, s, c->current_layer);
      return true;
    }
    case kScriptDescribe:
      // Each value is described at the session's position before it is read, so describing and
      // reading have to alternate.
      describe_script_short_param(kShapeCodeLabel, session_tell(session), kShapeCodeRectangle, kShapeCodeOval);
      if (session_get_bytes(session, &v[0], 2, kScriptWords) != kSessionDelivered) return false;
      for (int i = 0; i < 5; ++i) {
        describe_script_short_param(i < 4 ? kEdgeLabels[i] : kFlagsLabel, session_tell(session), 1, 0);
        if (session_get_bytes(session, &v[i + 1], 2, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}

// Notes s for a later update. Pending entries are handled first when flush is set or both places
// are taken, and s is queued only after that, so s itself waits for the next round. With A and B
// waiting, a call for A without flush updates both and queues A again.
uint8_t queue_shape_update(shape* s, uint8_t bounds_changed, uint8_t outline_changed, uint8_t flush,
                           uint8_t recompute_bounds) {
  if ((flush && shape_update_queue.count > 0) || (!flush && shape_update_queue.count == ShapeUpdateQueue::kRoom)) {
    canvas* c = current_canvas;
    for (int16_t i = 0; i < shape_update_queue.count; ++i) {
      PendingShapeUpdate& entry = shape_update_queue.entries[i];
      shape* item = entry.item;
      if (!item || item->kind != kind_shape) continue;
      set_shape_closed(item, (item->flags & SHAPE_OPEN) == 0);
      // recompute_bounds comes from the call that empties the queue and covers every entry in it,
      // not just the shape passed.
      if (entry.bounds_changed && recompute_bounds) {
        update_object_bounds(item);
        cruiser* top = c ? find_top_level_layer(*c, item) : nullptr;
        if (top && top != c && top->kind == kind_group) recompute_group_bounds(top);
      }
      if (entry.outline_changed) refresh_layer_object_view(item);
      if (c) set_document_changed(c->document_changed, true);
    }
    for (PendingShapeUpdate& entry : shape_update_queue.entries) entry = PendingShapeUpdate{};
    shape_update_queue.count = 0;
  }
  if (s) {
    int16_t at = 0;
    while (at < shape_update_queue.count && shape_update_queue.entries[at].item != s) ++at;
    // A full queue has been emptied by now, so a new entry always finds a free place.
    if (at == shape_update_queue.count) {
      shape_update_queue.entries[at] = PendingShapeUpdate{s, 0, 0};
      ++shape_update_queue.count;
    }
    if (bounds_changed) shape_update_queue.entries[at].bounds_changed = 1;
    if (outline_changed) shape_update_queue.entries[at].outline_changed = 1;
  }
  return outline_changed;
}

int16_t queued_shape_update_count() { return shape_update_queue.count; }
