// How an Object places itself in its parent (anchoring, docking) and places its children (rows,
// columns, rings, the growing auto flow and the fitting flows). Spacing units are fractions of
// the primary work area's height, read afresh at every use.
#include <cmath>

#include "Framework/LayoutLength.h"
#include "Framework/Object.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr double kPi = 3.141592653589793;

// A child that has no size yet (a windowless container, a group before it has loaded) takes no
// room in a row or column: the unset value in the sums would overflow them.
void sized_bounds(IFrameworkObject* child, ObjectRect& bounds) {
  child->GetBounds(bounds);
  if (bounds.width == unset) bounds.width = 0;
  if (bounds.height == unset) bounds.height = 0;
}

// The height of the primary monitor's work area.
int32_t screen_unit() {
  const ShortRect area = primary_work_area();
  return area.bottom - area.top;
}

// Truncation toward zero of a layout value (values stay well inside 32 bits).
int32_t trunc_i(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t Object::GetHorizontalInset() { return offsetX != unset ? offsetX : trunc_i(screen_unit() * 0.007); }
int32_t Object::GetVerticalInset() { return offsetY != unset ? offsetY : trunc_i(screen_unit() * 0.017); }
int32_t Object::GetHorizontalSpacing() { return trunc_i(screen_unit() * 0.018); }
int32_t Object::GetVerticalSpacing() { return trunc_i(screen_unit() * 0.003); }

void Object::ParentClientSize(int32_t& w, int32_t& h) {
  if (IFrameworkObject* p = GetParent()) {
    ObjectRect client;
    p->GetClientBounds(client);
    w = client.width;
    h = client.height;
    return;
  }
  RECT frame{};
  ::GetClientRect(TWIN_QZGlobals::ghMainFrame, &frame);
  w = frame.right - frame.left;
  h = frame.bottom - frame.top;
}

// A parent without a size yet (a dialog or group before it is placed) gives no edge to place
// by: what needs that edge waits until the parent's sizing lays its children out again.
void Object::ApplyAnchor() {
  if (width == unset || height == unset) return;
  int32_t w = 0;
  int32_t h = 0;
  ParentClientSize(w, h);
  if (anchor & kAnchorHCenter) {
    if (w != unset) x = (w - width) / 2;
  } else if (anchor & kAnchorLeft) {
    x = padLeft;
    if ((anchor & kAnchorRight) && w != unset) width = w - (padLeft + padRight);
  } else if ((anchor & kAnchorRight) && w != unset) {
    x = w - (padRight + width);
  }
  if (anchor & kAnchorVCenter) {
    if (h != unset) y = (h - height) / 2;
  } else if (anchor & kAnchorTop) {
    y = padTop;
    if ((anchor & kAnchorBottom) && h != unset) height = h - padTop - padBottom;
  } else if ((anchor & kAnchorBottom) && h != unset) {
    y = h - (padBottom + height);
  }
}

void Object::ApplyDock() {
  if (!(dock & (kDockTop | kDockBottom | kDockLeft))) return;
  int32_t w = 0;
  int32_t h = 0;
  ParentClientSize(w, h);
  if (dock & kDockTop) {
    x = padLeft;
    y = padTop;
    if (w != unset) width = w - (padLeft + padRight);
  } else if (dock & kDockBottom) {
    x = padLeft;
    // Without a height there is no bottom edge to put at the parent's bottom.
    if (height != unset && h != unset) y = h - (padBottom + height);
    if (w != unset) width = w - (padLeft + padRight);
  }
  if (dock & kDockLeft) {
    x = padLeft;
    y = padTop;
    if (h != unset) height = h - (padTop + padBottom);
  }
}

bool Object::IsFlowingChild(IFrameworkObject* child) {
  auto* object = dynamic_cast<Object*>(child);
  return object && object->GetAnchor() == 0 && object->IsInLayout();
}

void Object::LayoutChildren() {
  switch (flow) {
    case kFlowLeftToRight:
      LayoutRow(false);
      break;
    case kFlowRightToLeft:
      LayoutRow(true);
      break;
    case kFlowTopToBottom:
      LayoutColumn();
      break;
    case kFlowCounterClockwise:
    case kFlowClockwise:
      LayoutRing();
      break;
    case kFlowAuto:
      LayoutAuto();
      break;
    default:
      // none, and the fitting flows, which FitChildren lays out
      break;
  }
}

void Object::LayoutRow(bool right_to_left) {
  ObjectRect client;
  GetClientBounds(client);
  if (GetAutoSizeChildren() && !children.empty()) {
    const int32_t n = static_cast<int32_t>(children.size());
    const int32_t size = (client.width - 2 * GetHorizontalInset() - (n - 1) * GetHorizontalSpacing()) / n;
    if (size >= 0) cellSize = size;
  }
  // The children's positions count from the client origin (their windows land at it), so a row
  // that runs from the right starts at the client width, not at the client rectangle's right.
  int32_t cursor = right_to_left ? client.width - GetHorizontalInset() : GetHorizontalInset();
  for (IFrameworkObject* child : ObjectList(children)) {
    if (!IsFlowingChild(child)) continue;
    ObjectRect bounds;
    sized_bounds(child, bounds);
    const int32_t top = (client.height - bounds.height) / 2;
    if (right_to_left) {
      cursor -= bounds.width;
      child->SetPosition(cursor, top);
      cursor -= GetHorizontalSpacing();
    } else {
      child->SetPosition(cursor, top);
      cursor += bounds.width + GetHorizontalSpacing();
    }
  }
}

void Object::LayoutColumn() {
  ObjectRect client;
  GetClientBounds(client);
  if (GetAutoSizeChildren() && !children.empty()) {
    const float n = static_cast<float>(children.size());
    // As the column was always computed: the width less the margins' share of one cell.
    cellSize = static_cast<float>(client.width) -
               (2.0f * static_cast<float>(GetVerticalInset()) + (n - 1.0f) * static_cast<float>(GetVerticalSpacing())) / n;
  }
  int32_t cursor = GetVerticalInset();
  for (IFrameworkObject* child : ObjectList(children)) {
    if (!IsFlowingChild(child)) continue;
    ObjectRect bounds;
    sized_bounds(child, bounds);
    const int32_t left = (client.width - bounds.width) / 2;
    child->SetPosition(left, cursor);
    cursor += bounds.height + GetVerticalSpacing();
  }
}

void Object::LayoutRing() {
  if (ring.count <= 0 || cellSize <= 0.0) PrepareRing();
  double angle = -ring.startAngle * kPi / 180.0;
  double step = 2.0 * kPi / ring.divisions;
  if (flow == kFlowCounterClockwise) step = -step;
  ObjectRect client;
  GetClientBounds(client);
  const double cx = client.width * 0.5;
  const double cy = client.height * 0.5;
  const double radius = cx - cellSize * 0.5;
  for (IFrameworkObject* child : ObjectList(children)) {
    if (!IsFlowingChild(child)) continue;
    ObjectRect bounds;
    child->GetBounds(bounds);
    const int32_t px = trunc_i(radius * std::cos(angle) - bounds.width * 0.5 + cx);
    const int32_t py = trunc_i(radius * std::sin(angle) - bounds.height * 0.5 + cy);
    child->SetPosition(px, py);
    angle += step;
  }
}

void Object::PrepareRing() {
  if (!IsRing()) return;
  ring.count = 0;
  for (IFrameworkObject* child : children) {
    if (!IsFlowingChild(child)) continue;
    ++ring.count;
    auto* object = static_cast<Object*>(child);
    object->flow = flow;
    object->ring = ring;
  }
  if (ring.count > ring.divisions) ring.divisions = static_cast<int16_t>(ring.count);
  ObjectRect client;
  GetClientBounds(client);
  cellSize = static_cast<double>(static_cast<float>(client.width) * 0.5f) * ring.radiusFactor;
}

void Object::LayoutAuto() {
  const int32_t grow_x = trunc_i(width * 0.05);
  const int32_t grow_y = trunc_i(height * 0.05);
  if (FitChildren()) return;
  for (int32_t attempt = 1; attempt < flowRetry; ++attempt) {
    ObjectRect bounds;
    GetBounds(bounds);
    bounds.x -= grow_x / 2;
    bounds.y -= grow_y / 2;
    bounds.width += grow_x;
    bounds.height += grow_y;
    SetBoundsRect(bounds);
    if (FitChildren()) return;
  }
}

bool Object::FitChildren() {
  float weight_sum = 0.0f;
  if (flow == kFlowEqualVertical || flow == kFlowEqualHorizontal)
    for (IFrameworkObject* child : children) weight_sum += child->GetWeight();
  ObjectRect client;
  GetClientBounds(client);
  const float mx = static_cast<float>(GetHorizontalInset());
  const float my = static_cast<float>(GetVerticalInset());
  const float sx = static_cast<float>(GetHorizontalSpacing());
  const float sy = static_cast<float>(GetVerticalSpacing());
  const float available_w = static_cast<float>(client.width) - 2.0f * mx;
  const float available_h = static_cast<float>(client.height) - 2.0f * my;
  const bool fitting = flow == kFlowAuto || flow == kFlowFill || flow == kFlowEqualVertical ||
                       flow == kFlowEqualHorizontal;
  if (fitting) {
    float cursor = flow == kFlowEqualVertical ? my : mx;
    for (IFrameworkObject* child : ObjectList(children)) {
      if (!child->IsInLayout()) continue;
      float cx = 0, cy = 0, cw = 0, ch = 0;
      if (flow == kFlowEqualVertical) {
        // Weights that sum to zero leave nothing to share out.
        if (!(weight_sum != 0.0f)) break;
        const float band = child->GetWeight() * (available_h / weight_sum);
        cx = mx + sx;
        cy = cursor + sy;
        cw = available_w - 2.0f * sx;
        ch = band - 2.0f * sy;
        cursor += band;
      } else if (flow == kFlowEqualHorizontal) {
        if (!(weight_sum != 0.0f)) break;
        const float band = child->GetWeight() * (available_w / weight_sum);
        cx = cursor + sx;
        cy = my + sy;
        cw = band - 2.0f * sx;
        ch = available_h - 2.0f * sy;
        cursor += band;
      } else {
        cx = mx + sx;
        cy = my + sy;
        cw = available_w - 2.0f * sx;
        ch = available_h - 2.0f * sy;
      }
      ObjectRect cell{trunc_i(cx), trunc_i(cy), trunc_i(cw), trunc_i(ch)};
      const bool fitted = child->FitBounds(cell);
      child->SetBoundsRect(cell);
      if (!fitted) return false;
    }
  }
  bool all = true;
  for (IFrameworkObject* child : ObjectList(children))
    if (!child->FitChildren()) all = false;
  return all;
}

bool Object::FitBounds(ObjectRect& cell) {
  if (!HasContent()) return true;
  ObjectSize s;
  GetPreferredSize(s);
  TextAlignment a;
  GetTextAlignment(a);
  int32_t new_height = s.height > cell.height ? s.height : cell.height;
  int32_t new_width = cell.width;
  if (a & kAlignFit) new_width = cell.width > s.width ? cell.width : s.width;
  if (a & (kAlignTruncate | kAlignEllipsis)) new_height = s.height < new_height ? s.height : new_height;
  int32_t top = 0;
  if (a & kAlignTop)
    top = cell.y;
  else if (a & kAlignBottom)
    top = cell.y + (new_height - s.height);
  else if (!(a & kAlignWrap))
    top = cell.y + (cell.height - s.height) / 2;
  else
    top = cell.y;
  const int32_t final_height = (a & kAlignWrap) ? (new_height > s.height ? new_height : s.height) : s.height;
  const bool fits = cell.width >= new_width;
  cell = ObjectRect{cell.x, top, new_width, final_height};
  return fits;
}

}  // namespace Vantyr::Brisal::Framework
