/*
 * Derives a palette's default, maximum and minimum size from one rule: a share of a reference
 * rectangle along the docked edge, with the other side following from the window's aspect ratio.
 * Default and maximum refer to the main frame, the minimum to the primary monitor's work area.
 * Each getter recomputes its member before copying it out, so the results follow the current dock
 * side and frame size.
 */
#include "Framework/Windows/StandardPalette.h"

#include "Framework/LayoutLength.h"
#include "Framework/Windows/CustomWindow.h"

namespace Vantyr::Brisal::Framework {

namespace {

ObjectRect primary_work_rect() {
  const ShortRect area = primary_work_area();
  return ObjectRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

}  // namespace

double monitor_height_percent() {
  const ShortRect area = primary_work_area();
  return (area.bottom - area.top) * 0.01;
}

StandardPalette::StandardPalette(CustomWindow* owner) : Win::CustomType(owner) {
  defaultScale = 0.7f;
  maximumScale = 0.9f;
  minimumScale = 0.3f;
}

// The edge's long side is scaled and clamped first, then the other is derived from the clamped
// value, so the ratio holds apart from truncation. Docked at the top of a frame 1600 wide, with
// scale 0.7 and ratio 4, the width is 1120 and the height 280 if no limit applies. Without a
// single docked edge the pair keeps its earlier value.
void StandardPalette::ComputeSize(const ObjectRect& basis, float scale, ObjectSize& pair) {
  const float ratio = window->defaultAspectRatio;
  switch (window->GetDock()) {
    case kDockTop:
    case kDockBottom: {
      const int32_t w = ClampToLimits(truncate_to_int(static_cast<float>(basis.width) * scale));
      // A zero ratio leaves the height as it was.
      pair = ObjectSize{w, ratio != 0.0f ? truncate_to_int(static_cast<float>(w) / ratio) : pair.height};
      break;
    }
    case kDockLeft:
    case kDockRight: {
      const int32_t h = ClampToLimits(truncate_to_int(static_cast<float>(basis.height) * scale));
      pair = ObjectSize{truncate_to_int(static_cast<float>(h) * ratio), h};
      break;
    }
    default:
      break;
  }
}

void StandardPalette::GetMaximumSize(ObjectSize& size) {
  ComputeSize(main_frame_client_rect(), maximumScale, maximumSize);
  size = maximumSize;
}

void StandardPalette::GetMinimumSize(ObjectSize& size) {
  ComputeSize(primary_work_rect(), minimumScale, minimumSize);
  size = minimumSize;
}

void StandardPalette::GetDefaultSize(ObjectSize& size) {
  ComputeSize(main_frame_client_rect(), defaultScale, defaultSize);
  ObjectSize minimum;
  GetMinimumSize(minimum);
  // One side falling short is enough to take the whole minimum, as mixing sides would break the
  // ratio. A frame 800 wide gives 560, but a work area 1920 wide demands 576, so the minimum wins.
  if (defaultSize.width < minimum.width || minimum.height > defaultSize.height)
    size = minimum;
  else
    size = defaultSize;
}

void StandardPalette::CalculateSizes() {
  // Called for the members they refresh; the returned size is not needed.
  ObjectSize ignored;
  GetDefaultSize(ignored);
  GetMaximumSize(ignored);
  GetMinimumSize(ignored);
}

bool StandardPalette::UpdateShape(bool force) { return ContentRectChanged(force, rememberedRect); }

HitZone StandardPalette::HitTestShape(int32_t px, int32_t py) {
  ObjectRect shape;
  GetShapeRect(shape);
  // Both borders count as inside: with x 10 and width 100, the points 10 to 110 hit.
  const bool inside =
      shape.x <= px && px <= shape.x + shape.width && shape.y <= py && py <= shape.y + shape.height;
  return inside ? kHitBody : kHitOutside;
}

void StandardPalette::ReadAttributes(AttributeMap& attributes) {
  CustomTypeWithAnimation::ReadAttributes(attributes);
  borderWidth = BorderWidthFromScreen();
}

}  // namespace Vantyr::Brisal::Framework
