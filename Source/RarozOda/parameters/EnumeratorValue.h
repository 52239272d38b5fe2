// Typed values of brush parameters, so that the randomizer and the interpolator can measure and
// combine any numeric or switch parameter the same way whatever its storage type. Values of two
// different types are never combined: callers always pair values read from one table row.
#pragma once

#include <cstdint>

class EnumeratorValue {
 public:
  virtual ~EnumeratorValue() = default;
  // A new heap copy, owned by the caller.
  virtual EnumeratorValue* Clone() const = 0;
  virtual void Add(const EnumeratorValue& other) = 0;
  virtual void Subtract(const EnumeratorValue& other) = 0;
  virtual void Scale(float factor) = 0;
  virtual bool IsLess(const EnumeratorValue& other) const = 0;
};

// Integer types wrap to their width; scaling rounds half up (the product in single precision,
// the half added in double precision, truncated toward zero). A switch adds as "or", subtracts
// as "exclusive or" and scales as a 0-or-1 integer.
template <typename T>
class EnumeratorCValue final : public EnumeratorValue {
 public:
  explicit EnumeratorCValue(T v) : value(v) {}
  EnumeratorValue* Clone() const override { return new EnumeratorCValue<T>(value); }
  void Add(const EnumeratorValue& other) override;
  void Subtract(const EnumeratorValue& other) override;
  void Scale(float factor) override;
  bool IsLess(const EnumeratorValue& other) const override;

  T value;
};

extern template class EnumeratorCValue<unsigned char>;
extern template class EnumeratorCValue<short int>;
extern template class EnumeratorCValue<bool>;
extern template class EnumeratorCValue<long int>;
extern template class EnumeratorCValue<float>;
