/*
 * Converts the PICT records between host and file byte order in place. Each public function lists
 * the 16- and 32-bit fields of its record by offset and size for swap_fields; rectangles go
 * through swap_rect as four 16-bit sides. The file head reuses the functions for the header and
 * the pixel map. On a little-endian host the fields must not be read as numbers between a swap and
 * the swap back.
 */
#include "files/formats/pict/pict_records.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

struct Field {
  size_t offset;
  size_t size;  // 2 or 4
};

// The fields of a record to or from big-endian order; nothing on a big-endian host. Fields are
// reached through bytes: the packed records do not keep 32-bit fields aligned.
void swap_fields(void* record, std::initializer_list<Field> fields) {
  if constexpr (std::endian::native == std::endian::little) {
    auto* bytes = static_cast<unsigned char*>(record);
    for (const Field& f : fields) {
      if (f.size == 2) {
        uint16_t v;
        std::memcpy(&v, bytes + f.offset, 2);
        // The shifts work on a promoted int and the cast drops what passes bit 15: 0x1234 gives
        // 0x123412, stored as 0x3412.
        v = static_cast<uint16_t>(v << 8 | v >> 8);
        std::memcpy(bytes + f.offset, &v, 2);
      } else {
        uint32_t v;
        std::memcpy(&v, bytes + f.offset, 4);
        v = __builtin_bswap32(v);
        std::memcpy(bytes + f.offset, &v, 4);
      }
    }
  }
}

void swap_rect(void* rect) { swap_fields(rect, {{0, 2}, {2, 2}, {4, 2}, {6, 2}}); }

}  // namespace

void swap_pict_header(PictHeaderRecord* r) {
  auto* b = reinterpret_cast<unsigned char*>(r);
  // The two rectangles are swapped separately below. A field listed twice would end up in host
  // order again, and one left out would be written unswapped, so a change to the record needs the
  // same change here.
  swap_fields(r, {{offsetof(PictHeaderRecord, pic_size), 2},
                  {offsetof(PictHeaderRecord, version_op), 2},
                  {offsetof(PictHeaderRecord, version), 2},
                  {offsetof(PictHeaderRecord, header_op), 2},
                  {offsetof(PictHeaderRecord, header_version), 2},
                  {offsetof(PictHeaderRecord, reserved), 2},
                  {offsetof(PictHeaderRecord, h_res), 4},
                  {offsetof(PictHeaderRecord, v_res), 4},
                  {offsetof(PictHeaderRecord, reserved2), 4}});
  swap_rect(b + offsetof(PictHeaderRecord, frame));
  swap_rect(b + offsetof(PictHeaderRecord, source));
}

void swap_pict_pixmap_record(PictPixmapRecord* r) {
  auto* b = reinterpret_cast<unsigned char*>(r);
  // row_bytes is swapped with its flag bit in place, so the flag has to be set or tested in host
  // order.
  swap_fields(r, {{offsetof(PictPixmapRecord, opcode), 2},
                  {offsetof(PictPixmapRecord, base_address), 4},
                  {offsetof(PictPixmapRecord, row_bytes), 2},
                  {offsetof(PictPixmapRecord, version), 2},
                  {offsetof(PictPixmapRecord, pack_type), 2},
                  {offsetof(PictPixmapRecord, pack_size), 4},
                  {offsetof(PictPixmapRecord, h_res), 4},
                  {offsetof(PictPixmapRecord, v_res), 4},
                  {offsetof(PictPixmapRecord, pixel_type), 2},
                  {offsetof(PictPixmapRecord, pixel_size), 2},
                  {offsetof(PictPixmapRecord, cmp_count), 2},
                  {offsetof(PictPixmapRecord, cmp_size), 2},
                  {offsetof(PictPixmapRecord, plane_bytes), 4},
                  {offsetof(PictPixmapRecord, color_table), 4},
                  {offsetof(PictPixmapRecord, reserved), 4},
                  {offsetof(PictPixmapRecord, mode), 2}});
  swap_rect(b + offsetof(PictPixmapRecord, bounds));
  swap_rect(b + offsetof(PictPixmapRecord, source));
  swap_rect(b + offsetof(PictPixmapRecord, destination));
}

void swap_pict_file_head(PictFileHead* r) {
  auto* b = reinterpret_cast<unsigned char*>(r);
  // The header and the pixel map bring their own swaps; just the fields between them are added
  // here, so nothing is swapped twice.
  swap_pict_header(&r->header);
  swap_fields(r, {{offsetof(PictFileHead, clip_op), 2}, {offsetof(PictFileHead, region_size), 2}});
  swap_rect(b + offsetof(PictFileHead, region));
  swap_pict_pixmap_record(&r->pixmap);
}
