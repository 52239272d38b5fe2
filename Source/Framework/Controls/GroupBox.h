// The "groupbox": a framed panel its binding paints, holding child elements laid out as every
// element's are. 32 by 32 when the layout gives no size.
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class GroupBox : public Object {
 public:
  static constexpr int32_t kDefaultSide = 32;

  explicit GroupBox(IFrameworkObject* parent) : Object(parent) {}

  int32_t GetDefaultWidth() override { return kDefaultSide; }
  int32_t GetDefaultHeight() override { return kDefaultSide; }
  // For code that builds a group box: the position, a size above 0 and a caption where given, then
  // Bind.
  virtual void SetBoundsAndCaption(const ElementRect& bounds, const std::wstring* text, bool flag);

  bool flag = false;
};

}  // namespace Vantyr::Brisal::Framework
