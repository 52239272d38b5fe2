/*
 * Each operation picks its arithmetic at compile time from T: bool, floating point or integer. The
 * operand is downcast to the receiver's own type without a check, so both sides must hold the same
 * T. The explicit instantiations at the end define the five types that the header declares extern;
 * a sixth would compile against the header and then fail to link.
 */
#include "RarozOda/parameters/EnumeratorValue.h"

#include <type_traits>

namespace {

template <typename T>
const T& other_value(const EnumeratorValue& other) {
  return static_cast<const EnumeratorCValue<T>&>(other).value;
}

// The brush record keeps its "long" fields in 32 bits; arithmetic wraps there too.
template <typename T>
using Stored = std::conditional_t<std::is_same_v<T, long int>, int32_t, T>;

template <typename T>
T rounded_scale(T v, float factor) {
  // 3 * 0.5 gives 1.5 and then 2, while -3 * 0.5 gives -1.5 and then -1. The int64_t step lets a
  // product beyond T's range be cut to its width.
  const float product = static_cast<float>(v) * factor;
  return static_cast<T>(static_cast<Stored<T>>(static_cast<int64_t>(static_cast<double>(product) + 0.5)));
}

}  // namespace

template <typename T>
void EnumeratorCValue<T>::Add(const EnumeratorValue& other) {
  if constexpr (std::is_same_v<T, bool>) {
    value = (value + other_value<T>(other)) != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    value += other_value<T>(other);
  } else {
    // Adding as unsigned avoids signed overflow: short 32767 + 1 becomes 32768, stored as -32768.
    value = static_cast<T>(static_cast<Stored<T>>(static_cast<uint32_t>(value) + static_cast<uint32_t>(other_value<T>(other))));
  }
}

template <typename T>
void EnumeratorCValue<T>::Subtract(const EnumeratorValue& other) {
  if constexpr (std::is_same_v<T, bool>) {
    value = value != other_value<T>(other);
  } else if constexpr (std::is_floating_point_v<T>) {
    value -= other_value<T>(other);
  } else {
    value = static_cast<T>(static_cast<Stored<T>>(static_cast<uint32_t>(value) - static_cast<uint32_t>(other_value<T>(other))));
  }
}

template <typename T>
void EnumeratorCValue<T>::Scale(float factor) {
  if constexpr (std::is_same_v<T, bool>) {
    value = static_cast<int64_t>(static_cast<float>(value) * factor + 0.5f) != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    value *= factor;
  } else {
    value = rounded_scale(value, factor);
  }
}

template <typename T>
bool EnumeratorCValue<T>::IsLess(const EnumeratorValue& other) const {
  if constexpr (std::is_floating_point_v<T>) return other_value<T>(other) > value;
  else return value < other_value<T>(other);
}

template class EnumeratorCValue<unsigned char>;
template class EnumeratorCValue<short int>;
template class EnumeratorCValue<bool>;
template class EnumeratorCValue<long int>;
template class EnumeratorCValue<float>;
