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
