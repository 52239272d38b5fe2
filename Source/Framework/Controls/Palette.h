// The classic palette: a panel of elements that shows itself exactly while its 16-bit selector
// equals its command id, so palettes sharing one selector are pages of which one shows. The
// selector is a data source or the program's palette control named by "update-category".
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Palette : public Object {
 public:
  explicit Palette(IFrameworkObject* parent) : Object(parent) {}

  void ReadAttributes(AttributeMap& attributes) override;
  // Ties the palette to its palette control first (when it has a command id), then as every
  // element binds.
  void Bind() override;
  void OnPaddingChanged(IDataSource*) override { Relayout(); }
  // Shown while a 16-bit source holds the command id, hidden otherwise, on every notification.
  void DataChanged(IDataSource* source) override;

  int16_t commandId = -1;
  bool isChild = false;
};

}  // namespace Vantyr::Brisal::Framework
