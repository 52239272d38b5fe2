/*
 * Sizes the check box by whether it has a caption, and Toggle edits the bound boolean, doing
 * nothing when the source is not boolean.
 */
#include "Framework/Controls/CheckBox.h"

#include "Framework/PaletteObjectProxy.h"

namespace Vantyr::Brisal::Framework {

CheckBox::CheckBox(IFrameworkObject* parent) : Object(parent) {
  // Only the vertical bits set by Object survive; the horizontal and fit bits are replaced.
  const uint32_t vertical = static_cast<uint32_t>(textAlignment) & kAlignVerticalMask;
  textAlignment = static_cast<TextAlignment>(vertical | kAlignLeft | kAlignFit);
}

int32_t CheckBox::GetValueKind() { return kProxyBoolValue; }

int32_t CheckBox::GetNormalWidth() { return caption.empty() ? kBoxSide : kWidthWithCaption; }

int32_t CheckBox::GetSmallWidth() { return caption.empty() ? kBoxSide : kSmallWidthWithCaption; }

void CheckBox::Toggle() {
  auto* source = dynamic_cast<DataSource<bool>*>(GetSource());
  if (!source) return;
  source->MutableValue() = !source->GetValue();
  source->NotifyListeners();
}

}  // namespace Vantyr::Brisal::Framework
