/*
 * Runs a palette that closes itself after a countdown unless it is pinned. Activation and pinning
 * stop the countdown; deactivation, unpinning and a mouse release on the unpinned palette start
 * it. The pinned flag is read from the preferences along with the guid and written back on
 * destruction. Close and pin buttons are drawn with two opacities, switched by the hit zone that
 * the window recorded last.
 */
#include "Framework/Windows/TemporalPalette.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSource.h"
#include "Framework/Windows/CustomWindow.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The single-precision constants, widened: with a width of 100, x 33 is still left.
constexpr double kFirstThird = static_cast<double>(0.33f);
constexpr double kSecondThird = static_cast<double>(0.66f);

}  // namespace

// Splits the rectangle into a three by three grid whose middle cell counts as outside. For a
// rectangle at 0,0 of 300 by 200, the point 50,100 lies left of 99 and between 66 and 132, giving
// kHitLeft. Points beyond the rectangle are not rejected; they fall into an outer cell.
HitZone grip_zone(const ObjectRect& r, int32_t px, int32_t py) {
  const int column = px < r.x + kFirstThird * r.width ? 0 : px > r.x + kSecondThird * r.width ? 2 : 1;
  const int row = py < r.y + kFirstThird * r.height ? 0 : py > r.y + kSecondThird * r.height ? 2 : 1;
  constexpr HitZone kZones[3][3] = {{kHitTopLeft, kHitTop, kHitTopRight},
                                    {kHitLeft, kHitOutside, kHitRight},
                                    {kHitBottomLeft, kHitBottom, kHitBottomRight}};
  return kZones[row][column];
}

TemporalPalette::TemporalPalette(CustomWindow* owner)
    : Win::CustomType(owner),
      closeCountdown(this, kAnimateFinishOnInterfaceThread, nullptr, &TemporalPalette::CloseIfUnpinned) {
  defaultScale = 0.3125f;
  maximumScale = 0.625f;
  minimumScale = 0.1875f;
}

TemporalPalette::~TemporalPalette() {
  // Comes first so that no countdown or fade step works on a palette being torn down.
  StopAnimations();
  if (!guid.empty()) {
    DataSource<bool> stored(guid + kPinnedKey, pinned, true);
    stored.SetValue(pinned);
  }
}

void TemporalPalette::StopAnimations() {
  closeCountdown.Stop();
  CustomTypeWithAnimation::StopAnimations();
}

void TemporalPalette::HighlightButton(float& button_alpha) {
  button_alpha = maximumCloseAlpha;
  window->Redraw();
}

void TemporalPalette::DimButton(float& button_alpha) {
  // Exact comparison works because HighlightButton copies this very value. It spares a repaint on
  // each move over a button already dim.
  const bool was_highlighted = button_alpha == maximumCloseAlpha;
  button_alpha = minimumCloseAlpha;
  if (was_highlighted) window->Redraw();
}

void TemporalPalette::CloseIfUnpinned(float) {
  // Checked again at the end of the countdown, since the palette may have been pinned meanwhile.
  if (pinned) return;
  // Without a bound source the palette hides itself.
  window->CloseWindow();
}

bool TemporalPalette::Activate() {
  if (!pinned) StopCountdown();
  return CustomTypeWithAnimation::Activate();
}

bool TemporalPalette::Deactivate() {
  if (!pinned) StartCountdown();
  DimButton(closeButtonAlpha);
  DimButton(pinButtonAlpha);
  return CustomTypeWithAnimation::Deactivate();
}

void TemporalPalette::OnMouseUp(int32_t px, int32_t py) {
  const HitZone zone = HitTest(px, py);
  if (zone == kHitOutside) return;
  if (zone == kHitPin) {
    // The pin click returns early, as it has already stopped or started the countdown to suit the
    // new state.
    pinned = !pinned;
    if (pinned)
      StopCountdown();
    else
      StartCountdown();
    window->RebuildShape();
    return;
  }
  if (!pinned) StartCountdown();
}

void TemporalPalette::OnMouseMove(int32_t, int32_t) {
  // The coordinates are unused, so the window must have updated lastHitZone before this call.
  switch (window->lastHitZone) {
    case kHitClose:
      HighlightButton(closeButtonAlpha);
      DimButton(pinButtonAlpha);
      break;
    case kHitPin:
      HighlightButton(pinButtonAlpha);
      DimButton(closeButtonAlpha);
      break;
    default:
      DimButton(closeButtonAlpha);
      DimButton(pinButtonAlpha);
      break;
  }
}

bool TemporalPalette::UpdateShape(bool force) { return ContentRectChanged(force, rememberedRect); }

HitZone TemporalPalette::HitTestShape(int32_t px, int32_t py) {
  ObjectRect shape;
  GetShapeRect(shape);
  return grip_zone(shape, px, py);
}

void TemporalPalette::ReadAttributes(AttributeMap& attributes) {
  CustomTypeWithAnimation::ReadAttributes(attributes);
  borderWidth = BorderWidthFromScreen();
  const std::string maximum = attributes["maximum-close-alpha"];
  if (!maximum.empty()) read_float(maximum, maximumCloseAlpha);
  const std::string minimum = attributes["minimum-close-alpha"];
  if (!minimum.empty()) read_float(minimum, minimumCloseAlpha);
  const std::string timeout = attributes["temporal-timeout"];
  if (!timeout.empty()) read_float(timeout, temporalTimeout);
  const std::string id = attributes["guid"];
  // Without a guid the pinned flag is neither read nor saved, and keeps its initial value.
  if (!id.empty()) {
    guid = id;
    DataSource<bool> stored(guid + kPinnedKey, pinned, true);
    pinned = stored.GetValue();
  }
  CalculateSizes();
}

}  // namespace Vantyr::Brisal::Framework
