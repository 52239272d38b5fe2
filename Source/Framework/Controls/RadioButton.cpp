/*
 * Makes radio buttons exclusive through one shared wide-string source: Select writes this button's
 * value there and notifies the listeners, and DataChanged compares the source with the button's
 * own value to set or clear its mark.
 */
#include "Framework/Controls/RadioButton.h"

#include "Framework/Controls/AttributeReading.h"

namespace Vantyr::Brisal::Framework {

void RadioButton::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  value = attribute_text(attributes, "command-id");
}

bool RadioButton::Select() {
  auto* source = dynamic_cast<DataSource<std::wstring>*>(GetSource());
  if (!source || source->GetValue() == value) return false;
  source->MutableValue() = value;
  source->NotifyListeners();
  return true;
}

void RadioButton::DataChanged(IDataSource* source) {
  if (auto* text = dynamic_cast<DataSource<std::wstring>*>(source)) SetChecked(text->GetValue() == value);
}

}  // namespace Vantyr::Brisal::Framework
