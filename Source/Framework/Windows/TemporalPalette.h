// The appearance type of transient palettes ("TemporalPalette"): floating windows that can be
// pinned in place or left unpinned, and that close by themselves shortly after the user is done
// with them while unpinned. It adds a pinned flag kept in the preferences under the palette's
// guid, a close button and a pin button whose opacity follows the pointer, a three-by-three
// resize grip over the frame, and a close countdown on an animation timer of its own.
#pragma once

#include <string>

#include "Framework/ObjectRect.h"
#include "Framework/Windows/Win/CustomType.h"

namespace Vantyr::Brisal::Framework {

class TemporalPalette : public Win::CustomType {
 public:
  static constexpr char kPinnedKey[] = "/Temporal Window/Pinned";

  explicit TemporalPalette(CustomWindow* owner);
  // Stops the countdown, then writes the pinned flag under the guid.
  ~TemporalPalette() override;

  void OnMouseUp(int32_t px, int32_t py) override;
  void OnMouseMove(int32_t px, int32_t py) override;
  bool Activate() override;
  bool Deactivate() override;
  bool IsPinned() override { return pinned; }
  bool UpdateShape(bool force) override;
  HitZone HitTestShape(int32_t px, int32_t py) override;
  void ReadAttributes(AttributeMap& attributes) override;
  void StopAnimations() override;

  virtual void HighlightButton(float& button_alpha);
  virtual void DimButton(float& button_alpha);
  // The countdown's finish: an unpinned palette hides through its bound visibility source.
  virtual void CloseIfUnpinned(float);

  void StartCountdown() { closeCountdown.Start(0.0f, 1.0f, temporalTimeout); }
  void StopCountdown() { closeCountdown.Stop(); }

  ObjectRect rememberedRect;
  float borderWidth = 5.0f;
  float maximumCloseAlpha = 0.8f;
  float minimumCloseAlpha = 0.15f;
  float closeButtonAlpha = 0.15f;
  float pinButtonAlpha = 0.15f;
  bool pinned = true;
  std::string guid;
  AnimationTimer<TemporalPalette, float> closeCountdown;
  float temporalTimeout = 1.0f;
};

// The zone of a point on a three-by-three grid over the rectangle: corners and edges resize, the
// middle is no zone.
HitZone grip_zone(const ObjectRect& r, int32_t px, int32_t py);

}  // namespace Vantyr::Brisal::Framework
