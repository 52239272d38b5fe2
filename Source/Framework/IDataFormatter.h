// A formatter of data-source values. Sources of formatters hold them by pointer without owning
// them; the formatters themselves and their elements come with the dialogs that use them.
#pragma once

namespace Vantyr::Brisal::Framework {

class IDataFormatter {
 public:
  virtual ~IDataFormatter() = default;
};

}  // namespace Vantyr::Brisal::Framework
