/*
 * Moves a cursor over a block of bytes, field by field, for reading and for writing. Each access
 * goes through Take, which steps over the whole field or leaves the cursor where it was. A reader
 * that runs short stays failed; a writer keeps no such state, so a field that does not fit is
 * dropped and a smaller one after it may still be written.
 */
#include "palettes/records/palette_stream.h"

#include <algorithm>
#include <cstring>

bool PaletteRecordReader::Take(size_t count) {
  if (!Has(count)) {
    failed_ = true;
    return false;
  }
  offset_ += count;
  return true;
}

uint8_t PaletteRecordReader::Byte() { return Take(1) ? data_[offset_ - 1] : 0; }

int16_t PaletteRecordReader::Short() {
  if (!Take(2)) return 0;
  const uint8_t* p = data_ + offset_ - 2;
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

int32_t PaletteRecordReader::Long() {
  if (!Take(4)) return 0;
  const uint8_t* p = data_ + offset_ - 4;
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

// Separate statements fix the order of the four reads; fields past the end of the block come out
// as 0.
ShortRect PaletteRecordReader::Rect() {
  ShortRect r{};
  r.top = Short();
  r.left = Short();
  r.bottom = Short();
  r.right = Short();
  return r;
}

// The cursor passes the whole field whatever the length byte says. In a 32-byte field a length of
// 200 is cut to 31.
void PaletteRecordReader::Name(unsigned char* out, size_t field_size) {
  std::memset(out, 0, field_size);
  if (!Take(field_size)) return;
  const uint8_t* p = data_ + offset_ - field_size;
  const size_t length = std::min<size_t>(p[0], field_size - 1);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, p + 1, length);
}

void PaletteRecordReader::Skip(size_t count) { Take(count); }

uint8_t* PaletteRecordWriter::Take(size_t count) {
  if (size_ - offset_ < count) return nullptr;
  uint8_t* p = data_ + offset_;
  offset_ += count;
  return p;
}

void PaletteRecordWriter::Byte(uint8_t value) {
  if (uint8_t* p = Take(1)) *p = value;
}

void PaletteRecordWriter::Short(int16_t value) {
  uint8_t* p = Take(2);
  if (!p) return;
  const auto v = static_cast<uint16_t>(value);
  if (big_endian_) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}

void PaletteRecordWriter::Long(int32_t value) {
  uint8_t* p = Take(4);
  if (!p) return;
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    // Big-endian shifts run 24, 16, 8, 0; little-endian ones 0, 8, 16, 24.
    const int shift = big_endian_ ? 24 - 8 * i : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

void PaletteRecordWriter::Rect(const ShortRect& rect) {
  Short(rect.top);
  Short(rect.left);
  Short(rect.bottom);
  Short(rect.right);
}

// A null name still takes up its field, filled with zeros, so later fields keep their offsets.
void PaletteRecordWriter::Name(const unsigned char* name, size_t field_size) {
  uint8_t* p = Take(field_size);
  if (!p) return;
  std::memset(p, 0, field_size);
  if (!name) return;
  const size_t length = std::min<size_t>(name[0], field_size - 1);
  p[0] = static_cast<uint8_t>(length);
  std::memcpy(p + 1, name + 1, length);
}

void PaletteRecordWriter::Skip(size_t count) {
  if (uint8_t* p = Take(count)) std::memset(p, 0, count);
}
