#include "Framework/Controls/CurvedSlider.h"

#include <algorithm>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/ItemFactory.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr int32_t kIconic = 1;
constexpr int32_t kPlacementSizeToFit = 2;
// The texts the value label's formatter reads, handed on in this order.
constexpr const char* kLabelFormatAttributes[] = {"format", "min", "max", "step", "precision"};

}  // namespace

void CurvedSlider::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  showLabel = !caption.empty();
  if (read_attribute(attributes, "disabled-opacity", disabledOpacity))
    disabledOpacity = std::clamp(disabledOpacity, 0.0f, 1.0f);
  liveUpdate = attribute_value(attributes, "update") == "live";
  read_attribute(attributes, "min", minValue);
  read_attribute(attributes, "max", maxValue);
  read_attribute(attributes, "step", step);
  if (minValue == maxValue)
    report_bad_attribute("max", attribute_value(attributes, "max"), "a maximum other than the minimum",
                         "the slider cannot move");
  if (read_attribute(attributes, "angular-pos", angularPos)) angularPos = std::clamp(angularPos, -180.0, 180.0);
  if (read_attribute(attributes, "angular-width", angularWidth)) {
    angularWidth = std::clamp(angularWidth, 10.0, 180.0);
    const double w = angularWidth * kDegreesToRadians;
    startAngle = kHalfPi - w / 2;
    endAngle = kHalfPi + w / 2;
  }
  const std::string& image = attribute_value(attributes, "image");
  if (!image.empty()) imagePath = ui_image_path_narrow(image);
  if (showLabel) {
    AttributeMap label_attributes;
    for (const char* name : kLabelFormatAttributes) label_attributes[name] = attribute_value(attributes, name);
    if (Label* label = GetValueLabel()) label->ReadAttributes(label_attributes);
  }
  FillParent();
}

Label* CurvedSlider::GetValueLabel() {
  if (!valueLabel) valueLabel = dynamic_cast<Label*>(ItemFactory::Instance()->CreateObject("label", GetPartsParent()));
  return valueLabel;
}

void CurvedSlider::FillParent() {
  IFrameworkObject* owner = GetParent();
  if (!owner) return;
  ObjectRect client{};
  owner->GetClientBounds(client);
  x = client.x;
  y = client.y;
  width = client.width;
  height = client.height;
}

void CurvedSlider::UpdateMetrics() {
  FillParent();
  const double u = width == unset ? 0.0 : static_cast<double>(width) / 30.0;
  trackWidth = u;
  thinTrackWidth = 0.4 * u;
  knobDiameter = 2 * u;
  knobRadius = 0.5 * knobDiameter;
  shadowFactor = 1.4;
  shadowDiameter = shadowFactor * knobDiameter;
  shadowRadius = 0.5 * shadowDiameter;
  imageFactor = 1.5;
  imageSize = imageFactor * knobDiameter;
  labelFactor = 0.75;
  labelWidth = 2.25 * knobDiameter;
  labelHeight = 0.9375 * knobDiameter;
}

void CurvedSlider::CreateParts() {
  if (!imagePath.empty() && !imageButton) {
    ObjectRect r{};
    GetImageRect(r);
    imageButton = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", GetPartsParent()));
    if (imageButton) {
      imageButton->Configure(r, kIconic, nullptr);
      imageButton->drawBackground = false;
      imageButton->isInactive = true;
      imageButton->SetStyle(kStyleSizeToFit);
      imageButton->imageAlign = kPlacementSizeToFit;
    }
  }
  if (showLabel) {
    ObjectRect r{};
    GetLabelRect(r);
    if (Label* label = GetValueLabel()) label->CreateAt(caption, r);
  }
}

void CurvedSlider::ShowValue(IDataSource* source) {
  if (!showLabel || !valueLabel) return;
  valueLabel->SetCaption(valueLabel->Format(source, nullptr));
}

}  // namespace Vantyr::Brisal::Framework
