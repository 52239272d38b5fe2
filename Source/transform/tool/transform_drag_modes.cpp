// The transform tool's drags: which handle a press takes and in which roles, the handler of each
// mode, the modes that a modifier key brings for a moment, and the cursors over the handles.
#include <cmath>

#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/numeric_locale.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "transform/tool/transform_tool.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"
#include "TbxEventRecord.h"

namespace Vantyr::Brisal::Tools {

namespace {

// Turns a press on the transform handles into a change of the quadrilateral. ChooseDrag picks a
// handler and points handles.roles at the corners in the order that handler expects; TrackDrag
// then calls it for each pointer move. The corners saved at the press are restored before each
// call, so a handler works from the whole distance since the press. A handler that returns false
// ends its part in the drag. Modifier modes pass through held_mode: KeyDown stores the mode to
// return to, UpdateCursor switches, and KeyUp or the end of TrackDrag switches back.
constexpr uint16_t kShiftOrAlt = kTbxShiftKey | kTbxOptionKey;

// Reads the keyboard as it is now, so pressing or releasing Shift or Alt during a drag counts from
// the next pointer move.
bool key_held(uint16_t bits) { return (current_modifier_keys() & bits) != 0; }

// A factor of 1 leaves its axis alone, and the point keeps its own flag. With origin 10 and factor
// 1.5, a coordinate of 30 becomes 40.
HandlePoint scaled_about(const HandlePoint& p, const HandlePoint& origin, double sx, double sy) {
  return HandlePoint{origin.x + (p.x - origin.x) * sx, origin.y + (p.y - origin.y) * sy, p.flag};
}

// The nearest multiple of the unit, halves away from zero.
double snapped_degrees(double g, double unit) {
  // With a unit of 15, 22 gives trunc(29.5 / 15) = 1, so 15, while 22.5 gives 30 and -22.5 gives
  // -30.
  if (g == 0) return 0;
  const double sign = g < 0 ? -1.0 : 1.0;
  return sign * std::trunc((std::fabs(g) + unit / 2) / unit) * unit;
}

// A set flag means that the user has placed the centre; otherwise the corners decide it.
HandlePoint pinned_or_average(const CHandles& h) { return h.centre.flag ? h.centre : h.CornerAverage(); }

// Only the stronger axis acts with Shift.
void stronger_axis_only(double* sx, double* sy) {
  // The factors are compared by magnitude and a tie keeps sy: 1.5 and 1.2 become 1.5 and 1.
  if (!key_held(kTbxShiftKey)) return;
  if (std::fabs(*sy) >= std::fabs(*sx))
    *sx = 1;
  else
    *sy = 1;
}

}  // namespace

CTransformTool::DragHandler transform_mode_handler(int32_t mode) {
  switch (mode) {
    case PersDistort: return &CTransformTool::DragPerspective;
    case Distort: return &CTransformTool::DragDistort;
    case Skew: return &CTransformTool::DragSkew;
    case Rotate: return &CTransformTool::DragRotate;
    case Scale: return &CTransformTool::DragScale;
    default: return &CTransformTool::DragMove;
  }
}

void CTransformTool::SetMode(int32_t m) {
  mode = m;
  // The range test relies on PersDistort being the lowest drag mode and Move the highest. A value
  // outside it leaves the previous handler in place.
  if (m >= PersDistort && m <= Move) drag_handler = transform_mode_handler(m);
  PublishState();
}

// The tests run from centre to corners, midpoints and interior, so the centre wins where handles
// overlap. On false, edge and handler are left unwritten and must not be used.
bool CTransformTool::ChooseDrag(const WindowHandles& w, ShortPoint at, ShortPoint document_point, bool* edge,
                                DragHandler* handler, bool* scaled_in_move) {
  *scaled_in_move = false;
  // The mask wraps corner numbers round the quadrilateral, so callers may pass i + 3 without a
  // range check: 5 becomes 1.
  const auto set_roles = [this](int a, int b, int c, int d) {
    handles.roles[0] = &handles.corners[a & 3];
    handles.roles[1] = &handles.corners[b & 3];
    handles.roles[2] = &handles.corners[c & 3];
    handles.roles[3] = &handles.corners[d & 3];
  };
  // In Move mode a handle scales instead, and the flag tells TrackDrag to show Scale as the mode
  // for the length of the drag.
  const auto mode_handler = [&] {
    if (mode == Move) {
      *scaled_in_move = true;
      *handler = &CTransformTool::DragScale;
    } else {
      *handler = drag_handler;
    }
  };
  if (w.centre.HitWindowPoint(at)) {
    set_roles(0, 1, 2, 3);
    *edge = false;
    *handler = &CTransformTool::DragCentre;
    return true;
  }
  for (int i = 0; i < 4; ++i)
    if (w.corners[i].HitWindowPoint(at)) {
      // Role 0 is the pressed corner, roles 1 and 2 its neighbours and role 3 the opposite corner.
      // Pressing corner 1 gives 1, 0, 2, 3.
      set_roles(i, i + 3, i + 1, i + 2);
      *edge = false;
      mode_handler();
      return true;
    }
  for (int i = 0; i < 4; ++i)
    if (w.midpoints[i].HitWindowPoint(at)) {
      // Roles 0 and 1 are the ends of the pressed edge, 2 and 3 those of the opposite one. Role 3
      // adjoins role 0 and role 2 adjoins role 1, which DragScale needs for its side lines. Edge 3
      // gives 3, 0, 1, 2.
      set_roles(i, i + 1, i + 2, i + 3);
      *edge = true;
      mode_handler();
      return true;
    }
  // Only Move mode accepts a press inside the shape. DragMove shifts the corners through the
  // roles, so all four must be set.
  if (mode == Move && handles.Contains(document_point)) {
    set_roles(0, 1, 2, 3);
    *edge = false;
    *handler = &CTransformTool::DragMove;
    return true;
  }
  return false;
}

void CTransformTool::TrackDrag(DocMousePoint& point) {
  if (!CanTransform() || !point.view) return;
  if (auto* l = dynamic_cast<layer*>(doc->current_layer)) update_layer_bounds(l, false);
  const WindowHandles w = handles.ToWindow(point.view);
  // ShortPoint takes the vertical coordinate first.
  const ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const ShortPoint document_point{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)};
  bool edge = false, scaled_in_move = false;
  DragHandler handler = nullptr;
  if (!ChooseDrag(w, at, document_point, &edge, &handler, &scaled_in_move)) return;
  // The drag is under way from the press: a modifier key that comes before the first move must
  // not take the drag's own mode (a Move mode corner's Scale) as the one to return to.
  dragging = true;
  // Written to the field directly, so drag_handler stays as it was; SetMode(Move) after the drag
  // puts the mode back.
  if (scaled_in_move) mode = Scale;
  // The document position is 16.16 fixed point, so 98304 is 1.5 pixels.
  const FixedPoint press = point.view->WindowPointToDocFixed(at);
  const HandlePoint start{press.x / 65536.0, press.y / 65536.0, 0};
  // Must come before tracking, since each move starts by restoring these corners.
  handles.SaveCorners();
  ShortPoint last = at;
  bool ended = false;
  follow_view_drag(point, [&](ShortPoint window_point, bool) {
    // A repeated position is skipped, and after a refusal the remaining moves do nothing.
    if (ended || (window_point.h == last.h && window_point.v == last.v)) return;
    last = window_point;
    const FixedPoint p = view->WindowPointToDocFixed(window_point);
    const HandlePoint current{p.x / 65536.0, p.y / 65536.0, 0};
    handles.UpdateBounds(view);
    // Without this the offsets would add up: moves at 10 and then 20 pixels from the press would
    // shift the shape by 30.
    handles.RestoreCorners();
    if (!(this->*handler)(start, current, edge)) {
      ended = true;
      return;
    }
    // One drag of another kind, even of the centre, clears this, and a later move does not set it
    // again.
    preview.translate_only = preview.translate_only && handler == &CTransformTool::DragMove;
    if (!started) StartTransformation();
    handles.UpdateBounds(view);
    preview.Update();
  });
  if (scaled_in_move) SetMode(Move);
  dragging = false;
  // KeyUp ignores releases during a drag, so a modifier let go meanwhile is settled here.
  if (current_modifier_keys() == 0 && held_mode != kNoHeldMode) {
    SetMode(held_mode);
    held_mode = kNoHeldMode;
  }
  // A press on a handle without movement also starts the transformation.
  if (!started) StartTransformation();
  PublishState();
}

// The centre snaps to a corner, an edge midpoint or the corner average when the pointer hits one;
// among overlapping targets the last match in the loop wins. Flag 1 pins it, so the other handlers
// stop recentring it.
bool CTransformTool::DragCentre(const HandlePoint&, const HandlePoint& current, bool) {
  HandlePoint candidate = current;
  const HandlePoint average = handles.CornerAverage();
  for (int i = 0; i < 4; ++i) {
    const HandlePoint mid = handles.EdgeMidpoint(i);
    if (handles.corners[i].Hit(current))
      candidate = handles.corners[i];
    else if (mid.Hit(current))
      candidate = mid;
    else if (average.Hit(current))
      candidate = average;
  }
  handles.centre = HandlePoint{candidate.x, candidate.y, 1};
  return true;
}

// The pressed corner and one neighbour take the same factors about the centre, so corners on
// either side move in opposite directions: with sx = 2, offsets of 10 and -10 become 20 and -20.
bool CTransformTool::DragPerspective(const HandlePoint& start, const HandlePoint& current, bool edge) {
  if (edge) return false;
  double sx = 1, sy = 1;
  HandleScaleFactors(handles.centre, start, current, &sx, &sy);
  stronger_axis_only(&sx, &sy);
  *handles.roles[0] = scaled_about(*handles.roles[0], handles.centre, sx, sy);
  *handles.roles[1] = scaled_about(*handles.roles[1], handles.centre, sx, sy);
  return true;
}

bool CTransformTool::DragDistort(const HandlePoint& start, const HandlePoint& current, bool edge) {
  if (edge) return false;
  double sx = 1, sy = 1;
  HandleScaleFactors(handles.centre, start, current, &sx, &sy);
  stronger_axis_only(&sx, &sy);
  *handles.roles[0] = scaled_about(*handles.roles[0], handles.centre, sx, sy);
  // With Alt the opposite corner takes the same factors, which moves it the other way about the
  // centre.
  if (key_held(kTbxOptionKey)) *handles.roles[3] = scaled_about(*handles.roles[3], handles.centre, sx, sy);
  return true;
}

bool CTransformTool::DragSkew(const HandlePoint& start, const HandlePoint& current, bool edge) {
  HandlePoint& a = *handles.roles[0];
  HandlePoint& b = *handles.roles[1];
  HandlePoint& c = *handles.roles[2];
  HandlePoint& d = *handles.roles[3];
  // Taken before any corner moves, because it is the point the skew holds still and the centre
  // returns to.
  const HandlePoint r = pinned_or_average(handles);
  const bool alt = key_held(kTbxOptionKey);
  if (edge) {
    double ox = current.x - start.x, oy = current.y - start.y;
    // With Shift only the part of the drag along the edge counts, so the edge slides on its own
    // line.
    if (key_held(kTbxShiftKey)) {
      const HandlePoint to = ProjectOntoLine(a, b, current), from = ProjectOntoLine(a, b, start);
      ox = to.x - from.x;
      oy = to.y - from.y;
    }
    if (!alt) {
      // Both projections need the unmoved edges, so the opposite edge is handled before a and b
      // change. It moves against the drag in proportion to its distance from r: with r 10 from the
      // pressed edge and 30 from the other, k is 3, and an offset of 4 is answered by -12. If r
      // lies on the pressed edge, k is 1.
      const HandlePoint q1 = ProjectOntoLine(a, b, r), q2 = ProjectOntoLine(c, d, r);
      const double near = q1.DistanceTo(r);
      const double k = near != 0 ? q2.DistanceTo(r) / near : 1.0;
      c.x -= ox * k;
      c.y -= oy * k;
      d.x -= ox * k;
      d.y -= oy * k;
    }
    a.x += ox;
    a.y += oy;
    b.x += ox;
    b.y += oy;
  }
  if (!handles.centre.flag) handles.CentreOnCorners();
  if (!alt) handles.MoveCentreTo(r);
  // Skew works on edges only, so a corner press is refused here with the corners untouched.
  return edge;
}

bool CTransformTool::DragRotate(const HandlePoint& start, const HandlePoint& current, bool edge) {
  if (edge) return false;
  const HandlePoint& o = handles.centre;
  double a = DistortAtan2(current.y - o.y, current.x - o.x) - DistortAtan2(start.y - o.y, start.x - o.x);
  if (key_held(kTbxShiftKey)) {
    // The turn since the press is snapped, not the final orientation. A difference that is off by
    // a whole turn does no harm: 20 gives 15 and -340 gives -345, the same position.
    const double g = snapped_degrees(static_cast<float>(radians_to_degrees(static_cast<float>(a))), 15.0);
    a = degrees_to_radians(static_cast<float>(g));
  }
  const double c = DistortCos(a), s = DistortSin(a);
  for (HandlePoint& p : handles.corners) {
    // Both offsets are taken first because p.x is overwritten before p.y is computed.
    const double dx = p.x - o.x, dy = p.y - o.y;
    p.x = o.x + (c * dx - s * dy);
    p.y = o.y + (s * dx + c * dy);
  }
  return true;
}

bool CTransformTool::DragScale(const HandlePoint& start, const HandlePoint& current, bool edge) {
  HandlePoint* const* role = handles.roles;
  const bool alt = key_held(kTbxOptionKey);
  // The fixed point is the opposite corner, or the middle of the opposite edge; Alt replaces it
  // with the centre.
  HandlePoint k = edge ? role[2]->Lerp(*role[3], 0.5) : *role[3];
  if (alt) k = pinned_or_average(handles);
  double sx = 1, sy = 1, s = 1;
  HandleScaleFactors(k, start, current, &sx, &sy, &s);
  if (!edge) {
    if (key_held(kTbxShiftKey)) sx = sy = s;
    for (int i = 0; i < 3; ++i) *role[i] = scaled_about(*role[i], k, sx, sy);
    // With Alt the fixed point is the centre, so the opposite corner must scale too. With Shift
    // alone that corner is k itself and stays put.
    if (key_held(kShiftOrAlt)) *role[3] = scaled_about(*role[3], k, sx, sy);
  } else {
    // Copies, because the side lines must be the original ones after roles 0 and 1 are
    // overwritten. Each end of the pressed edge slides along its own side, which keeps the
    // directions of a skewed or rotated shape.
    const HandlePoint first = *role[0], second = *role[1], third = *role[2], fourth = *role[3];
    *role[0] = ProjectOntoLine(first, fourth, current);
    *role[1] = ProjectOntoLine(second, third, current);
    if (alt) {
      const HandlePoint m = scaled_about(third.Lerp(fourth, 0.5), k, sx, sy);
      *role[2] = ProjectOntoLine(third, second, m);
      *role[3] = ProjectOntoLine(fourth, first, m);
    }
  }
  if (!handles.centre.flag) handles.CentreOnCorners();
  return true;
}

// The offset is held as distance and direction, so Shift can snap the direction to 45 degrees and
// keep the full distance: (10, 3) becomes about (10.4, 0).
bool CTransformTool::DragMove(const HandlePoint& start, const HandlePoint& current, bool) {
  const double dist = start.DistanceTo(current);
  double angle = start.AngleTo(current);
  if (key_held(kTbxShiftKey)) {
    const double g = snapped_degrees(radians_to_degrees(static_cast<float>(angle)), 45.0);
    angle = degrees_to_radians(static_cast<float>(g));
  }
  const double ox = dist * std::cos(angle), oy = dist * std::sin(angle);
  for (HandlePoint* p : handles.roles) {
    p->x += ox;
    p->y += oy;
  }
  if (!handles.centre.flag) handles.CentreOnCorners();
  return true;
}

void CTransformTool::KeyDown(DocMousePoint& point) {
  // Only the first modifier stores the mode; a second one would otherwise store a temporary mode
  // as the one to return to.
  if (!dragging && masked_modifiers(point) != 0 && held_mode == kNoHeldMode) held_mode = mode;
  if (view) redraw_window_rect(view->GetView(), nullptr, nullptr);
}

void CTransformTool::KeyUp(DocMousePoint& point) {
  // The stored mode returns only when the last modifier is up.
  if (!dragging && masked_modifiers(point) == 0 && held_mode != kNoHeldMode) {
    SetMode(held_mode);
    held_mode = kNoHeldMode;
    UpdateCursor(point);
  }
  if (view) redraw_window_rect(view->GetView(), nullptr, nullptr);
}

void CTransformTool::AdjustCursor(DocMousePoint& point) { UpdateCursor(point); }

// Besides the cursor this chooses the temporary mode, and does so first, so the cursor below
// matches the new mode.
void CTransformTool::UpdateCursor(DocMousePoint& point) {
  if (!point.view || !handles.initialised) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return;
  }
  const WindowHandles w = handles.ToWindow(point.view);
  const ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  if (held_mode != kNoHeldMode && !dragging) {
    const uint32_t keys = masked_modifiers(point);
    // Ctrl alone acts only over a handle; elsewhere the mode stays as it is.
    if (keys == kCtrl) {
      for (int i = 0; i < 4; ++i) {
        if (w.corners[i].HitWindowPoint(at)) {
          SetMode(Rotate);
          break;
        }
        if (w.midpoints[i].HitWindowPoint(at)) {
          SetMode(Skew);
          break;
        }
      }
    } else if (keys == kAlt) {
      SetMode(Distort);
    } else if (keys & (kCtrl | kAlt)) {
      // Reached when Ctrl or Alt is held together with another modifier.
      SetMode(PersDistort);
    }
  }
  int32_t id = kDefaultCursorId;
  const auto on_corner = [&] {
    for (int i = 0; i < 4; ++i)
      if (w.corners[i].HitWindowPoint(at)) return i;
    return -1;
  };
  const auto on_edge = [&] {
    for (int i = 0; i < 4; ++i)
      if (w.midpoints[i].HitWindowPoint(at)) return i;
    return -1;
  };
  static constexpr int32_t kScaleCornerCursors[4] = {117, 116, 121, 120};
  const int corner = on_corner(), edge = on_edge();
  const ShortPoint document_point{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)};
  // The centre is tested first, as in ChooseDrag, so the cursor announces the drag that a press
  // would start.
  if (w.centre.HitWindowPoint(at)) {
    id = 226;
  } else if ((mode == PersDistort || mode == Distort) && corner >= 0) {
    id = 143;
  } else if (mode == Skew && edge >= 0) {
    id = (edge == 0 || edge == 2) ? 122 : 123;
  } else if (mode == Rotate && corner >= 0) {
    id = 217;
  } else if ((mode == Scale || mode == Move) && corner >= 0) {
    id = kScaleCornerCursors[corner];
  } else if ((mode == Scale || mode == Move) && edge >= 0) {
    id = (edge == 0 || edge == 2) ? 119 : 118;
  } else if (mode == Move && handles.Contains(document_point)) {
    id = 400;
  }
  set_cursor_by_id(id, 0);
}

}  // namespace Vantyr::Brisal::Tools
