// The "divider": a thin horizontal or vertical rule between groups of controls. The "length"
// attribute sets its width (horizontal) or height (vertical).
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Divider : public Object {
 public:
  static constexpr int32_t kHorizontal = 0;
  static constexpr int32_t kVertical = 1;

  explicit Divider(IFrameworkObject* parent) : Object(parent) {}

  // Anything but exactly "horizontal" is vertical.
  void ReadAttributes(AttributeMap& attributes) override;

  int32_t orientation = kHorizontal;
};

}  // namespace Vantyr::Brisal::Framework
