// The check box: a box with a mark and a caption beside it that shows and edits one boolean. The
// value lives in the bound DataSource<bool> (a named source or a palette object proxy's); the
// mark always shows it and a click writes its opposite, so every control on the source follows.
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class CheckBox : public Object {
 public:
  static constexpr int32_t kWidthWithCaption = 150;
  static constexpr int32_t kSmallWidthWithCaption = 80;
  static constexpr int32_t kBoxSide = 20;

  // Left-aligned text that fits.
  explicit CheckBox(IFrameworkObject* parent);

  int32_t GetValueKind() override;
  int32_t GetNormalWidth() override;
  int32_t GetSmallWidth() override;
  int32_t GetNormalHeight() override { return kBoxSide; }
  // The mark belongs to the platform binding, which shows the source's value.
  void DataChanged(IDataSource*) override {}

  // The click's write: the opposite of a boolean source's value, told to every listener.
  void Toggle();
};

}  // namespace Vantyr::Brisal::Framework
