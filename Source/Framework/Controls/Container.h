// The "container": a windowless grouping element. Its children are laid out with its own margin
// ("indent") and gaps ("spacing"), 0 where none is given, and their windows land in the nearest
// windowed ancestor, offset by the container's own position.
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Container : public Object {
 public:
  explicit Container(IFrameworkObject* parent) : Object(parent) {}

  // "indent": "true" for the standard margin, else a screen length; "spacing": "default" for the
  // standard gap, else a screen length.
  void ReadAttributes(AttributeMap& attributes) override;
  // The parent's child origin plus the container's own position.
  void GetChildOrigin(int32_t& origin_x, int32_t& origin_y) override;
  int32_t GetHorizontalInset() override { return hasIndent ? indent : 0; }
  int32_t GetVerticalInset() override { return hasIndent ? indent : 0; }
  int32_t GetHorizontalSpacing() override { return hasSpacing ? spacing : 0; }
  int32_t GetVerticalSpacing() override { return hasSpacing ? spacing : 0; }

  // The standard margin and gap as fractions of the primary work area's width.
  virtual float GetDefaultIndentFraction() = 0;
  virtual float GetDefaultSpacingFraction() = 0;

  bool hasIndent = false;
  bool hasSpacing = false;
  int32_t indent = unset;
  int32_t spacing = unset;
};

}  // namespace Vantyr::Brisal::Framework
