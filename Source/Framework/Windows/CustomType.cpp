#include "Framework/Windows/CustomType.h"

#include "app/graphics/cursor_position.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/LayoutLength.h"
#include "Framework/Win/InterfaceTimers.h"
#include "Framework/Windows/CustomWindow.h"
#include "QZLongPoint.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The number right after the first occurrence of the key; the field stays without one.
void read_keyed_number(const std::string& value, const char* key, float& field) {
  const size_t at = value.find(key);
  if (at != std::string::npos) read_float(value.substr(at + std::char_traits<char>::length(key)), field);
}

// The length from after the first occurrence of the key to the next ';' or the end.
void read_keyed_length(const std::string& value, const char* key, int32_t& field) {
  const size_t at = value.find(key);
  if (at == std::string::npos) return;
  const size_t begin = at + std::char_traits<char>::length(key);
  const size_t end = value.find(';', begin);
  field = parse_layout_length(value.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

}  // namespace

int32_t CustomType::ClampToLimits(int32_t value) const {
  if (minimumLimit != unset && value < minimumLimit) value = minimumLimit;
  if (maximumLimit != unset && value > maximumLimit) value = maximumLimit;
  return value;
}

bool CustomType::ContentRectChanged(bool force, ObjectRect& remembered) {
  ObjectRect current;
  window->GetContentRect(current);
  bool changed = true;
  if (!force) {
    if (window->resizeCount > 0)
      changed = false;
    else
      changed = current.x != remembered.x || current.y != remembered.y || current.width != remembered.width ||
                current.height != remembered.height;
  }
  remembered = current;
  return changed;
}

float CustomType::BorderWidthFromScreen() {
  const ShortRect area = primary_work_area();
  return static_cast<float>(truncate_to_int((area.bottom - area.top) * static_cast<double>(0.005f)));
}

void CustomType::CalculateSizes() {
  const ShortRect area = primary_work_area();
  const double h = area.bottom - area.top;
  struct Pair {
    ObjectSize* size;
    float scale;
  } pairs[] = {{&defaultSize, defaultScale}, {&maximumSize, maximumScale}, {&minimumSize, minimumScale}};
  for (Pair& pair : pairs) {
    const int32_t side = ClampToLimits(truncate_to_int(h * pair.scale));
    *pair.size = ObjectSize{side, side};
  }
}

void CustomType::ReadAttributes(AttributeMap& attributes) {
  const std::string scale = attributes["scale"];
  read_keyed_number(scale, "default:", defaultScale);
  read_keyed_number(scale, "maximum:", maximumScale);
  read_keyed_number(scale, "minimum:", minimumScale);
  const std::string limit = attributes["limit"];
  if (!limit.empty()) {
    read_keyed_length(limit, "maximum:", maximumLimit);
    read_keyed_length(limit, "minimum:", minimumLimit);
  }
}

CustomTypeWithAnimation::CustomTypeWithAnimation(CustomWindow* owner)
    : CustomType(owner),
      fade(this, kAnimateFinishOnInterfaceThread, &CustomTypeWithAnimation::StepAlpha,
           &CustomTypeWithAnimation::FinishAlpha) {}

CustomTypeWithAnimation::~CustomTypeWithAnimation() { fade.Stop(); }

void CustomTypeWithAnimation::Appear() {
  active = false;
  float target = minimumAlpha;
  if (!IsPinned()) {
    int32_t px = 0;
    int32_t py = 0;
    get_cursor_position(px, py);
    ObjectRect bounds;
    window->GetBounds(bounds);
    window->SetPosition(px - bounds.width / 2, py - bounds.height / 2);
    active = true;
    target = maximumAlpha;
  }
  fade.Start(0.0f, target, strokeMode ? strokeShowDuration : showDuration);
}

void CustomTypeWithAnimation::Disappear() {
  fade.Start(window->GetAlpha(), 0.0f, strokeMode ? strokeHideDuration : hideDuration);
}

bool CustomTypeWithAnimation::Activate() {
  active = true;
  fade.Start(window->GetAlpha(), maximumAlpha, activateDuration);
  return true;
}

bool CustomTypeWithAnimation::Deactivate() {
  active = false;
  fade.Start(window->GetAlpha(), minimumAlpha, deactivateDuration);
  return true;
}

void CustomTypeWithAnimation::SetMinimumAlpha(float value) {
  minimumAlpha = value;
  fade.Start(window->GetAlpha(), value, activateDuration);
}

bool CustomTypeWithAnimation::StepAlpha(float value) {
  if (MouseOverTracker::Instance()->IsPressedOverAny()) return false;
  window->SetAlpha(value, true);
  return true;
}

void CustomTypeWithAnimation::FinishAlpha(float value) {
  window->SetAlpha(value, true);
  if (value < 0.001f && value > -0.001f) window->HideNativeWindows();
}

void CustomTypeWithAnimation::ReadAttributes(AttributeMap& attributes) {
  CustomType::ReadAttributes(attributes);
  struct FloatAttribute {
    const char* name;
    float* field;
  } floats[] = {{"maximum-alpha", &maximumAlpha},
                {"minimum-alpha", &minimumAlpha}};
  for (FloatAttribute& a : floats) {
    const std::string value = attributes[a.name];
    if (!value.empty()) read_float(value, *a.field);
  }
  const std::string delay = attributes["activate-delay"];
  if (!delay.empty()) read_i32(delay, activateDelay);
  FloatAttribute durations[] = {{"animation-duration-show", &showDuration},
                                {"animation-duration-hide", &hideDuration},
                                {"animation-duration-brushover-hide", &strokeHideDuration},
                                {"animation-duration-brushup-show", &strokeShowDuration},
                                {"animation-duration-activate", &activateDuration},
                                {"animation-duration-deactivate", &deactivateDuration}};
  for (FloatAttribute& a : durations) {
    const std::string value = attributes[a.name];
    if (!value.empty()) read_float(value, *a.field);
  }
  window->SetAlpha(minimumAlpha, false);
}

}  // namespace Vantyr::Brisal::Framework
