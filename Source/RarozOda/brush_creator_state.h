// The brush creator's saved state: one 240-byte record kept between runs in the preference
// resource file, in little-endian order. Each page writes its own part; bytes a page does not
// write keep what they held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kBrushCreatorStateType = 0x424C5345;  // 'BLSE'
inline constexpr int16_t kBrushCreatorStateId = 0;
inline constexpr size_t kBrushCreatorStateSize = 240;

struct BrushCreatorStateLayout {
  static constexpr size_t kVersion = 0;
  static constexpr size_t kSelectedTab = 4;
  static constexpr size_t kRandomizerAmount = 8;
  static constexpr size_t kWindowRect = 12;  // top, left, bottom, right, 16 bits each
  static constexpr size_t kBackgroundColor = 20;
  static constexpr size_t kCardCount = 24;
  static constexpr size_t kCardIds = 28;  // in display order, 32 bits each
  static constexpr size_t kMaxCards = 20;
  static constexpr size_t kCurrentCard = 108;
  static constexpr size_t kTransposerStart = 112;
  static constexpr size_t kTransposerEnd = 176;
};

using BrushCreatorState = std::array<uint8_t, kBrushCreatorStateSize>;

inline int32_t read_state_i32(const BrushCreatorState& s, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(s[at]) | static_cast<uint32_t>(s[at + 1]) << 8 |
                              static_cast<uint32_t>(s[at + 2]) << 16 | static_cast<uint32_t>(s[at + 3]) << 24);
}
inline void write_state_i32(BrushCreatorState& s, size_t at, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
inline int16_t read_state_i16(const BrushCreatorState& s, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(s[at] | s[at + 1] << 8));
}
inline void write_state_i16(BrushCreatorState& s, size_t at, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  s[at] = static_cast<uint8_t>(u);
  s[at + 1] = static_cast<uint8_t>(u >> 8);
}
