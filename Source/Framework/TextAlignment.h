// How an element's text sits in its box: one 32-bit word of flags in three groups (horizontal,
// overflow, vertical). A distinct type, so that its text form (a keyword list) is its own.
#pragma once

#include <cstdint>

namespace Vantyr::Brisal::Framework {

enum TextAlignment : uint32_t {
  kAlignNone = 0,
  kAlignLeft = 0x1,
  kAlignRight = 0x2,
  kAlignHCenter = 0x4,
  kAlignTruncate = 0x8,
  kAlignEllipsis = 0x10,
  kAlignWrap = 0x20,
  kAlignFit = 0x40,
  kAlignTop = 0x80,
  kAlignBottom = 0x100,
  kAlignVCenter = 0x200,
};

constexpr uint32_t kAlignHorizontalMask = 0x7;
constexpr uint32_t kAlignOverflowMask = 0x78;
constexpr uint32_t kAlignVerticalMask = 0x380;

}  // namespace Vantyr::Brisal::Framework

#include <string>

namespace Vantyr::Brisal::Framework {

// The alignment that a "text-style" value names (its keyword list, read as the conversion policy
// reads it); 0 for a text without any alignment word.
TextAlignment parse_text_alignment(std::wstring text);

// The current alignment with each group (horizontal, vertical, overflow) that is not zero in the
// change replaced by the change's group.
inline TextAlignment merge_text_alignment(TextAlignment current, TextAlignment change) {
  uint32_t value = current;
  for (uint32_t mask : {kAlignHorizontalMask, kAlignVerticalMask, kAlignOverflowMask})
    if (change & mask) value = (value & ~mask) | (change & mask);
  return static_cast<TextAlignment>(value);
}

}  // namespace Vantyr::Brisal::Framework
