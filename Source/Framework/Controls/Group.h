// The "group": children laid out without margins and with gaps that code sets; a group given no
// width or height takes its children's natural size along its flow once it has loaded. It tells
// itself and its subtree "group-loaded" when it has loaded and on every relayout, where default
// buttons publish their choice. With "border" its binding draws an etched frame.
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Group : public Object {
 public:
  explicit Group(IFrameworkObject* parent) : Object(parent) {}

  void FinishLoad() override;
  void ReadAttributes(AttributeMap& attributes) override;
  void Relayout() override;
  int32_t GetHorizontalInset() override { return 0; }
  int32_t GetVerticalInset() override { return 0; }
  int32_t GetHorizontalSpacing() override { return horizontalSpacing; }
  int32_t GetVerticalSpacing() override { return verticalSpacing; }
  virtual void SetHorizontalSpacing(int32_t value) { horizontalSpacing = value; }
  virtual void SetVerticalSpacing(int32_t value) { verticalSpacing = value; }

  // The size of the children in flow along the flow, with the gaps between all children.
  ObjectSize NaturalSize();

  int32_t horizontalSpacing = 0;
  int32_t verticalSpacing = 0;
  bool border = false;
};

}  // namespace Vantyr::Brisal::Framework
