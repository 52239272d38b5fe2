// The fields of the dab engine's per-dab record that the filter and displacement brushes read.
// The record is shared with the engine at fixed byte positions, so it is read by position.
#pragma once

#include <cstdint>
#include <cstring>

struct DabState;

constexpr int kDabStateColour = 0;
constexpr int kDabStateDisplacement = 12;
constexpr int kDabStateOpacityOne = 26;
constexpr int kDabStateOpacityMasked = 28;
constexpr int kDabStateStrength = 34;
constexpr int kDabStateMaskMode = 72;
constexpr int kDabStateOptionFlag = 82;
constexpr int kDabStateTransparency = 84;
constexpr int kDabStateLayerMask = 85;

template <typename T>
T dab_state_field(const DabState* state, int offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(state) + offset, sizeof value);
  return value;
}
