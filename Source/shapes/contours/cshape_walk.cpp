// The one traversal of contour trees: every analysis and every user's question of a CShape is
// a set of callbacks handed to these two walks.
#include "shapes/contours/BezierFlattener.h"
#include "shapes/contours/CShape.h"
#include "shapes/contours/OutlineProcs.h"

// Returns the callback result that stopped the walk or, under the stop flag, whatever the end
// callback answers; without that flag results are ignored and 0 comes back. begin_contour is
// called only when no move-to is made.
int16_t CShape::WalkContour(OutlineProcs& procs, void* context) {
  procs.stop_index = -1;
  procs.stop_contour = nullptr;
  const bool stop = procs.flags & kOutlineStopOnResult;
  const bool flatten = procs.flags & kOutlineFlatten;
  const bool has_points = points && count > 0;
  if (has_points) {
    if (flatten && procs.move_to) {
      const int16_t r = procs.move_to(context, points[0].anchor, &points[0]);
      if (stop && r) {
        procs.stop_index = 0;
        procs.stop_contour = this;
        return r;
      }
    } else if (procs.begin_contour) {
      procs.begin_contour(context, this, &points[0]);
    }
    const bool open = flags & kCShapeOpen;
    // Without the shared flattener curved segments give no line-to calls; straight ones still do.
    BezierFlattener* flattener = nullptr;
    bool flattener_tried = false;
    for (int16_t i = 0; i < count; ++i) {
      ContourPoint& p = points[i];
      // The segment callback takes precedence: with it active, no point is flattened.
      if ((procs.flags & kOutlineSegments) && procs.segment) {
        const FixedPoint* incoming = nullptr;
        if (i > 0)
          incoming = &points[i - 1].second_control;
        else if (!open)
          incoming = &points[count - 1].second_control;
        const int16_t r = procs.segment(context, &p, incoming, &p.anchor, &p.first_control);
        if (stop && r) {
          procs.stop_contour = this;
          return r;
        }
      } else if (flatten && procs.line_to && contour_segment_leaves(p)) {
        // For the last point of a closed contour this reads the closing copy. A point marked as
        // starting a segment must therefore have another stored after it, even in an open contour.
        const ContourPoint& next = points[i + 1];
        const FixedPoint* out = nullptr;
        int16_t n = 0;
        const FixedPoint straight[2] = {p.anchor, next.anchor};
        if (cubic_is_straight(p.anchor, p.first_control, p.second_control, next.anchor)) {
          out = straight;
          n = 2;
        } else {
          // One attempt is made per contour, so a failure is not repeated for every curve.
          if (!flattener_tried) {
            flattener = shared_bezier_flattener();
            flattener_tried = true;
          }
          if (flattener) {
            flattener->Flatten(p.anchor, p.first_control, p.second_control, next.anchor, procs.flatness);
            n = flattener->GetPoints(&out);
          }
        }
        // Starts at 1 because the first flattened point is the segment's own anchor, already
        // delivered by the move-to or the previous line-to. A straight segment thus gives a single
        // call.
        for (int16_t k = 1; k < n; ++k) {
          // A callback may flatten again: take the point before calling.
          const FixedPoint q = out[k];
          const int16_t r = procs.line_to(context, q, &p);
          if (stop && r) {
            procs.stop_index = i;
            procs.stop_contour = this;
            return r;
          }
        }
      }
    }
    // Open anchors A, B, C get a final edge from C to A, without which crossing counts would miss
    // a side. Its result is not looked at, even under the stop flag.
    if (open && flatten && (procs.flags & kOutlineCloseOpen) && procs.line_to)
      procs.line_to(context, points[0].anchor, &points[0]);
  }
  // Called even for a contour without points. Under the stop flag stop_contour is set here even
  // when the result is 0, so it does not by itself show that the walk stopped.
  if (procs.end_contour) {
    const int16_t r = procs.end_contour(context, this);
    if (stop) {
      procs.stop_index = -1;
      procs.stop_contour = this;
      return r;
    }
  }
  return 0;
}

// Normally 1 means stopped and 0 completed; kOutlineInvert swaps them at every level. In a
// crossing test of a ring, a point in the hole passes the outer contour, the nested walk completes
// with 1, and that stops the outer walk with 0, outside. A point in the band makes the nested walk
// answer 0, so the outer one completes with 1.
int16_t CShape::Walk(OutlineProcs& procs, void* context) {
  const int16_t inv = (procs.flags & kOutlineInvert) ? 1 : 0;
  const bool stop = procs.flags & kOutlineStopOnResult;
  if (procs.before_shape) procs.before_shape(context, this);
  if (WalkContour(procs, context) && stop) return static_cast<int16_t>(1 - inv);
  if (procs.flags & kOutlineNoChildren) return inv;
  // The next link is read after the callbacks, so they must not unlink or delete the child being
  // visited.
  for (CQueue* n = children.next; n != &children; n = n->next) {
    CShape* child = cshape_of(n);
    if (child->Walk(procs, context) && stop) return static_cast<int16_t>(1 - inv);
    if (procs.after_child) procs.after_child(context, child, this);
  }
  // Not reached when the walk stops early or nested contours are excluded.
  if (procs.after_children) procs.after_children(context, this);
  return inv;
}
