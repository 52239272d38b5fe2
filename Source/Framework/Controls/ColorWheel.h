// The colour wheel: a hue ring around a saturation and lightness triangle. Pressing or dragging on
// the ring picks the hue, in the triangle the saturation and lightness; the colour is one packed
// HLS value (hue << 24 | saturation << 16 | lightness << 8) in the bound DataSource<unsigned long>.
// The core owns the geometry, the point-colour mapping both ways and the pixels of the ring and the
// triangle, which its binding keeps as images.
#pragma once

#include <cmath>

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

struct WheelPoint {
  float x = 0;
  float y = 0;
};

class ColorWheel : public Object {
 public:
  static constexpr int32_t kDefaultSize = 100;
  static constexpr float kDisabledOpacity = 0.375f;

  explicit ColorWheel(IFrameworkObject* parent) : Object(parent) {}

  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetNormalWidth() override { return kDefaultSize; }
  int32_t GetNormalHeight() override { return kDefaultSize; }
  void MouseEntered() override;
  void MouseLeft() override;
  void OnEnabledSourceChanged(IDataSource* source) override;
  void DataChanged(IDataSource* source) override;

  virtual void SetRingPixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                            bool enabled) = 0;
  virtual void SetTrianglePixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                                bool enabled) = 0;

  // The triangle of a wheel of that side and ring thickness.
  void SetWheelSize(int32_t size, double ring_thickness);
  // A press on the ring or in the triangle starts a pick and stores its colour.
  bool Press(int32_t px, int32_t py);
  bool Drag(int32_t px, int32_t py);
  bool EndTracking();
  void RenderRing(int32_t size, double ring_thickness, double alpha_width, bool enabled);
  void RenderTriangle(int32_t size, double ring_thickness, double alpha_width, bool enabled);
  // Moves a point outside the triangle onto it.
  void ClampToTriangle(float& px, float& py, const WheelPoint& a, const WheelPoint& b, const WheelPoint& c);

  // The hue of a point around the ring's centre; whether a point lies in the triangle; the
  // saturation and lightness of a triangle point.
  uint32_t HueAt(double px, double py) const;
  bool InTriangle(float px, float py) const;
  void SaturationLightnessAt(double px, double py, uint32_t& saturation, uint32_t& lightness) const;
  // Where the markers of a colour stand: the hue's screen angle and the triangle point.
  double HueAngle(uint32_t hls) const;
  WheelPoint TrianglePointOf(uint32_t hls);
  // The bound source's value (0 without one).
  uint32_t SourceColor();

  int32_t wheelSize = kDefaultSize;
  int32_t renderedHue = -1;
  double thickness = 20;
  double alphaWidth = 2;
  double outerRadius = 0;
  double innerRadius = 0;
  double outerRadiusSquared = 0;
  double innerRadiusSquared = 0;
  double angleWidth = 15;
  double crosshairRadius = 2;
  double penWidth = 1.51;
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t penRed = 0;
  int32_t penGreen = 0;
  int32_t penBlue = 0;
  uint32_t color = 0;
  bool tracking = false;
  bool draggingHue = false;
  bool draggingTriangle = false;
  bool enabledState = false;
  uint32_t backgroundColor = 0;
  WheelPoint triangle[3];
  double triangleRadius = 0;
  double centre = 0;
  double halfHeight = 0;
  double leftInset = 0;
  double triangleAngle = M_PI / 6;
  double cosAngle = std::cos(M_PI / 6);
  double sinAngle = std::sin(M_PI / 6);
  double tanAngle = std::tan(M_PI / 6);
  float disabledOpacity = kDisabledOpacity;
  float enabledOpacity = 1.0f;

 private:
  void Store(uint32_t value);
  void RingGeometry(int32_t size, double ring_thickness);
};

}  // namespace Vantyr::Brisal::Framework
