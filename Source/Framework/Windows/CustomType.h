// The shared bases of a custom window's appearance types: CustomType works out the default,
// maximum and minimum sizes from the screen and the layout's "scale" and "limit";
// CustomTypeWithAnimation fades the window's opacity as it shows, hides, is entered and left.
#pragma once

#include <cstdint>

#include "Framework/Object.h"
#include "Framework/Windows/AnimationTimer.h"
#include "Framework/Windows/ICustomType.h"

namespace Vantyr::Brisal::Framework {

class CustomType : public ICustomType {
 public:
  explicit CustomType(CustomWindow* owner) : window(owner) {}

  CustomWindow* GetWindow() override { return window; }
  void RecomputeSizes() override { CalculateSizes(); }
  void OnMouseDown(int32_t, int32_t) override {}
  void OnMouseUp(int32_t, int32_t) override {}
  void OnMouseMove(int32_t, int32_t) override {}
  void OnMouseDrag(int32_t, int32_t) override {}
  void SetStrokeMode(bool) override {}
  void CalculateSizes() override;
  void GetDefaultSize(ObjectSize& size) override { size = defaultSize; }
  void GetMaximumSize(ObjectSize& size) override { size = maximumSize; }
  void GetMinimumSize(ObjectSize& size) override { size = minimumSize; }
  // "scale" and "limit"; the sizes are not recomputed here.
  void ReadAttributes(AttributeMap& attributes) override;

  // A size pair clamped by the limits: the minimum first, then the maximum (which wins).
  int32_t ClampToLimits(int32_t value) const;
  // Whether the window's content rectangle changed since the remembered one (always when forced,
  // never while a resize is under way); the current one is remembered in every case.
  bool ContentRectChanged(bool force, ObjectRect& remembered);
  // The palettes' border: the work area's height times the single-precision 0.005 widened, so a
  // work area 1000 high gives 4, not 5.
  static float BorderWidthFromScreen();

  CustomWindow* window;
  float defaultScale = 0.25f;
  float maximumScale = 0.5f;
  float minimumScale = 0.15f;
  int32_t maximumLimit = unset;
  int32_t minimumLimit = unset;
  ObjectSize defaultSize;
  ObjectSize maximumSize;
  ObjectSize minimumSize;
};

class CustomTypeWithAnimation : public CustomType {
 public:
  explicit CustomTypeWithAnimation(CustomWindow* owner);
  // The fade ends first (its worker thread with it).
  ~CustomTypeWithAnimation() override;

  void Appear() override;
  void Disappear() override;
  void SetStrokeMode(bool on) override { strokeMode = on; }
  bool Activate() override;
  bool Deactivate() override;
  void SetMinimumAlpha(float value) override;
  bool IsActive() override { return active; }
  bool IsPinned() override { return true; }
  void ReadAttributes(AttributeMap& attributes) override;

  // The fade's step on the worker thread: false (the fade ends at its end value) while the primary
  // button is held over a tracked window.
  virtual bool StepAlpha(float value);
  // The fade's end on the interface thread; an end at 0 hides the native windows.
  virtual void FinishAlpha(float value);
  // Stops every animation of the type for good, waiting for a step under way.
  virtual void StopAnimations() { fade.Stop(); }

  float maximumAlpha = 0.75f;
  float minimumAlpha = 0.375f;
  int32_t activateDelay = 750;
  bool active = false;
  float showDuration = 0.25f;
  float hideDuration = 0.25f;
  float strokeHideDuration = 0.1f;
  float strokeShowDuration = 1.5f;
  float activateDuration = 0.25f;
  float deactivateDuration = 0.25f;
  bool strokeMode = false;
  AnimationTimer<CustomTypeWithAnimation, float> fade;
};

}  // namespace Vantyr::Brisal::Framework
