/*
 * Turns fixed-layout byte records into field structs and back, and reverses the byte order of
 * chosen fields inside larger blocks. The builders allocate a handle, write numbers at fixed
 * offsets with the little-endian helpers and hand the handle over; nothing here keeps or releases
 * it. The parsers go through one length check and return the struct as constructed, or an empty
 * string, when the record is missing or too short. Each builder and its parser share their
 * offsets, so a change in one has to be made in the other.
 */
#include "files/native/native_records.h"

#include <algorithm>
#include <cstring>

#include "QZStringUTF8.h"
#include "tbx_memory.h"

uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t get_le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get_be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t get_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Reverses the fields in place, so a second call with the same offsets restores the data, and an
// offset listed twice ends up unchanged. A field that doesn't lie wholly within size is skipped,
// which leaves a short block converted only in part.
void swap_fields16(uint8_t* data, int32_t size, std::initializer_list<int32_t> offsets) {
  for (int32_t at : offsets)
    if (at >= 0 && at + 2 <= size) std::swap(data[at], data[at + 1]);
}

void swap_fields32(uint8_t* data, int32_t size, std::initializer_list<int32_t> offsets) {
  for (int32_t at : offsets)
    if (at >= 0 && at + 4 <= size) {
      std::swap(data[at], data[at + 3]);
      std::swap(data[at + 1], data[at + 2]);
    }
}

// The 20 entries of 32 bytes start at 6, each holding two 16-bit fields and then seven 32-bit
// ones. The last starts at 6 + 32 * 19 = 614 and ends at 646, where the next 32-bit run begins.
void convert_impasto_lighting_fields(uint8_t* b, int32_t size) {
  swap_fields16(b, size, {0, 2, 4, 666, 668, 670, 676});
  for (int i = 0; i < 20; ++i) {
    const int32_t at = 6 + 32 * i;
    swap_fields16(b, size, {at, at + 2});
    for (int k = 0; k < 7; ++k) swap_fields32(b, size, {at + 4 + 4 * k});
  }
  swap_fields32(b, size, {646, 650, 654, 658, 662});
}

// The fields at 8, 16, 48 and 56 are eight bytes wide and are reversed whole; swapping them as two
// 32-bit halves would leave the halves in the wrong order.
void convert_golden_grid_fields(uint8_t* b, int32_t size) {
  swap_fields32(b, size, {0, 4, 24, 28, 32, 36, 40, 44});
  for (int32_t at : {8, 16, 48, 56})
    if (at + 8 <= size) std::reverse(b + at, b + at + 8);
  swap_fields16(b, size, {64, 66});
}

void convert_layout_grid_fields(uint8_t* b, int32_t size) {
  swap_fields32(b, size, {0, 8, 56, 60, 64, 68});
  swap_fields16(b, size, {4, 6, 72});
}

// A block needs 11808 bytes for all six fields to be swapped; one shorter than 11776 comes back
// untouched.
void convert_auto_painting_fields(uint8_t* b, int32_t size) {
  swap_fields32(b, size, {11772, 11780, 11788, 11796, 11800, 11804});
}

namespace {

// The bytes of a record at least `need` long; null for a shorter or missing one.
const uint8_t* bytes_of(TbxHandle record, int32_t need, int32_t* size = nullptr) {
  if (!record || !*record) return nullptr;
  const int32_t n = tbx_get_handle_size(record);
  // The size is reported even when the record then proves too short, but stays unset for a missing
  // one, so callers initialise it.
  if (size) *size = n;
  return n >= need ? reinterpret_cast<const uint8_t*>(*record) : nullptr;
}

// Cuts the length to both the limit and the room left after the length byte. No terminator is
// written, and the source's own size isn't checked here.
void copy_pstring(unsigned char* out, const uint8_t* in, int32_t room, int32_t limit) {
  const int32_t n = std::min<int32_t>({in[0], limit, room - 1});
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, in + 1, static_cast<size_t>(n));
}

}  // namespace

TbxHandle build_ipar_record(const IparFields& f, bool group) {
  TbxHandle h = tbx_alloc_handle_clear(kIparBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  b[8] = f.selected;
  put_le16(b + 28, f.depth);
  copy_pstring(b + 32, f.name, 256, 255);
  put_le32(b + 336, f.flags);
  // A group's record ends here: the remaining fields keep the zeros of the cleared allocation, and
  // the parser reads them back as zeros.
  if (group) return h;
  put_le32(b + 0, f.feather);
  b[10] = f.reference;
  put_le16(b + 12, f.composite_method);
  put_le16(b + 30, f.opacity);
  put_le16(b + 346, f.composite_depth);
  // The source position, placement and values are stored only for a reference; otherwise whatever
  // the struct holds in them is dropped.
  if (f.reference) {
    b[14] = f.reference_option;
    put_le16(b + 18, static_cast<uint16_t>(f.reference_count));
    put_le32(b + 288, static_cast<uint32_t>(f.source_x));
    put_le32(b + 292, static_cast<uint32_t>(f.source_y));
    for (int i = 0; i < 8; ++i) put_le32(b + 296 + 4 * i, f.placement[i]);
    put_le32(b + 328, f.values[0]);
    put_le32(b + 332, f.values[1]);
  }
  return h;
}

IparFields parse_ipar_record(TbxHandle record) {
  IparFields f;
  // The length is checked once for the full record, so none of the fixed offsets below needs its
  // own test.
  const uint8_t* b = bytes_of(record, kIparBytes);
  if (!b) return f;
  f.feather = get_le32(b);
  f.selected = b[8];
  f.reference = b[10];
  f.composite_method = get_le16(b + 12);
  f.reference_option = b[14];
  f.reference_count = static_cast<int16_t>(get_le16(b + 18));
  f.depth = get_le16(b + 28);
  f.opacity = get_le16(b + 30);
  copy_pstring(f.name, b + 32, 256, 255);
  f.source_x = static_cast<int32_t>(get_le32(b + 288));
  f.source_y = static_cast<int32_t>(get_le32(b + 292));
  for (int i = 0; i < 8; ++i) f.placement[i] = get_le32(b + 296 + 4 * i);
  f.values[0] = get_le32(b + 328);
  f.values[1] = get_le32(b + 332);
  f.flags = get_le32(b + 336);
  f.composite_depth = get_le16(b + 346);
  return f;
}

TbxHandle build_mask_record(const MaskRecordFields& f) {
  TbxHandle h = tbx_alloc_handle_clear(kMaskRecordBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  b[0] = f.view_masked;
  b[1] = f.visible;
  put_le16(b + 2, static_cast<uint16_t>(f.opacity));
  put_le32(b + 4, f.colour);
  // The name is cut to kMaskNameLimit or 63 bytes, whichever is smaller, both here and on reading.
  copy_pstring(b + 40, f.name, 64, kMaskNameLimit);
  return h;
}

MaskRecordFields parse_mask_record(TbxHandle record) {
  MaskRecordFields f;
  const uint8_t* b = bytes_of(record, kMaskRecordBytes);
  if (!b) return f;
  f.view_masked = b[0];
  f.visible = b[1];
  f.opacity = static_cast<int16_t>(get_le16(b + 2));
  f.colour = get_le32(b + 4);
  copy_pstring(f.name, b + 40, 64, kMaskNameLimit);
  return f;
}

// Null means either an empty note or a failed allocation; the caller can't tell them apart from
// the result.
TbxHandle build_note_record(const std::string& note) {
  if (note.empty()) return nullptr;
  TbxHandle h = tbx_alloc_handle_clear(kNoteBytes);
  if (!h) return nullptr;
  TQZStringUTF8(note).ToPPtr(reinterpret_cast<unsigned char*>(*h));
  return h;
}

std::string parse_note_record(TbxHandle record) {
  int32_t size = 0;
  const uint8_t* b = bytes_of(record, 1, &size);
  if (!b) return {};
  unsigned char p[256] = {};
  // The record's size serves as the room, so a false length byte can't read past its end: a
  // 10-byte record claiming 200 characters yields 9.
  copy_pstring(p, b, std::min(size, 256), 255);
  TQZStringUTF8 text;
  text.FromPPtr(p);
  return text;
}

// The text is stored without a length or terminator; the handle's size alone marks its end.
TbxHandle build_link_record(const std::string& link) {
  if (link.empty()) return nullptr;
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(link.size()));
  if (!h) return nullptr;
  std::memcpy(*h, link.data(), link.size());
  return h;
}

std::string parse_link_record(TbxHandle record) {
  int32_t size = 0;
  const uint8_t* b = bytes_of(record, 1, &size);
  if (!b) return {};
  // A text that stops early (a zero byte) ends there.
  const auto* end = static_cast<const uint8_t*>(std::memchr(b, 0, static_cast<size_t>(size)));
  return std::string(reinterpret_cast<const char*>(b), end ? static_cast<size_t>(end - b) : static_cast<size_t>(size));
}

TbxHandle build_wrap_record(const WrapFields& f) {
  TbxHandle h = tbx_alloc_handle_clear(kWrapBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  // The sixth word is written as zero and isn't read back by the parser.
  const int16_t values[6] = {f.on, f.mode, f.offset, f.values[0], f.values[1], 0};
  for (int i = 0; i < 6; ++i) put_le16(b + 2 * i, static_cast<uint16_t>(values[i]));
  return h;
}

WrapFields parse_wrap_record(TbxHandle record) {
  WrapFields f;
  const uint8_t* b = bytes_of(record, kWrapBytes);
  if (!b) return f;
  // Only the low byte of the switch counts.
  f.on = b[0];
  f.mode = static_cast<int16_t>(get_le16(b + 2));
  f.offset = static_cast<int16_t>(get_le16(b + 4));
  f.values[0] = static_cast<int16_t>(get_le16(b + 6));
  f.values[1] = static_cast<int16_t>(get_le16(b + 8));
  return f;
}
