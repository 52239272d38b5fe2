// The curved slider ("curved-slider"): a knob that runs along a circular arc over the top of the
// parent's client area, with an optional picture and an optional label that shows the value. The
// value lives in the bound DataSource<long> as 16.16 fixed point. The core reads the attributes,
// keeps the range, the arc and the sizes every part is drawn in, and makes the picture button and
// the value label as the slider's siblings; the binding draws, tracks the pointer and writes the
// value.
#pragma once

#include <string>

#include "Framework/Controls/Button.h"
#include "Framework/Controls/Label.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class CurvedSlider : public Object {
 public:
  explicit CurvedSlider(IFrameworkObject* parent) : Object(parent) {}
  ~CurvedSlider() override = default;

  void ReadAttributes(AttributeMap& attributes) override;
  // A 32-bit 16.16 value.
  int32_t GetValueKind() override { return 1; }
  // The caption is the value label's first text, never measured as the slider's own content.
  bool HasContent() override { return false; }

  // The picture button (when there is a picture) and the value label (when there is a caption),
  // placed over the binding's rectangles.
  virtual void CreateParts();
  virtual void GetWindowRect(ObjectRect& rect) = 0;
  virtual void GetImageRect(ObjectRect& rect) = 0;
  virtual void GetLabelRect(ObjectRect& rect) = 0;
  // The source's value through the label's formatter into the label; nothing without a caption.
  virtual void ShowValue(IDataSource* source);
  // The bounds from the parent, then every size from the width (u = width / 30).
  virtual void UpdateMetrics();
  virtual void FillParent();
  // Where the picture button and the value label are made.
  virtual IFrameworkObject* GetPartsParent() = 0;
  // The same operations under the core's older names.
  void CreateChildren() { CreateParts(); }
  void FillParentBounds() { FillParent(); }
  IFrameworkObject* GetChildParent() { return GetPartsParent(); }

  // The value label, made on first asking.
  Label* GetValueLabel();

  bool liveUpdate = false;
  bool dragging = false;
  double minValue = 0.0;
  double maxValue = 2.0;
  double step = 1.0;
  double angularPos = 0.0;
  double angularWidth = 60.0;
  double startAngle = kHalfPi - kDefaultHalfWidth;
  double endAngle = kHalfPi + kDefaultHalfWidth;
  double knobDiameter = 0.0;
  double knobRadius = 0.0;
  double shadowFactor = 0.0;
  double shadowDiameter = 0.0;
  double shadowRadius = 0.0;
  double trackWidth = 0.0;
  double thinTrackWidth = 0.0;
  double imageFactor = 0.0;
  double imageSize = 0.0;
  double labelFactor = 0.0;
  double labelWidth = 0.0;
  double labelHeight = 0.0;
  float enabledOpacity = 1.0f;
  float disabledOpacity = 1.0f;
  std::wstring imagePath;
  Button* imageButton = nullptr;
  Label* valueLabel = nullptr;
  bool showLabel = false;

  static constexpr double kDegreesToRadians = 0.0174532925199433;

 private:
  static constexpr double kHalfPi = 1.5707963267948966;
  static constexpr double kDefaultHalfWidth = 0.5235987755982988;  // 30 degrees
};

}  // namespace Vantyr::Brisal::Framework
