// Numbers in layout attributes, read the way a narrow stream reads them: leading blanks skipped,
// an optional sign, reading stops at the first character that cannot continue the number.
#pragma once

#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

namespace Vantyr::Brisal::Framework {

// False (field kept) when no number can be read or it does not fit the field.
template <typename Field>
bool stream_number(const std::string& text, Field& field) {
  std::istringstream stream(text);
  if constexpr (std::is_floating_point_v<Field>) {
    Field value{};
    if (!(stream >> value)) return false;
    field = value;
  } else {
    long long value = 0;
    if (!(stream >> value)) return false;
    if (value < std::numeric_limits<Field>::min() || value > std::numeric_limits<Field>::max()) return false;
    field = static_cast<Field>(value);
  }
  return true;
}

}  // namespace Vantyr::Brisal::Framework
