#include "tools/wand/wand_cube.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/wand_quantize_tables.h"

namespace {

// Byte offset of a cell in the membership cube, and the strides of its axes.
constexpr int32_t kCubeBlueStride = kWandRedCells;
constexpr int32_t kCubeGreenStride = kWandRedCells * kWandBlueCells;
// Bytes of one red line of the colour set, and the strides of its other axes.
constexpr int32_t kSetLineBytes = kWandRedCells / 8;
constexpr int32_t kSetBlueStride = kSetLineBytes;
constexpr int32_t kSetGreenStride = kSetLineBytes * kWandBlueCells;

uint64_t read_line(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

void write_line(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

// Cell i of a red line is bit 63 - i: moving cells up by d is a right rotation.
uint64_t rotate_cells(uint64_t v, int32_t d) {
  d = ((d % 64) + 64) % 64;
  return d == 0 ? v : (v >> d) | (v << (64 - d));
}

// Each red line of the set ORed with the lines up to radius lines away along an axis (stride
// between lines in bytes, count lines), from the lines as they were before.
void dilate_lines(uint8_t* set, int32_t stride, int32_t count, int32_t outer_stride, int32_t outer_count,
                  int32_t outer2_stride, int32_t outer2_count, int32_t radius) {
  std::vector<uint64_t> before(static_cast<size_t>(count));
  for (int32_t o2 = 0; o2 < outer2_count; ++o2)
    for (int32_t o = 0; o < outer_count; ++o) {
      uint8_t* base = set + o2 * outer2_stride + o * outer_stride;
      for (int32_t i = 0; i < count; ++i) before[static_cast<size_t>(i)] = read_line(base + i * stride);
      for (int32_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        for (int32_t j = std::max(0, i - radius); j <= std::min(count - 1, i + radius); ++j) v |= before[static_cast<size_t>(j)];
        write_line(base + i * stride, v);
      }
    }
}

// The byte offsets of the cells of one line of the cube along an axis, given the line's other
// two coordinates.
struct AxisLines {
  int32_t length;  // cells along the axis
  int32_t step;    // bytes between them
  int32_t lines;   // number of lines
};

AxisLines axis_lines(int axis) {
  switch (axis) {
    case 0: return {kWandRedCells, 1, kWandBlueCells * kWandGreenCells};
    case 1: return {kWandGreenCells, kCubeGreenStride, kWandRedCells * kWandBlueCells};
    default: return {kWandBlueCells, kCubeBlueStride, kWandRedCells * kWandGreenCells};
  }
}

// The first cell's offset of line n along the axis.
int32_t line_start(int axis, int32_t n) {
  switch (axis) {
    case 0: return n * kWandRedCells;  // n runs over blue and green together
    case 1: return n;                  // n = red + 64 blue
    default: return (n % kWandRedCells) + (n / kWandRedCells) * kCubeGreenStride;  // n = red + 64 green
  }
}

int32_t lerp_from_bytes(int32_t a, int32_t b, int32_t f) { return a * 256 + (((b - a) * 256 * f) >> 8); }
int32_t lerp_scaled(int32_t a, int32_t b, int32_t f) { return a + (((b - a) * f) >> 8); }

}  // namespace

ColorCube colour_set_header() {
  ColorCube c;
  c.bits_per_cell = 1;
  c.green_stride = kSetGreenStride;
  c.blue_stride = kSetBlueStride;
  c.storage_bytes = kWandColourSetBytes;
  return c;
}

ColorCube membership_cube_header() {
  ColorCube c;
  c.bits_per_cell = 8;
  c.green_stride = kCubeGreenStride;
  c.blue_stride = kCubeBlueStride;
  c.storage_bytes = kWandCubeBytes;
  return c;
}

int32_t wand_cell_of(uint32_t pixel) {
  return wand_colour_cell(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel));
}

bool colour_set_bit(const uint8_t* set, int32_t cell) { return (set[cell >> 3] & (0x80 >> (cell & 7))) != 0; }

void set_colour_set_bit(uint8_t* set, int32_t cell) { set[cell >> 3] |= static_cast<uint8_t>(0x80 >> (cell & 7)); }

void dilate_color_set(uint8_t* set, int32_t red_radius, int32_t green_radius, int32_t blue_radius) {
  if (red_radius > 0) {
    for (int32_t line = 0; line < kWandBlueCells * kWandGreenCells; ++line) {
      uint8_t* p = set + line * kSetLineBytes;
      const uint64_t before = read_line(p);
      uint64_t v = before;
      for (int32_t d = -red_radius; d <= red_radius; ++d) v |= rotate_cells(before, d);
      write_line(p, v);
    }
  }
  if (green_radius > 0)
    dilate_lines(set, kSetGreenStride, kWandGreenCells, kSetBlueStride, kWandBlueCells, 0, 1, green_radius);
  if (blue_radius > 0)
    dilate_lines(set, kSetBlueStride, kWandBlueCells, kSetGreenStride, kWandGreenCells, 0, 1, blue_radius);
}

void falloff_cube_axis(uint8_t* cube, int axis, int32_t decay) {
  if (decay >= 255) return;
  const AxisLines a = axis_lines(axis);
  for (int32_t n = 0; n < a.lines; ++n) {
    uint8_t* line = cube + line_start(axis, n);
    int32_t k = line[0];
    for (int32_t i = 0; i < a.length; ++i) {
      uint8_t& cell = line[i * a.step];
      if (cell < k) cell = static_cast<uint8_t>(k);
      else k = cell;
      k = std::max(k - decay, 0);
    }
    k = line[(a.length - 1) * a.step];
    for (int32_t i = a.length - 1; i >= 0; --i) {
      uint8_t& cell = line[i * a.step];
      if (cell < k) cell = static_cast<uint8_t>(k);
      else k = cell;
      k = std::max(k - decay, 0);
    }
  }
}

void blur_cube_axis(uint8_t* cube, int axis) {
  const AxisLines a = axis_lines(axis);
  std::vector<int32_t> values(static_cast<size_t>(a.length + 6));
  for (int32_t n = 0; n < a.lines; ++n) {
    uint8_t* line = cube + line_start(axis, n);
    for (int32_t i = 0; i < 3; ++i) values[static_cast<size_t>(i)] = line[0];
    for (int32_t i = 0; i < a.length; ++i) values[static_cast<size_t>(i + 3)] = line[i * a.step];
    for (int32_t i = 0; i < 3; ++i) values[static_cast<size_t>(a.length + 3 + i)] = line[(a.length - 1) * a.step];
    int32_t sum = 0;
    for (int32_t i = 0; i < 7; ++i) sum += values[static_cast<size_t>(i)];
    for (int32_t i = 0; i < a.length; ++i) {
      line[i * a.step] = static_cast<uint8_t>(sum / 7);
      if (i + 7 < a.length + 6) sum += values[static_cast<size_t>(i + 7)] - values[static_cast<size_t>(i)];
    }
  }
}

int32_t wand_cube_membership(const uint8_t* cube, uint32_t pixel, const int32_t decay[3]) {
  const uint8_t red = static_cast<uint8_t>(pixel >> 16), green = static_cast<uint8_t>(pixel >> 8),
                blue = static_cast<uint8_t>(pixel);
  const int32_t r = red >> 2, g = green >> 2, b = blue >> 3;
  const int32_t cell = r + b * kCubeBlueStride + g * kCubeGreenStride;
  if (decay[0] >= 255 && decay[1] >= 255 && decay[2] >= 255) return cube[cell];
  const int32_t fr = (red & 3) * 64, fg = (green & 3) * 64, fb = (blue & 7) * 32;
  // The upper neighbours: the red axis wraps within its line; the last green and blue cells
  // stand for themselves.
  const int32_t r1 = r == kWandRedCells - 1 ? -r : 1;
  const int32_t b1 = b == kWandBlueCells - 1 ? 0 : kCubeBlueStride;
  const int32_t g1 = g == kWandGreenCells - 1 ? 0 : kCubeGreenStride;
  auto red_lerp = [&](int32_t at) { return lerp_from_bytes(cube[at], cube[at + r1], fr); };
  const int32_t low_green = lerp_scaled(red_lerp(cell), red_lerp(cell + b1), fb);
  const int32_t high_green = lerp_scaled(red_lerp(cell + g1), red_lerp(cell + g1 + b1), fb);
  const int32_t v = lerp_scaled(low_green, high_green, fg);
  return std::clamp((v + 128) >> 8, 0, 255);
}

void or_bytes(const uint8_t* source, uint8_t* destination, int32_t length) {
  for (int32_t i = 0; i < length; ++i) destination[i] |= source[i];
}

void and_bytes(const uint8_t* source, uint8_t* destination, int32_t length) {
  for (int32_t i = 0; i < length; ++i) destination[i] &= source[i];
}

void shift_bit_row(const uint8_t* source, uint8_t* destination, uint8_t* scratch, int32_t length, int32_t shift) {
  if (length <= 0) return;
  const int32_t total = 8 * length;
  const bool up = shift >= 0;
  int32_t s = (up ? shift : -shift) % total;
  const int32_t whole = s / 8, bits = s % 8;
  // Whole bytes first.
  for (int32_t i = 0; i < length; ++i) {
    const int32_t from = up ? i - whole : i + whole;
    scratch[i] = from >= 0 && from < length ? source[from] : 0;
  }
  // Then the bits across byte boundaries: toward higher positions is toward the row's end,
  // where each byte's low bits pass into the next byte's high bits.
  for (int32_t i = 0; i < length; ++i) {
    if (bits == 0) {
      destination[i] = scratch[i];
    } else if (up) {
      const uint8_t carry = i > 0 ? static_cast<uint8_t>(scratch[i - 1] << (8 - bits)) : 0;
      destination[i] = static_cast<uint8_t>((scratch[i] >> bits) | carry);
    } else {
      const uint8_t carry = i + 1 < length ? static_cast<uint8_t>(scratch[i + 1] >> (8 - bits)) : 0;
      destination[i] = static_cast<uint8_t>((scratch[i] << bits) | carry);
    }
  }
}
