/*
 * Turns a fill into bytes and back, most significant byte first whatever the machine's own order.
 * A leading kind byte picks the layout: after 0 come four colour bytes, after any other value four
 * 16-bit edges and then the pixels. Reading and writing advance the caller's cursor, so records
 * can follow one another in a stream. The pixel count is worked out from the edges, not stored.
 */
#include "effects/fill_record.h"

#include <cstring>

#include "app/values/core_objects.h"
#include "QZAlloc.h"

namespace {

// An empty or inverted rectangle counts as 0. With 16-bit sides the largest count is 32767 x 32767
// = 1073676289, which still fits 32 bits.
int32_t pixel_count(const ShortRect& r) {
  const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  return w > 0 && h > 0 ? int32_t{w} * h : 0;
}

uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }
void put32(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v >> 24);
  *p++ = static_cast<uint8_t>(v >> 16);
  *p++ = static_cast<uint8_t>(v >> 8);
  *p++ = static_cast<uint8_t>(v);
}
void put16(uint8_t*& p, int16_t v) {
  *p++ = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  *p++ = static_cast<uint8_t>(v);
}

}  // namespace

bool FillRecord::Read(const uint8_t*& cursor, const uint8_t* end) {
  if (!cursor || end - cursor < 1) return false;
  const uint8_t read_kind = cursor[0];
  if (read_kind == 0) {
    if (end - cursor < 5) return false;
    kind = 0;
    color = get32(cursor + 1);
    cursor += 5;
    return true;
  }
  if (end - cursor < 9) return false;
  const ShortRect r{get16(cursor + 1), get16(cursor + 3), get16(cursor + 5), get16(cursor + 7)};
  const int32_t n = pixel_count(r) & 0x3FFFFFFF;
  // A stream that ends inside the pixels is refused before anything changes.
  if (end - cursor - 9 < int64_t{n} * 4) return false;
  kind = read_kind;
  FreePixels();
  bounds = r;
  ++cursor;
  pixels = static_cast<uint32_t*>(QZmalloc(static_cast<size_t>(n) * 4));
  if (!pixels && try_free_memory())
    pixels = static_cast<uint32_t*>(QZmalloc(static_cast<size_t>(n) * 4));
  if (!pixels) return false;
  // The kind byte is already behind the cursor, so 8 skips just the four edges.
  cursor += 8;
  for (int32_t i = 0; i < n; ++i, cursor += 4) pixels[i] = get32(cursor);
  return true;
}

void FillRecord::Write(uint8_t*& cursor) const {
  *cursor++ = static_cast<uint8_t>(kind & 0xFF);
  if (kind == 0) {
    put32(cursor, color);
    return;
  }
  put16(cursor, bounds.top);
  put16(cursor, bounds.left);
  put16(cursor, bounds.bottom);
  put16(cursor, bounds.right);
  const int32_t n = pixels ? pixel_count(bounds) : 0;
  for (int32_t i = 0; i < n; ++i) put32(cursor, pixels[i]);
}

// A rectangle 2 high and 3 wide takes 9 + 4 x 6 = 33 bytes.
int32_t FillRecord::StreamSize() const { return kind == 0 ? 5 : 9 + 4 * pixel_count(bounds); }

void FillRecord::FreePixels() {
  if (pixels) QZfree(pixels);
  // Read and the destructor both come here; the null keeps a block from being released twice.
  pixels = nullptr;
}

void FillRecord::Clear() {
  kind = 0;
  pixels = nullptr;
  std::memset(reserved, 0, sizeof reserved);
}
