// The text forms of data-source values. Every value type has one conversion policy that turns a
// value into wide text and back; the preferences file, the presets files and every ToText and
// FromText of a data source use exactly these forms, so each reads back what it writes.
//
// Numbers are 32-bit whatever the width of the C++ type ("%d" of the 32 bits; unsigned values
// as the signed decimal of the same bits), bool is "1" or "0", a list is "<N>text" per item with
// N in UTF-16 code units. Text that holds no value of the type raises BadConversion.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Framework/IDataFormatter.h"
#include "Framework/TextAlignment.h"
#include "palettes/NativePicture.h"
#include "palettes/NativePicturePromise.h"
#include "QZDynamicString.h"
#include "QZStringUTF8.h"
#include "win32_strings.h"

namespace VyrPref::Detail {

// Text that is not a value of the wanted type, or a document path that selects no node. No base
// class on purpose: a handler for standard exceptions must never swallow it.
class BadConversion {};

class TypedValue;

// Describes one value type to the holders of such values.
class ITypeInfo {
 public:
  virtual ~ITypeInfo() = default;
  // Assigns the source holder's value to the destination holder's value.
  virtual void CopyValue(TypedValue& destination, const TypedValue& source) const = 0;
  // Ends the life of the value a holder keeps (its storage stays).
  virtual void DestroyValue(TypedValue& holder) const = 0;
  virtual size_t Size() const = 0;
  virtual bool IsType(const std::type_info& type) const = 0;
  virtual ITypeInfo* Clone() const = 0;
  // The same two operations on bare storage: copy-construct a value into destination storage,
  // destroy the value in storage.
  virtual void CopyConstruct(void* destination, const void* source) const = 0;
  virtual void Destroy(void* storage) const = 0;
};

template <typename T>
class TypeInfo final : public ITypeInfo {
 public:
  void CopyValue(TypedValue& destination, const TypedValue& source) const override;
  void DestroyValue(TypedValue& holder) const override;
  size_t Size() const override { return sizeof(T); }
  bool IsType(const std::type_info& type) const override { return type == typeid(T); }
  ITypeInfo* Clone() const override { return new TypeInfo<T>; }
  void CopyConstruct(void* destination, const void* source) const override {
    new (destination) T(*static_cast<const T*>(source));
  }
  void Destroy(void* storage) const override { static_cast<T*>(storage)->~T(); }
};

// One value of a type fixed when the holder is made, kept in storage of exactly the type's size.
// Holders live within one conversion; they move but never copy (a byte copy of a string would
// be two owners of one buffer).
class TypedValue {
 public:
  template <typename T>
  requires(!std::is_same_v<T, TypedValue>) explicit TypedValue(const T& value)
      : storage_(sizeof(T)) {
    auto type = std::make_unique<TypeInfo<T>>();
    if (type->IsType(typeid(T))) type->CopyConstruct(storage_.data(), &value);
    type_ = type.release();
  }
  TypedValue(TypedValue&& other) noexcept
      : storage_(std::move(other.storage_)), type_(other.type_) {
    other.type_ = nullptr;
  }
  TypedValue& operator=(TypedValue&&) = delete;
  TypedValue(const TypedValue&) = delete;
  TypedValue& operator=(const TypedValue&) = delete;
  ~TypedValue() {
    if (!type_) return;
    type_->DestroyValue(*this);
    delete type_;
  }

  // The value as the type it was made for; any other type is a caller's error.
  template <typename T>
  const T& As() const {
    if (!type_ || !type_->IsType(typeid(T))) throw std::bad_cast();
    return *reinterpret_cast<const T*>(storage_.data());
  }
  const ITypeInfo& Type() const { return *type_; }
  void* Storage() { return storage_.data(); }
  const void* Storage() const { return storage_.data(); }

 private:
  std::vector<unsigned char> storage_;
  ITypeInfo* type_ = nullptr;
};

using AnyValue = TypedValue;

template <typename T>
void TypeInfo<T>::CopyValue(TypedValue& destination, const TypedValue& source) const {
  *static_cast<T*>(destination.Storage()) = *static_cast<const T*>(source.Storage());
}

template <typename T>
void TypeInfo<T>::DestroyValue(TypedValue& holder) const {
  Destroy(holder.Storage());
}

class IConversionPolicy {
 public:
  virtual ~IConversionPolicy() = default;
  // Never raises BadConversion.
  virtual std::wstring ToText(const TypedValue& value) const = 0;
  virtual TypedValue FromText(const std::wstring& text) const = 0;
  // A new policy of the same class, the caller's; null for the types without a text form.
  virtual IConversionPolicy* Clone() const = 0;
};

// One or more ASCII digits with at most one leading '+' or '-'; nothing else.
bool is_integer_text(const std::wstring& text);

// The policy of each value type; specialised below for every type that has one.
template <typename T>
class ConversionPolicy;

// Numbers: decimal text of 32 bits. Signed types accept [-2^31, 2^31 - 1] (short also
// [-32768, 32767]); unsigned types accept a magnitude up to 4294967295, '-' negating modulo 2^32.
template <typename T>
class IntegerConversionPolicy : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override;
  TypedValue FromText(const std::wstring& text) const override;
  IConversionPolicy* Clone() const override { return new ConversionPolicy<T>; }
};

extern template class IntegerConversionPolicy<short>;
extern template class IntegerConversionPolicy<int>;
extern template class IntegerConversionPolicy<long>;
extern template class IntegerConversionPolicy<unsigned int>;
extern template class IntegerConversionPolicy<unsigned long>;

template <>
class ConversionPolicy<short> final : public IntegerConversionPolicy<short> {};
template <>
class ConversionPolicy<int> final : public IntegerConversionPolicy<int> {};
template <>
class ConversionPolicy<long> final : public IntegerConversionPolicy<long> {};
template <>
class ConversionPolicy<unsigned int> final : public IntegerConversionPolicy<unsigned int> {};
template <>
class ConversionPolicy<unsigned long> final : public IntegerConversionPolicy<unsigned long> {};

// Exactly "1" or "0".
template <>
class ConversionPolicy<bool> final : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override;
  TypedValue FromText(const std::wstring& text) const override;
  IConversionPolicy* Clone() const override { return new ConversionPolicy<bool>; }
};

// The text itself, untouched; every text (the empty one too) is a value.
template <>
class ConversionPolicy<std::wstring> final : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override { return value.As<std::wstring>(); }
  TypedValue FromText(const std::wstring& text) const override { return TypedValue(text); }
  IConversionPolicy* Clone() const override { return new ConversionPolicy<std::wstring>; }
};

// The core library's string classes convert through the class itself and never fail.
template <typename T>
class ConversionPolicyString : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override {
    return static_cast<std::wstring>(value.As<T>());
  }
  TypedValue FromText(const std::wstring& text) const override { return TypedValue(T(text)); }
  IConversionPolicy* Clone() const override { return new ConversionPolicyString<T>; }
};

template <>
class ConversionPolicy<TQZStringUTF8> final : public ConversionPolicyString<TQZStringUTF8> {};
template <>
class ConversionPolicy<TQZDynamicString> final : public ConversionPolicyString<TQZDynamicString> {};

// Keyword lists: "left;" "right;" "h-center;" "truncate;" "ellipsis;" "wrap;" "top;" "bottom;"
// "v-center" (no ';') and "fit;" last; read back group by group by the first keyword found
// anywhere in the text. Never fails.
template <>
class ConversionPolicy<Vantyr::Brisal::Framework::TextAlignment> final : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override;
  TypedValue FromText(const std::wstring& text) const override;
  IConversionPolicy* Clone() const override {
    return new ConversionPolicy<Vantyr::Brisal::Framework::TextAlignment>;
  }
};

// Types without a text form: written as the empty text, read back as their empty value.
template <typename T>
class UnsupportedTypePolicy : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue&) const override { return std::wstring(); }
  TypedValue FromText(const std::wstring&) const override { return TypedValue(T()); }
  IConversionPolicy* Clone() const override { return nullptr; }
};

template <>
class ConversionPolicy<Vantyr::Brisal::Framework::IDataFormatter*> final
    : public UnsupportedTypePolicy<Vantyr::Brisal::Framework::IDataFormatter*> {};
template <>
class ConversionPolicy<NativePicture*> final : public UnsupportedTypePolicy<NativePicture*> {};
template <>
class ConversionPolicy<NativePicturePromise> final
    : public UnsupportedTypePolicy<NativePicturePromise> {};

// A whole list as one text: "<" length ">" text for each item, nothing between; the length
// counts the item text's UTF-16 code units and is written by the unsigned policy.
template <typename E>
class ConversionPolicy<std::vector<E>> final : public IConversionPolicy {
 public:
  std::wstring ToText(const TypedValue& value) const override;
  TypedValue FromText(const std::wstring& text) const override;
  IConversionPolicy* Clone() const override { return new ConversionPolicy<std::vector<E>>; }
  // Reads one "<N>" prefix off the front of the working text.
  uint32_t ReadItemLength(std::wstring& working) const;

 private:
  ConversionPolicy<E> item_;
  ConversionPolicy<unsigned int> length_;
};

// Splits off the first n UTF-16 code units of text; false when text holds fewer or the cut
// would fall inside a surrogate pair.
bool take_utf16_units(std::wstring& text, uint32_t n, std::wstring* taken);

template <typename E>
std::wstring ConversionPolicy<std::vector<E>>::ToText(const TypedValue& value) const {
  std::wstring out;
  for (const E& item : value.As<std::vector<E>>()) {
    std::wstring text = item_.ToText(TypedValue(item));
    out += L'<';
    out += length_.ToText(TypedValue(static_cast<unsigned int>(plat::utf16_units(text))));
    out += L'>';
    out += text;
  }
  return out;
}

template <typename E>
TypedValue ConversionPolicy<std::vector<E>>::FromText(const std::wstring& text) const {
  std::wstring working = text;
  std::vector<E> list;
  while (!working.empty()) {
    uint32_t n = ReadItemLength(working);
    std::wstring item_text;
    if (!take_utf16_units(working, n, &item_text)) throw BadConversion();
    TypedValue item = item_.FromText(item_text);
    list.push_back(item.As<E>());
  }
  return TypedValue(list);
}

template <typename E>
uint32_t ConversionPolicy<std::vector<E>>::ReadItemLength(std::wstring& working) const {
  if (working.empty() || working[0] != L'<') throw BadConversion();
  size_t close = working.find(L'>');
  if (close == std::wstring::npos) throw BadConversion();
  std::wstring length_text = working.substr(1, close - 1);
  working.erase(0, close + 1);
  return length_.FromText(length_text).template As<unsigned int>();
}

// One value to its text, and text to a value (BadConversion passes through).
template <typename T>
std::wstring ValueToText(const T& value) {
  ConversionPolicy<T> policy;
  return policy.ToText(TypedValue(value));
}

template <typename T>
T TextToValue(const std::wstring& text) {
  ConversionPolicy<T> policy;
  TypedValue holder = policy.FromText(text);
  return holder.As<T>();
}

// The same conversion under the name the preference writers use.
template <typename T>
std::wstring value_to_text(const T& value) {
  return ValueToText(value);
}

}  // namespace VyrPref::Detail
