// The state every clause of one Huespeak pass shares: the current rows of the pictures, the
// position rows and the register rows. Values are 4.12 fixed point (4096 is 1.0).
#pragma once

#include <cstdint>

constexpr int kHuespeakRegisterCount = 256;

struct HuespeakRowContext {
  int16_t width = 0;
  int16_t vertical_position = 0;
  uint32_t* target_row = nullptr;
  uint32_t* underneath_row = nullptr;
  const int16_t* horizontal_ramp = nullptr;
  uint8_t* ink_row = nullptr;
  const int16_t* column_noise = nullptr;
  int16_t* register_rows[kHuespeakRegisterCount] = {};
  // Set when a register's row has been written in this pass; a row keeps its values from one
  // image row to the next.
  uint8_t written[kHuespeakRegisterCount] = {};
  int16_t byte_table[256] = {};
  const uint8_t* grain_row = nullptr;
  const int16_t* angle_row = nullptr;
  const int16_t* distance_row = nullptr;
};
