/*
 * Lets a boolean source drive the drawer: its value picks Open or Close, then the tooltip is
 * rewritten and the descendants are notified. Other notifications pass through to the base
 * handling, with extra work once the application has loaded.
 */
#include "Framework/Windows/Drawer.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/DrawerSources.h"
#include "Framework/SharedNames.h"
#include "Framework/StringTable.h"

namespace Vantyr::Brisal::Framework {

void Drawer::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  isOpen = attribute_value(attributes, "state") == "open";
  read_attribute(attributes, "animation-time", animationTime);
  // The layout default goes in first, replacing the member's initial 50, so that it stands when
  // the attribute is absent.
  closedWidth = kLayoutClosedWidth;
  read_attribute(attributes, "closed-width", closedWidth);
}

void Drawer::DataChanged(IDataSource* source) {
  auto* flag = dynamic_cast<DataSource<bool>*>(source);
  if (!flag) return;
  const char* state = nullptr;
  if (flag->GetValue()) {
    Open();
    state = "open";
  } else {
    Close();
    state = "close";
  }
  // Has to follow Open or Close, because the text is chosen from the isOpen flag that they set.
  UpdateToggleTooltip();
  HandleNotification(kDrawerToggle, NotificationData{{kDrawerToggle, state}});
}

void Drawer::HandleNotification(const std::string& name, const NotificationData& data) {
  if (name == kApplicationLoaded) {
    if (GetShowOnLoad()) Show();
    UpdateToggleTooltip();
  }
  Object::HandleNotification(name, data);
}

void Drawer::UpdateToggleTooltip() {
  const wchar_t* key = isOpen ? L"Close Brush Drawer" : L"Open Brush Drawer";
  drawer_open_close_button_tooltip_source().SetValue(StringTable::Instance()->Lookup(L"Toolbox Tooltips", key));
}

}  // namespace Vantyr::Brisal::Framework
