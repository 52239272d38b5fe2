/*
 * Builds outline nodes from the move, line, curve and close calls made while a glyph is walked.
 * Begin sets the list, the first point opens a contour, later segments append records to
 * current_node, and closing files the node in the list and nests it with the contours there.
 * Points are mapped through the program-wide outline_matrix as they arrive, so it has to be set
 * before them. Running out of memory is noted in the state, from which the calls take their error
 * result.
 */
#include "text/outlines/text_outline_callbacks.h"

#include <new>

#include "app/dialogs/alerts.h"
#include "app/memory/reclaim_memory.h"

// Laid out by rows: entries 0, 1 and 4 give x; 2, 3 and 5 give y.
float outline_matrix[6] = {1, 0, 0, 1, 0, 0};

namespace {

// The alert of a contour that could not be finished.
constexpr int16_t kOutlineAlert = 2;
constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

FloatPoint mix(FloatPoint p, float share_p, FloatPoint q, float share_q) {
  return FloatPoint{p.x * share_p + q.x * share_q, p.y * share_p + q.y * share_q};
}

// The record buffer at the capacity, with the single retry once memory was given back; on
// failure the old buffer goes too and the walk of the glyph stops.
bool resize_records(TextOutlineState* s, size_t records) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      std::vector<OutlineRecord>& r = s->current_node->records;
      // A capacity above the request means the buffer is being trimmed. reserve does not shrink,
      // so the records are copied into a new buffer; the request must cover the records held.
      if (records < r.capacity()) {
        std::vector<OutlineRecord> exact;
        exact.reserve(records);
        exact.assign(r.begin(), r.end());
        r.swap(exact);
      } else {
        r.reserve(records);
      }
      return true;
    } catch (const std::bad_alloc&) {
      if (attempt == 0 && !reclaim_memory()) break;
    }
  }
  std::vector<OutlineRecord>().swap(s->current_node->records);
  s->out_of_memory = 1;
  return false;
}

// A new record at P; the record before it takes the segment that ends there when one is given.
void append_record(TextOutlineState* s, FloatPoint p, const FloatPoint* c1, const FloatPoint* c2) {
  if (!s->current_node || s->out_of_memory) return;
  OutlineNode& node = *s->current_node;
  node.flags |= kOutlineOpen;
  if (node.records.size() >= static_cast<size_t>(s->record_capacity)) {
    s->record_capacity = static_cast<int16_t>(s->record_capacity + kOutlineRecordStep);
    if (!resize_records(s, static_cast<size_t>(s->record_capacity))) return;
  }
  if (!node.records.empty() && c1 && c2) {
    OutlineRecord& previous = node.records.back();
    previous.kind = (previous.kind & ~kOutlineSegmentMask) | kOutlineSegment;
    previous.control1 = *c1;
    previous.control2 = *c2;
  }
  OutlineRecord r;
  // Both controls start on the anchor, so close_contour_records gets a straight closing segment by
  // setting control2 alone.
  r.anchor = r.control1 = r.control2 = p;
  node.records.push_back(r);
}

// A contour is started when a segment arrives with none open; false when it could not be.
bool ensure_open(TextOutlineState* s) {
  if (s->open) return true;
  text_outline_begin_node(s);
  if (!s->current_node || s->out_of_memory) return false;
  s->open = 1;
  return true;
}

int32_t result_of(const TextOutlineState* s) { return s->out_of_memory ? text_outline_error : 0; }

int32_t refuse_with_alert() {
  error_alert(kOutlineAlert);
  return text_outline_error;
}

// The first anchor of the node lies inside the other's contour (the other's children aside).
bool anchor_inside(const OutlineNode& node, const OutlineNode& other) {
  // One point stands for the whole contour, which holds as long as the two contours do not cross.
  return point_in_outline(other, node.first_anchor());
}

}  // namespace

void TextOutlineState::Begin(OutlineList* list) {
  node_list = list;
  current_node.reset();
  // Nodes up to this one were in the list before the walk, and closing a contour stops here when
  // it looks for holes. For an empty list the marker is null and matches no node.
  list_end_marker = list && !list->empty() ? list->back().get() : nullptr;
  open = out_of_memory = failed = 0;
}

void set_outline_matrix(const FloatAffine& m) {
  float a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
  m.GetTerms(&a, &b, &c, &d, &tx, &ty);
  outline_matrix[0] = a;
  outline_matrix[1] = c;
  outline_matrix[2] = b;
  outline_matrix[3] = d;
  outline_matrix[4] = tx;
  outline_matrix[5] = ty;
}

FloatPoint map_outline_point(const TOutlinePoint& p) {
  return FloatPoint{outline_matrix[0] * p.x + outline_matrix[1] * p.y + outline_matrix[4],
                    outline_matrix[2] * p.x + outline_matrix[3] * p.y + outline_matrix[5]};
}

void text_outline_begin_node(TextOutlineState* s) {
  s->current_node.reset();
  OutlineNode* node = new (std::nothrow) OutlineNode;
  if (!node && reclaim_memory()) node = new (std::nothrow) OutlineNode;
  if (!node) {
    s->failed = 1;
    return;
  }
  s->current_node.reset(node);
  // out_of_memory starts afresh with each contour, but failed lasts until Begin, so closing a
  // later contour is refused as well.
  s->out_of_memory = 0;
  s->record_capacity = kOutlineRecordStep;
  resize_records(s, static_cast<size_t>(kOutlineRecordStep));
}

int32_t text_outline_move_to(const TOutlinePoint& point, int32_t, void* state) {
  auto* s = static_cast<TextOutlineState*>(state);
  // Kept unmapped, because the quadratic callback mixes it with unmapped points.
  s->current_point = FloatPoint{point.x, point.y};
  if (!ensure_open(s)) return text_outline_error;
  // A move inside an open contour starts a new run of points in the same node.
  append_record(s, map_outline_point(point), nullptr, nullptr);
  return result_of(s);
}

void text_outline_add_line(FloatPoint p, TextOutlineState* s) {
  if (!s->current_node || s->current_node->records.empty()) {
    append_record(s, p, nullptr, nullptr);
    return;
  }
  const FloatPoint a = s->current_node->records.back().anchor;
  // As a cubic, a line has its controls a third and two thirds of the way along: from (0, 0) to
  // (9, 3) they are (3, 1) and (6, 2).
  const FloatPoint c1 = mix(p, kThird, a, kTwoThirds), c2 = mix(p, kTwoThirds, a, kThird);
  append_record(s, p, &c1, &c2);
}

int32_t text_outline_line_to(const TOutlinePoint& end, void* state) {
  auto* s = static_cast<TextOutlineState*>(state);
  s->current_point = FloatPoint{end.x, end.y};
  if (!ensure_open(s)) return text_outline_error;
  text_outline_add_line(map_outline_point(end), s);
  return result_of(s);
}

int32_t text_outline_add_cubic(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                               TextOutlineState* s) {
  s->current_point = FloatPoint{end.x, end.y};
  if (!ensure_open(s)) return text_outline_error;
  // ensure_open accepts a contour that is already open even when its memory has run out, hence
  // this second test.
  if (s->out_of_memory) return text_outline_error;
  const FloatPoint c1 = map_outline_point(control1), c2 = map_outline_point(control2), e = map_outline_point(end);
  // Without a start point there is no curve to store, and the end point just becomes the first
  // record.
  const bool empty = !s->current_node || s->current_node->records.empty();
  append_record(s, e, empty ? nullptr : &c1, empty ? nullptr : &c2);
  return result_of(s);
}

int32_t text_outline_quadratic_to(const TOutlinePoint& control, const TOutlinePoint& end, void* state) {
  auto* s = static_cast<TextOutlineState*>(state);
  const TOutlinePoint p0{s->current_point.x, s->current_point.y};
  // The same curve raised to a cubic: from (0, 0) by (3, 6) to (6, 0) the controls are (2, 4) and
  // (4, 4). An affine map keeps these proportions, so mapping can wait for text_outline_add_cubic,
  // which also moves current_point on after it was read here.
  const TOutlinePoint c1{control.x * kTwoThirds + p0.x * kThird, control.y * kTwoThirds + p0.y * kThird};
  const TOutlinePoint c2{control.x * kTwoThirds + end.x * kThird, control.y * kTwoThirds + end.y * kThird};
  return text_outline_add_cubic(c1, c2, end, s);
}

int32_t text_outline_cubic_to(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                              void* state) {
  return text_outline_add_cubic(control1, control2, end, static_cast<TextOutlineState*>(state));
}

int32_t text_outline_close(void* state) {
  auto* s = static_cast<TextOutlineState*>(state);
  if (!s->open) return 0;
  OutlineNode* node = s->current_node.get();
  if (node && (node->flags & kOutlineOpen) && !node->records.empty() && node->records.capacity() > 0) {
    node->flags &= ~kOutlineOpen;
    std::vector<OutlineRecord>& r = node->records;
    close_contour_records(r);
    // Sized for the records and their closing copy, so that adding the copy needs no further
    // allocation.
    if (r.size() + 1 != static_cast<size_t>(s->record_capacity)) {
      s->record_capacity = static_cast<int16_t>(r.size() + 1);
      resize_records(s, r.size() + 1);
    }
    if (!node->records.empty()) node->records.push_back(node->records.front());
    if (s->out_of_memory) return text_outline_error;
  }
  s->open = 0;
  if (!node) return refuse_with_alert();
  node->closed = 1;
  compute_outline_bounds(*node);
  std::unique_ptr<OutlineNode> filed = std::move(s->current_node);
  if (s->failed) return refuse_with_alert();
  // Taken before orient_outline turns any of its records, since nesting compares the directions as
  // drawn. A direction that cannot be computed counts as 0.
  filed->orientation = contour_orientation(*filed) < 0 ? 0 : contour_orientation(*filed);
  OutlineList& list = *s->node_list;
  try {
    list.push_back(std::move(filed));
  } catch (const std::bad_alloc&) {
    return text_outline_error;
  }
  // Refers to the node and not to its slot in the list, so it stays valid when entries are removed
  // below.
  OutlineNode& added = *list.back();
  // The latest earlier contour that holds this one and runs the other way takes it in.
  for (size_t i = list.size() - 1; i-- > 0;) {
    OutlineNode& holder = *list[i];
    if (holder.orientation == added.orientation || !anchor_inside(added, holder)) continue;
    std::unique_ptr<OutlineNode> moved = std::move(list.back());
    list.pop_back();
    try {
      holder.children.push_back(std::move(moved));
    } catch (const std::bad_alloc&) {
      // Left out of the glyph.
    }
    return orient_outline(holder, 0) ? 0 : text_outline_error;
  }
  // Earlier contours inside this one that run the other way are its holes.
  for (size_t i = list.size() - 1; i-- > 0;) {
    if (list[i].get() == s->list_end_marker) break;
    OutlineNode& hole = *list[i];
    if (hole.orientation == added.orientation || !anchor_inside(hole, added)) continue;
    std::unique_ptr<OutlineNode> moved = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    added.children.push_back(std::move(moved));
  }
  // Runs even when no hole was found, so that a lone contour is also brought to orientation 0.
  return orient_outline(added, 0) ? 0 : text_outline_error;
}
