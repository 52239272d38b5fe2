// A smooth circular averaging kernel evaluated at single points of a picture: the window of
// taps around the point (bottom and right exclusive) and their 16.16 weights, row by row.
#pragma once

#include <cstdint>

class IPictureDatabase;
class picture;

struct blur_kernel {
  // The window for a 16.16 radius; weights not yet built.
  explicit blur_kernel(int32_t radius);
  ~blur_kernel();
  // Kernels are kept in tables; the weight block goes with the move.
  blur_kernel(blur_kernel&& other) noexcept;
  blur_kernel(const blur_kernel&) = delete;
  blur_kernel& operator=(const blur_kernel&) = delete;
  blur_kernel& operator=(blur_kernel&&) = delete;
  // False when the weight block cannot be had.
  bool build_weights();
  int32_t tap_count() const { return (bottom - top) * (right - left); }
  // Reads the window around (h, v) into out, row after row. A mask plane, when given, is read
  // instead of plane 0 (its byte in each value's low byte).
  void gather(picture* p, IPictureDatabase* mask_plane, int16_t v, int16_t h, uint32_t* out) const;
  // One weighted average of gathered values; see the modes in the implementation.
  uint32_t apply(const uint32_t* values, bool colour_mode, bool coverage_sense, bool mask_mode,
                 bool coverage_mode) const;

  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  int32_t* weights = nullptr;  // 16.16
  int32_t radius = 0;          // 16.16

 private:
  void free_weights();
};

// Reads count values of one row from column on, past the picture's edges: rows and columns wrap
// by one picture size with wrap_around; otherwise rows clamp and columns repeat the edge value,
// made opaque (top byte 0xFF).
void read_picture_row_extended(picture* p, IPictureDatabase* mask_plane, int16_t row,
                               int16_t column, int16_t count, uint32_t* out);
