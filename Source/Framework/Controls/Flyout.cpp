#include "Framework/Controls/Flyout.h"

#include <algorithm>

#include "commands/control_names.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/ItemFactory.h"
#include "Framework/PaletteObjectProxy.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

void Flyout::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  read_attribute(attributes, "flyout-width", flyoutWidth);
  read_attribute(attributes, "flyout-height", flyoutHeight);
  read_attribute(attributes, "hold-time", holdTime);
  read_attribute(attributes, "default", defaultIndex);
  if (flow == kFlowNone) flow = kFlowLeftToRight;
}

void Flyout::Bind() {
  if (!visibleButton && GetParent())
    visibleButton = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", GetParent()));
  if (visibleButton) {
    visibleButton->SetStyle(kStyleToolbox);
    visibleButton->Configure(ObjectRect{unset, unset, unset, unset}, 1, nullptr);
    visibleButton->holdEvent.AddResponder(this);
    visibleButton->SetOverlayImageFile(kOverlayFile);
    visibleButton->holdTime = holdTime;
  }
  if (!updateCategory.empty()) {
    const int32_t control_id = control_id_from_name(updateCategory.c_str());
    if (control_id != -1) {
      int32_t kind = kProxyShortValue;
      BindFunction(std::string(), control_id, &kind);
    }
  }
  Object::Bind();
}

void Flyout::FinishLoad() {
  if (visibleButton && !children.empty()) {
    const size_t index = static_cast<size_t>(std::max<int16_t>(defaultIndex, 0));
    if (index < children.size())
      if (auto* member = dynamic_cast<Button*>(children[index])) member->CopyTo(visibleButton);
  }
  if (flyoutWidth == 0 || flyoutHeight == 0) {
    for (IFrameworkObject* child : children) {
      ObjectRect bounds;
      child->GetBounds(bounds);
      if (bounds.height != unset) flyoutHeight = std::max(flyoutHeight, bounds.height);
      if (bounds.width != unset) flyoutWidth += bounds.width + GetHorizontalSpacing();
    }
    flyoutWidth += 2 * GetHorizontalSpacing();
    flyoutHeight += 2 * GetVerticalInset();
  }
  LayoutChildren();
}

void Flyout::Toggle() {
  if (IsShown()) {
    Hide();
    return;
  }
  SetBounds(x, y, width, height);
  Show();
}

void Flyout::DataChanged(IDataSource* source) {
  auto* number = dynamic_cast<DataSource<short>*>(source);
  auto* text = dynamic_cast<DataSource<TQZStringUTF8>*>(source);
  if (!number && !text) return;
  for (IFrameworkObject* child : children) {
    auto* member = dynamic_cast<Button*>(child);
    if (!member) continue;
    const bool matches = number ? member->commandId == number->GetValue()
                                : TQZStringUTF8(member->commandName) == text->GetValue();
    if (!matches) continue;
    if (visibleButton) {
      member->CopyTo(visibleButton);
      visibleButton->Invalidate();
    }
    break;
  }
  Hide();
}

}  // namespace Vantyr::Brisal::Framework
