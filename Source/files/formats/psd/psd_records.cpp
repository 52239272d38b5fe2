/*
 * Converts between a PSD file's stored forms and in-memory values: record byte order, blend keys,
 * layer names and packed rows. The swap functions reverse multi-byte fields in place, so a second
 * call on the same record undoes the first. Both name converters fill a 33-unit array holding a
 * count and then up to 32 UTF-16 units, with no terminator. Nothing here touches a stream or keeps
 * state between calls.
 */
#include "files/formats/psd/psd_records.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "app/values/byte_order.h"
#include "document/layers/composite_method_table.h"
#include "win32_strings.h"

void swap_psd_file_header(PsdFileHeader* h) {
  swap_bytes32(&h->signature);
  swap_bytes16(&h->version);
  swap_bytes16(&h->channels);
  swap_bytes32(&h->rows);
  swap_bytes32(&h->columns);
  swap_bytes16(&h->depth);
  swap_bytes16(&h->mode);
}

void swap_psd_resource_header(PsdResourceHeader* h) {
  swap_bytes32(&h->signature);
  swap_bytes16(&h->id);
  swap_bytes16(&h->name);
  swap_bytes32(&h->size);
}

void swap_psd_short_resource_header(PsdShortResourceHeader* h) {
  swap_bytes32(&h->signature);
  swap_bytes16(&h->id);
  swap_bytes32(&h->size);
}

void swap_psd_resolution_info(PsdResolutionInfo* r) {
  swap_bytes32(&r->h_res);
  swap_bytes16(&r->h_res_unit);
  swap_bytes16(&r->width_unit);
  swap_bytes32(&r->v_res);
  swap_bytes16(&r->v_res_unit);
  swap_bytes16(&r->height_unit);
}

void swap_psd_display_info(PsdDisplayInfo* d) {
  swap_bytes16(&d->colour_space);
  for (uint16_t& c : d->colour) swap_bytes16(&c);
  swap_bytes16(&d->opacity);
}

void swap_psd_channel_info(PsdChannelInfo* c) {
  swap_bytes16(&c->id);
  swap_bytes32(&c->length);
}

void swap_psd_path_record(PsdPathRecord* p) {
  swap_bytes16(&p->selector);
  // The points sit two bytes in, off their alignment in the packed record: they are reached as
  // bytes, never through an int32_t reference.
  uint8_t* points = reinterpret_cast<uint8_t*>(p) + offsetof(PsdPathRecord, points);
  for (size_t i = 0; i < sizeof(PsdPathRecord::points) / sizeof(int32_t); ++i) swap_bytes32(points + i * sizeof(int32_t));
}

namespace {

constexpr int32_t kUnicodeNameUnits = 32;

// Converts at most 32 bytes after the length byte, so a length of 40 uses only the first 32. A
// null out asks for the unit count alone; a failed conversion counts as 0, like an empty name.
int32_t maccp_units(const unsigned char* name, wchar_t* out) {
  const int chars = name[0] < kUnicodeNameUnits ? name[0] : kUnicodeNameUnits;
  if (chars == 0) return 0;
  const int n = MultiByteToWideChar(CP_MACCP, 0, reinterpret_cast<const char*>(name + 1), chars, out,
                                    out ? kUnicodeNameUnits : 0);
  return n > 0 ? n : 0;
}

}  // namespace

// Here the method is an index into the table, while the reverse lookup returns the row's own
// method field, so row order and that field must agree for a round trip. An out-of-range method
// gives 0.
uint32_t psd_blend_key_for_method(int16_t method, bool wet_paint) {
  if (!composite_method_in_range(method)) return 0;
  const CompositeMethodRow& row = kCompositeMethodTable[method];
  return wet_paint && row.psd_written_wet ? row.psd_written_wet : row.psd_written;
}

int16_t psd_method_for_blend_key(uint32_t key) {
  // The first readable row wins, so table order matters if rows share a key.
  for (const CompositeMethodRow& row : kCompositeMethodTable)
    if (row.psd_read && row.psd_written == key) return row.method;
  return -1;
}

bool pstring_to_utf16_maccp(const unsigned char* name, uint16_t out[33]) {
  out[0] = 0;
  wchar_t wide[kUnicodeNameUnits];
  const int32_t n = maccp_units(name, wide);
  for (int32_t i = 0; i < n; ++i) out[1 + i] = static_cast<uint16_t>(wide[i]);
  out[0] = static_cast<uint16_t>(n);
  return n != 0;
}

int32_t pstring_utf16_length_maccp(const unsigned char* name) { return maccp_units(name, nullptr); }

bool utf8_to_utf16_layer_name(const std::string& name, uint16_t out[33]) {
  out[0] = 0;
  if (name.empty()) return false;
  const int length = static_cast<int>(name.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), length, nullptr, 0);
  if (n <= 0) return false;
  std::vector<wchar_t> wide(static_cast<size_t>(n));
  // The second call must yield exactly the measured count, otherwise the name is rejected with
  // out[0] still 0.
  if (MultiByteToWideChar(CP_UTF8, 0, name.data(), length, wide.data(), n) != n) return false;
  // The wide characters are whole code points: one past the 16-bit range goes out as a pair, and
  // is left off rather than cut when the pair would not fit whole.
  int32_t units = 0;
  for (wchar_t w : wide) {
    const uint32_t cp = static_cast<uint32_t>(w);
    if (cp > 0xFFFF) {
      if (units + 2 > kUnicodeNameUnits) break;
      // For example, 0x1F600 leaves 0xF600 after the subtraction and becomes 0xD83D, 0xDE00.
      out[1 + units++] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[1 + units++] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      if (units + 1 > kUnicodeNameUnits) break;
      out[1 + units++] = static_cast<uint16_t>(cp);
    }
  }
  out[0] = static_cast<uint16_t>(units);
  return units != 0;
}

// Packs one row: 7 7 7 5 6 becomes FE 07 01 05 06. Room in out is the caller's duty: consecutive
// different pairs take three bytes per two, so allow count + count / 2 + 1. A count of 0 or less
// succeeds with length 0.
bool packbits_encode(const uint8_t* in, uint8_t* out, int32_t count, int32_t* packed_length) {
  if (!in || !out || !packed_length) return false;
  int32_t p = 0, o = 0;
  while (p < count) {
    int32_t literal_start = -1;
    if (p + 1 < count && in[p] == in[p + 1]) {
      int32_t n = 2;
      while (p + n < count && in[p + n] == in[p]) ++n;
      const uint8_t b = in[p];
      // A run packet holds at most 128 bytes. A run of 200 gives 81 b, then the remaining 72 give
      // B9 b.
      for (; n >= 128; n -= 128, p += 128) {
        out[o++] = 0x81;
        out[o++] = b;
      }
      if (n == 1) {
        out[o++] = 0x00;
        out[o++] = b;
        p += 1;
        continue;
      }
      if (n == 2) {
        literal_start = p;  // the pair opens a literal packet
        p += 2;
      } else if (n >= 3) {
        out[o++] = static_cast<uint8_t>(1 - n);
        out[o++] = b;
        p += n;
        continue;
      } else {
        // The run was an exact multiple of 128; p is already past it.
        continue;
      }
    } else {
      literal_start = p;
      p += 1;
    }
    // Literal bytes up to a pair that would open a run, the end of the row, or 128 bytes.
    while (p < count && p - literal_start < 128 && !(p + 1 < count && in[p] == in[p + 1])) ++p;
    const int32_t n = p - literal_start;
    // n is 1 to 128 here, so the header stays within 0 to 127, apart from the run headers.
    out[o++] = static_cast<uint8_t>(n - 1);
    std::memcpy(out + o, in + literal_start, static_cast<size_t>(n));
    o += n;
  }
  *packed_length = o;
  return true;
}
