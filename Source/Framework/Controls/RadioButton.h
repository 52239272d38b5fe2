// One choice of a group of exclusive choices. The group is the wide-string source its radio
// buttons share: each button holds its own value ("command-id"), shows itself checked exactly while
// the source holds that value, and writes it into the source when clicked.
#pragma once

#include <string>

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class RadioButton : public Object {
 public:
  static constexpr int32_t kWidthWithCaption = 150;
  static constexpr int32_t kSmallWidthWithCaption = 80;
  static constexpr int32_t kMarkSide = 20;

  explicit RadioButton(IFrameworkObject* parent) : Object(parent) {}

  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetNormalWidth() override { return caption.empty() ? kMarkSide : kWidthWithCaption; }
  int32_t GetSmallWidth() override { return caption.empty() ? kMarkSide : kSmallWidthWithCaption; }
  int32_t GetNormalHeight() override { return kMarkSide; }

  virtual void SetChecked(bool checked) = 0;
  virtual bool IsChecked() = 0;
  // The click: the button's value into its source, unless the source holds it already.
  virtual bool Select();
  // Checked exactly when a wide-string source holds the button's value (told on every change).
  void DataChanged(IDataSource* source) override;

  std::wstring value;
};

}  // namespace Vantyr::Brisal::Framework
