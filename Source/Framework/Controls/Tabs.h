// The "tabs" element's platform-independent half: a row of tabs of which one is selected, kept
// in step with the 16-bit source bound through "data-source". The platform half makes the tabs.
#pragma once

#include <cstdint>

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Tabs : public Object {
 public:
  explicit Tabs(IFrameworkObject* parent) : Object(parent) {}
  ~Tabs() override = default;

  // Selects the tab of a 16-bit source's value, unchecked; other sources are ignored.
  void DataChanged(IDataSource* source) override;
  // The layout refresh, then once more from the position it gave (the size stays).
  void Relayout() override;
  // Makes the tab of that index the selected one in the platform's control.
  virtual void SelectTab(int16_t index) = 0;
};

}  // namespace Vantyr::Brisal::Framework
