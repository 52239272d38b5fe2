#include "Framework/ConversionPolicy.h"

#include <cstdio>

namespace VyrPref::Detail {

namespace {

using Vantyr::Brisal::Framework::TextAlignment;

constexpr int64_t kInt32Min = -2147483648LL;
constexpr int64_t kInt32Max = 2147483647LL;
constexpr uint64_t kUint32Max = 4294967295ULL;

// "%d" of the 32 bits, whatever the locale.
std::wstring decimal_text(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

struct ParsedInteger {
  bool negative = false;
  uint64_t magnitude = 0;  // saturates above any 32-bit range
};

ParsedInteger parse_integer_text(const std::wstring& text) {
  if (!is_integer_text(text)) throw BadConversion();
  ParsedInteger p;
  size_t i = 0;
  if (text[0] == L'+' || text[0] == L'-') {
    p.negative = text[0] == L'-';
    i = 1;
  }
  constexpr uint64_t kSaturated = kUint32Max + 2;
  for (; i < text.size(); ++i) {
    p.magnitude = p.magnitude * 10 + static_cast<uint64_t>(text[i] - L'0');
    if (p.magnitude > kSaturated) p.magnitude = kSaturated;
  }
  return p;
}

template <typename T>
int32_t low_32_bits(T value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

bool is_integer_text(const std::wstring& text) {
  if (text.empty()) return false;
  auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  if (text.size() == 1) return digit(text[0]);
  size_t last_sign = std::wstring::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'+' || c == L'-')
      last_sign = i;
    else if (!digit(c))
      return false;
  }
  return last_sign == std::wstring::npos || last_sign == 0;
}

template <typename T>
std::wstring IntegerConversionPolicy<T>::ToText(const TypedValue& value) const {
  return decimal_text(low_32_bits(value.As<T>()));
}

template <typename T>
TypedValue IntegerConversionPolicy<T>::FromText(const std::wstring& text) const {
  ParsedInteger p = parse_integer_text(text);
  if constexpr (std::is_signed_v<T>) {
    int64_t v = p.negative ? -static_cast<int64_t>(p.magnitude) : static_cast<int64_t>(p.magnitude);
    if (v < kInt32Min || v > kInt32Max) throw BadConversion();
    if constexpr (sizeof(T) < 4) {
      if (v < -32768 || v > 32767) throw BadConversion();
    }
    return TypedValue(static_cast<T>(v));
  } else {
    if (p.magnitude > kUint32Max) throw BadConversion();
    uint32_t bits = static_cast<uint32_t>(p.magnitude);
    if (p.negative) bits = static_cast<uint32_t>(0u - bits);
    return TypedValue(static_cast<T>(bits));
  }
}

template class IntegerConversionPolicy<short>;
template class IntegerConversionPolicy<int>;
template class IntegerConversionPolicy<long>;
template class IntegerConversionPolicy<unsigned int>;
template class IntegerConversionPolicy<unsigned long>;

std::wstring ConversionPolicy<bool>::ToText(const TypedValue& value) const {
  return value.As<bool>() ? L"1" : L"0";
}

TypedValue ConversionPolicy<bool>::FromText(const std::wstring& text) const {
  if (text == L"1") return TypedValue(true);
  if (text == L"0") return TypedValue(false);
  throw BadConversion();
}

namespace {

struct AlignmentWord {
  uint32_t flag;
  const wchar_t* word;
};

// The written order: "fit" comes last although its bit lies between wrap and top.
constexpr AlignmentWord kWrittenWords[] = {
    {0x1, L"left;"},      {0x2, L"right;"}, {0x4, L"h-center;"}, {0x8, L"truncate;"},
    {0x10, L"ellipsis;"}, {0x20, L"wrap;"}, {0x80, L"top;"},     {0x100, L"bottom;"},
    {0x200, L"v-center"}, {0x40, L"fit;"},
};

// Each group takes the first of its words, in this order, found anywhere in the text.
constexpr AlignmentWord kHorizontalWords[] = {{0x1, L"left"}, {0x2, L"right"}, {0x4, L"h-center"}};
constexpr AlignmentWord kVerticalWords[] = {
    {0x80, L"top"}, {0x100, L"bottom"}, {0x200, L"v-center"}};
constexpr AlignmentWord kOverflowWords[] = {
    {0x8, L"truncate"}, {0x10, L"ellipsis"}, {0x20, L"wrap"}, {0x40, L"fit"}};

template <size_t N>
uint32_t first_word_found(const std::wstring& text, const AlignmentWord (&words)[N]) {
  for (const AlignmentWord& w : words)
    if (text.find(w.word) != std::wstring::npos) return w.flag;
  return 0;
}

}  // namespace

std::wstring ConversionPolicy<TextAlignment>::ToText(const TypedValue& value) const {
  uint32_t flags = value.As<TextAlignment>();
  std::wstring out;
  for (const AlignmentWord& w : kWrittenWords)
    if (flags & w.flag) out += w.word;
  return out;
}

TypedValue ConversionPolicy<TextAlignment>::FromText(const std::wstring& text) const {
  uint32_t flags = first_word_found(text, kHorizontalWords) |
                   first_word_found(text, kVerticalWords) | first_word_found(text, kOverflowWords);
  return TypedValue(static_cast<TextAlignment>(flags));
}

bool take_utf16_units(std::wstring& text, uint32_t n, std::wstring* taken) {
  size_t units = 0, chars = 0;
  while (units < n) {
    if (chars >= text.size()) return false;
    units += static_cast<uint32_t>(text[chars]) > 0xFFFF ? 2 : 1;
    ++chars;
  }
  if (units != n) return false;  // the cut falls between the halves of a surrogate pair
  *taken = text.substr(0, chars);
  text.erase(0, chars);
  return true;
}

}  // namespace VyrPref::Detail

namespace Vantyr::Brisal::Framework {

TextAlignment parse_text_alignment(std::wstring text) {
  VyrPref::Detail::ConversionPolicy<TextAlignment> policy;
  const VyrPref::Detail::TypedValue holder = policy.FromText(text);
  return holder.As<TextAlignment>();
}

}  // namespace Vantyr::Brisal::Framework
