#include "Framework/Controls/Divider.h"

#include "Framework/Controls/AttributeReading.h"

namespace Vantyr::Brisal::Framework {

void Divider::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  orientation = attribute_value(attributes, "orientation") == "horizontal" ? kHorizontal : kVertical;
  read_attribute(attributes, "length", orientation == kHorizontal ? width : height);
}

}  // namespace Vantyr::Brisal::Framework
