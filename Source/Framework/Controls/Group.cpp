#include "Framework/Controls/Group.h"

#include <algorithm>

#include "Framework/Controls/AttributeReading.h"

namespace Vantyr::Brisal::Framework {

void Group::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  border = read_flag_attribute(attributes, "border");
}

ObjectSize Group::NaturalSize() {
  const int16_t kind = GetFlow();
  const bool across = kind == kFlowLeftToRight || kind == kFlowRightToLeft;
  const bool down = kind == kFlowTopToBottom;
  if (!across && !down) return ObjectSize{0, 0};
  // A child not yet sized adds nothing: its unset value would wreck the sums.
  auto length = [](int32_t value) { return value == unset ? 0 : value; };
  int64_t along = 0;
  int32_t widest = 0;
  for (IFrameworkObject* child : children) {
    if (!child->IsInLayout()) continue;
    ObjectRect bounds;
    child->GetBounds(bounds);
    along += across ? length(bounds.width) : length(bounds.height);
    widest = std::max(widest, across ? length(bounds.height) : length(bounds.width));
  }
  const int64_t gaps = children.empty() ? 0 : static_cast<int64_t>(children.size()) - 1;
  along += gaps * (across ? horizontalSpacing : verticalSpacing);
  const auto total = static_cast<int32_t>(std::clamp<int64_t>(along, 0, INT32_MAX));
  return across ? ObjectSize{total, widest} : ObjectSize{widest, total};
}

void Group::FinishLoad() {
  if (width == unset || height == unset) {
    const ObjectSize natural = NaturalSize();
    SetBounds(x, y, natural.width, natural.height);
  }
  Notify(kGroupLoaded);
  Object::FinishLoad();
}

void Group::Relayout() {
  Object::Relayout();
  Notify(kGroupLoaded);
}

}  // namespace Vantyr::Brisal::Framework
