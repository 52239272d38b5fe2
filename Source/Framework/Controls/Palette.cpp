/*
 * Shows or hides a panel by comparing the 16-bit value of its source with the command id read from
 * its attributes.
 */
#include "Framework/Controls/Palette.h"

#include "commands/control_names.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/PaletteObjectProxy.h"

namespace Vantyr::Brisal::Framework {

void Palette::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  read_attribute(attributes, "command-id", commandId);
  isChild = read_flag_attribute(attributes, "child");
}

void Palette::Bind() {
  // An id of -1 means the palette has no command; a name that yields control id -1 is skipped too,
  // leaving just the ordinary binding.
  if (commandId != -1 && !updateCategory.empty()) {
    const int32_t control_id = control_id_from_name(updateCategory.c_str());
    if (control_id != -1) {
      int32_t kind = kProxyShortValue;
      BindFunction(std::string(), control_id, &kind);
    }
  }
  Object::Bind();
}

void Palette::DataChanged(IDataSource* source) {
  auto* selector = dynamic_cast<DataSource<short>*>(source);
  if (!selector) return;
  if (selector->GetValue() == commandId)
    Show();
  else
    Hide();
}

}  // namespace Vantyr::Brisal::Framework
