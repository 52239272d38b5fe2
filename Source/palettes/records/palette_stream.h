// Reading and writing the big-endian records of palette resources: a cursor over one block that
// never reads past its end. Every field is taken at its offset with its own byte order into a
// named member; records are never copied into objects as a whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortRect.h"

// The length byte of a name field is cut to what the field holds: 31 for the 32-byte names of
// the common header, 63 for the 64-byte names of the tails.
constexpr size_t kPaletteShortNameBytes = 32;
constexpr size_t kPaletteLongNameBytes = 64;

class PaletteRecordReader {
 public:
  PaletteRecordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Whether `count` more bytes are there; a reader that ran short stays failed.
  bool Has(size_t count) const { return !failed_ && size_ - offset_ >= count; }
  bool failed() const { return failed_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return failed_ ? 0 : size_ - offset_; }
  const uint8_t* here() const { return data_ + offset_; }

  // The field at the cursor, which moves past it; 0 (and failed) when the block is too short.
  uint8_t Byte();
  int16_t Short();
  int32_t Long();
  ShortRect Rect();
  // A length-prefixed name of `field_size` bytes into `out` (field_size bytes), its length byte
  // clamped to field_size - 1.
  void Name(unsigned char* out, size_t field_size);
  void Skip(size_t count);

 private:
  bool Take(size_t count);

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool failed_ = false;
};

// Writes the same fields into a zero-filled tail; big-endian when asked, else in the processor's
// order (little-endian), as the byte-order argument of WriteRecord says.
class PaletteRecordWriter {
 public:
  PaletteRecordWriter(uint8_t* data, size_t size, bool big_endian)
      : data_(data), size_(size), big_endian_(big_endian) {}

  void Byte(uint8_t value);
  void Short(int16_t value);
  void Long(int32_t value);
  void Rect(const ShortRect& rect);
  void Name(const unsigned char* name, size_t field_size);
  void Skip(size_t count);
  size_t offset() const { return offset_; }

 private:
  uint8_t* Take(size_t count);

  uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool big_endian_;
};

// The byte-order argument of WriteRecord: 1 and 2 ask for big-endian.
inline bool palette_byte_order_is_big(int16_t order) { return order == 1 || order == 2; }
