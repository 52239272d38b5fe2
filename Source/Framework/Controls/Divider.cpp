#include "Framework/Controls/Divider.h"

#include "Framework/Controls/AttributeReading.h"

namespace Vantyr::Brisal::Framework {

void Divider::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  orientation = read_word_attribute(attributes, "orientation", {"horizontal", "vertical"}, "it is vertical") == 0
                    ? kHorizontal
                    : kVertical;
  read_attribute(attributes, "length", orientation == kHorizontal ? width : height);
}

}  // namespace Vantyr::Brisal::Framework
