/*
 * Turns a tree of friskets into one flat, offset-linked block of words and builds the tree again
 * from such a block. Writing takes two passes: record sizes are added up first to fix the offsets
 * and the allocation, then the records are filled in, and both passes use the same counting
 * helpers so that they agree. Reading goes through ImageReader, which checks each offset and count
 * against the image size before following it and gives up a whole record when one part of it
 * fails. Curved friskets are flattened before they are stored, so the points match the control
 * records.
 */
#include "selection/friskets/frisket_list_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/paths/path_outlines.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "tbx_event.h"
#include "tbx_memory.h"

namespace {

// Deeper nesting than this is damage, not a selection.
constexpr int kDeepestRecord = 64;

// Ties a bit of the stored flags word to the flag used in memory, so the two sets of values can
// differ.
struct FlagPair {
  uint32_t stored;
  uint32_t flag;
};
// Used in both directions, by flags_word and by ImageReader::read, so one entry here covers
// storing and loading. kFrisketMarked has no entry: the mark is not stored, and a frisket comes
// back marked only through make_active.
constexpr FlagPair kStoredFlags[] = {
    {kImageInverted, kFrisketInverted},       {kImageCurved, kFrisketCurved},
    {kImageActive, kFrisketActive},           {kImageAutoOutline, kFrisketAutoOutline},
    {kImageWinding, kFrisketWinding},         {kImageHidden, kFrisketHidden},
    {kImageKeptBit, kFrisketKeptBit},         {kImageBezierClosed, kFrisketBezierClosed},
};

// The smaller of the declared count and the vector's real length, so a mismatch between them
// cannot lead to reading past the vector.
int32_t control_count(const Frisket& f) {
  if (f.control_point_count <= 0) return 0;
  return std::min<int32_t>(f.control_point_count, static_cast<int32_t>(f.control_points.size()));
}

// last_point is an index, so above 0 means at least two points; a lone point is no outline.
bool has_points(const Frisket& f) { return f.last_point > 0 && !f.points.empty(); }

// A frisket with nothing to store gets no record (its offset would point at the next one).
bool storable(const Frisket& f) { return f.is_group || has_points(f) || control_count(f) > 0; }

// last_point + 1 is the count, and -1 therefore gives 0. Leaving points out applies only where
// control records exist, from which the reader can flatten them again.
int32_t stored_point_count(const Frisket& f, bool leave_points_out) {
  if (f.is_group || (leave_points_out && control_count(f) > 0)) return 0;
  return std::min<int32_t>(f.last_point + 1, static_cast<int32_t>(f.points.size()));
}

// The length byte and the characters, rounded up to whole words: 3 characters take 4 bytes, 5 take
// 8. An empty name takes none, and flags_word then leaves kImageNamed clear.
int32_t name_bytes(const Frisket& f) {
  const int len = std::min<int>(f.name[0], kFrisketNameLimit);
  return len == 0 ? 0 : (len + 4) & ~3;
}

// Skips children that get no record. The child count, the sizes and the writing all go through
// here; if one of them counted differently, the offset table and the records would no longer
// match.
template <typename Fn>
void for_each_child(const Frisket& f, Fn&& fn) {
  if (list_head_empty(f.children)) return;
  for (const ListNode* n = f.children.next; n != &f.children; n = n->next) {
    const Frisket* child = Frisket::from_link(n);
    if (storable(*child)) fn(*child);
  }
}

int32_t stored_child_count(const Frisket& f) {
  int32_t c = 0;
  for_each_child(f, [&c](const Frisket&) { ++c; });
  return c;
}

// Everything of a record that lies before its points, so offset + header_bytes is where the points
// start.
int32_t header_bytes(const Frisket& f) {
  return kFrisketRecordFixedBytes + 4 * stored_child_count(f) + name_bytes(f) +
         kFrisketControlRecordBytes * control_count(f);
}

// Copied bytewise, so the place need not be aligned for a 32-bit access.
void put_word(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

uint32_t get_word(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// The named, open and group bits are not in kStoredFlags because they come from the name and from
// separate fields, not from f.flags.
uint32_t flags_word(const Frisket& f, int32_t children) {
  uint32_t w = static_cast<uint32_t>(children) & 0xFFFF;
  for (const FlagPair& p : kStoredFlags)
    if (f.flags & p.flag) w |= p.stored;
  if (name_bytes(f)) w |= kImageNamed;
  if (f.is_open) w |= kImageOpen;
  if (f.is_group) w |= kImageGroup;
  return w;
}

// Reads records of one image, counting them so that offsets shared between records cannot make
// the work grow beyond what the image could hold.
struct ImageReader {
  // The bytes belong to the caller and must stay in place while the reader is used.
  const uint8_t* image;
  int32_t size;
  bool make_active;
  // Shared by all records read through one reader. Callers start it at size / 12, as 12 bytes is
  // the least a record takes: a 1200-byte image allows 100 records.
  int32_t records_left;

  // 64-bit arguments keep offset + bytes from wrapping when the image holds huge values. An empty
  // range ending exactly at size is allowed.
  bool inside(int64_t offset, int64_t bytes) const { return offset >= 0 && bytes >= 0 && offset + bytes <= size; }

  // Returns a frisket the caller owns, or null with nothing left over. The checks before the
  // allocation can simply return; after it, failures go through ok so that the frisket is freed at
  // the end.
  Frisket* read(int32_t offset, const unsigned char* default_name, int depth) {
    // A record that names itself as its child would recurse for ever without these two limits.
    if (depth > kDeepestRecord || --records_left < 0) return nullptr;
    if (!inside(offset, 12)) return nullptr;
    const uint8_t* r = image + offset;
    const uint32_t point_count = get_word(r);
    const int64_t point_offset = static_cast<int32_t>(get_word(r + 4));
    const uint32_t flags = get_word(r + 8);
    const int32_t children = static_cast<int32_t>(flags & 0xFFFF);
    if (!inside(offset + 12, 4 * int64_t{children})) return nullptr;
    // Tells the two record forms apart by the room before the points. With 2 children the long
    // form needs at least 28 + 8 = 36 bytes; a short record, with its points right after the child
    // offsets, has 20.
    const bool longer = point_offset - offset >= kFrisketRecordFixedBytes + 4 * int64_t{children};
    // last_point is 16 bits wide, hence the limit on the count.
    if (point_count > 32767 || !inside(point_offset, int64_t{point_count} * kFrisketPointBytes)) return nullptr;

    auto* f = new (std::nothrow) Frisket;
    if (!f) return nullptr;
    for (const FlagPair& p : kStoredFlags)
      if (flags & p.stored) f->flags |= p.flag;
    f->is_open = (flags & kImageOpen) ? 1 : 0;
    f->is_group = (flags & kImageGroup) ? 1 : 0;
    // The short form stores no opacity, so it keeps this 0; the long form overwrites it below.
    f->opacity = 0;
    bool ok = true;
    try {
      if (point_count > 0) {
        f->points.resize(point_count);
        for (uint32_t i = 0; i < point_count; ++i) {
          const uint8_t* p = image + point_offset + int64_t{i} * kFrisketPointBytes;
          f->points[i] = FrisketPoint{static_cast<int32_t>(get_word(p)), static_cast<int32_t>(get_word(p + 4))};
        }
        f->last_point = static_cast<int16_t>(point_count - 1);
      }
      if (longer) {
        const uint8_t* tail = r + 12 + 4 * children;
        if (!inside(tail - image, 16)) {
          ok = false;
        } else {
          f->group_level = static_cast<int16_t>(get_word(tail));
          f->opacity = static_cast<uint16_t>(get_word(tail + 4));
          f->feather_radius = static_cast<int32_t>(get_word(tail + 8));
          const int32_t controls = static_cast<int32_t>(get_word(tail + 12));
          int64_t at = tail + 16 - image;
          if (flags & kImageNamed) {
            // The first word has to be read before the name's full size is known, so the range is
            // checked twice.
            ok = inside(at, 4);
            if (ok) {
              unsigned char first[4];
              frisket_name_bytes(get_word(image + at), first);
              const int32_t stored = (first[0] + 4) & ~3;
              ok = inside(at, stored);
              if (ok) {
                // A length byte of 255 gives (255 + 4) & ~3 = 256 bytes, which still fits.
                unsigned char text[260] = {};
                for (int32_t k = 0; k < stored; k += 4) frisket_name_bytes(get_word(image + at + k), text + k);
                // A longer stored name keeps its first characters.
                const int len = std::min<int>(text[0], kFrisketNameLimit);
                f->name[0] = static_cast<unsigned char>(len);
                std::memcpy(f->name + 1, text + 1, static_cast<size_t>(len));
                // Advances by the stored size, not by the shortened length, or the control records
                // would be read from the wrong place.
                at += stored;
              }
            }
          }
          if (ok && controls > 0) {
            ok = controls <= 32767 && inside(at, int64_t{controls} * kFrisketControlRecordBytes);
            if (ok) {
              f->control_points.resize(static_cast<size_t>(controls));
              for (int32_t k = 0; k < controls; ++k) {
                const uint8_t* c = image + at + int64_t{k} * kFrisketControlRecordBytes;
                int32_t w[7];
                for (int j = 0; j < 7; ++j) w[j] = static_cast<int32_t>(get_word(c + 4 * j));
                f->control_points[static_cast<size_t>(k)] = FrisketControlPoint{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
              }
              f->control_point_count = static_cast<int16_t>(controls);
              // No usable outline was stored, as happens with leave_points_out, so it is rebuilt
              // from the control records. A failure to do so fails the record.
              if (f->last_point <= 0) {
                f->points.clear();
                f->last_point = -1;
                if (!flatten_path_outlines(f)) ok = false;
              }
            }
          }
        }
      } else if (default_name) {
        const int len = std::min<int>(default_name[0], kFrisketNameLimit);
        f->name[0] = static_cast<unsigned char>(len);
        std::memcpy(f->name + 1, default_name + 1, static_cast<size_t>(len));
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    // Children get no default name and count one level deeper. One unreadable child fails its
    // parent, and so on up to the top-level record.
    for (int32_t i = 0; ok && i < children; ++i) {
      Frisket* child = read(static_cast<int32_t>(get_word(r + 12 + 4 * i)), nullptr, depth + 1);
      if (!child) {
        ok = false;
        break;
      }
      list_append(f->children, child->link);
    }
    if (!ok) {
      free_frisket(f);
      return nullptr;
    }
    if (make_active)
      f->flags = (f->flags & ~(kFrisketMarked | kFrisketCurved | kFrisketAutoOutline | kFrisketActive)) | kFrisketActive |
                 kFrisketMarked;
    // Comes after the children are linked, since a group has no points of its own to take bounds
    // from.
    compute_frisket_bounds(f);
    return f;
  }
};

// Gives a pointer into the block, not a copy. The 8 bytes asked for are the check word and the
// count.
bool image_of(TbxHandle image, const uint8_t** bytes, int32_t* size) {
  if (!image || !*image) return false;
  *size = tbx_get_handle_size(image);
  *bytes = reinterpret_cast<const uint8_t*>(*image);
  return *size >= 8;
}

bool passes(const Frisket& f, uint32_t mask) { return storable(f) && (mask == 0 || (f.flags & mask)); }

}  // namespace

int32_t frisket_record_size(const Frisket& f, bool leave_points_out) {
  int32_t size = header_bytes(f) + kFrisketPointBytes * stored_point_count(f, leave_points_out);
  for_each_child(f, [&](const Frisket& child) { size += frisket_record_size(child, leave_points_out); });
  return size;
}

// place must be the image's start plus offset, since stored offsets count from the start of the
// image. The order is fixed words, child offsets, the other fixed fields, name, control records,
// points, then the children's records.
int32_t write_frisket_record(const Frisket& f, uint8_t* place, int32_t offset, bool leave_points_out) {
  const int32_t children = stored_child_count(f);
  const int32_t head = header_bytes(f);
  const int32_t points = stored_point_count(f, leave_points_out);
  put_word(place, static_cast<uint32_t>(points));
  put_word(place + 4, static_cast<uint32_t>(offset + head));
  put_word(place + 8, flags_word(f, children));
  uint8_t* tail = place + 12 + 4 * children;
  put_word(tail, static_cast<uint32_t>(static_cast<int32_t>(f.group_level)));
  put_word(tail + 4, f.opacity);
  put_word(tail + 8, static_cast<uint32_t>(f.feather_radius));
  const int32_t controls = control_count(f);
  put_word(tail + 12, static_cast<uint32_t>(controls));
  uint8_t* at = tail + 16;
  const int32_t text = name_bytes(f);
  for (int32_t k = 0; k < text; k += 4, at += 4) {
    unsigned char bytes[4];
    std::memcpy(bytes, f.name + k, 4);
    // The length byte is cut to the same limit that name_bytes used, so it never claims more
    // characters than were written.
    if (k == 0) bytes[0] = static_cast<unsigned char>(std::min<int>(f.name[0], kFrisketNameLimit));
    put_word(at, frisket_name_word(bytes));
  }
  for (int32_t k = 0; k < controls; ++k) {
    const FrisketControlPoint& c = f.control_points[static_cast<size_t>(k)];
    const int32_t w[7] = {c.flags, c.x, c.y, c.c1x, c.c1y, c.c2x, c.c2y};
    for (int j = 0; j < 7; ++j, at += 4) put_word(at, static_cast<uint32_t>(w[j]));
  }
  for (int32_t k = 0; k < points; ++k, at += 8) {
    put_word(at, static_cast<uint32_t>(f.points[static_cast<size_t>(k)].h));
    put_word(at + 4, static_cast<uint32_t>(f.points[static_cast<size_t>(k)].v));
  }
  int32_t written = static_cast<int32_t>(at - place);
  int32_t child = 0;
  for_each_child(f, [&](const Frisket& c) {
    // Each child's offset is known only once the earlier ones are written. In an unnamed group at
    // offset 12 with two plain triangles, the header is 36 bytes, so the first child lies at 48
    // and the second, 28 + 24 = 52 bytes on, at 100.
    put_word(place + 12 + 4 * child++, static_cast<uint32_t>(offset + written));
    written += write_frisket_record(c, place + written, offset + written, leave_points_out);
  });
  return written;
}

TbxHandle make_frisket_list_image(ListHead& list, uint32_t flag_mask, bool leave_points_out) {
  std::vector<Frisket*> stored;
  if (!list_head_empty(list)) {
    for (ListNode* n = list.next; n != &list; n = n->next) {
      Frisket* f = Frisket::from_link(n);
      // The mask is tested on top-level friskets alone; children are stored with their parent
      // whatever their flags.
      if (flag_mask != 0 && !(f->flags & flag_mask)) continue;
      if ((f->flags & kFrisketCurved) && control_count(*f) > 0) {
        const uint32_t saved = f->flags;
        flatten_path_outlines(f);
        compute_frisket_bounds(f);
        // With mask 0 the frisket keeps the flags it had before flattening. With a mask they stay
        // as flattening left them, and passes tests them again.
        if (flag_mask == 0) f->flags = saved;
      }
      if (passes(*f, flag_mask)) stored.push_back(f);
    }
  }
  const int32_t count = static_cast<int32_t>(stored.size());
  // Two top-level friskets put the first record at 8 + 8 = 16.
  int64_t total = 8 + 4 * int64_t{count};
  std::vector<int32_t> offsets;
  for (const Frisket* f : stored) {
    offsets.push_back(static_cast<int32_t>(total));
    total += frisket_record_size(*f, leave_points_out);
  }
  // Offsets are signed 32-bit words. The total is kept in 64 bits so that a larger image is
  // refused here, before any offset is used.
  if (total > 0x7FFFFFFF) return nullptr;
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(total));
  if (!h) return nullptr;
  auto* image = reinterpret_cast<uint8_t*>(*h);
  put_word(image, kFrisketImageMagic);
  put_word(image + 4, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    put_word(image + 8 + 4 * i, static_cast<uint32_t>(offsets[static_cast<size_t>(i)]));
    write_frisket_record(*stored[static_cast<size_t>(i)], image + offsets[static_cast<size_t>(i)],
                         offsets[static_cast<size_t>(i)], leave_points_out);
  }
  return h;
}

// A frisket with nothing to store gives a 12-byte image with count 0, which
// read_single_frisket_image refuses. Flattening here leaves its changes in the frisket.
TbxHandle make_single_frisket_image(Frisket* f, bool leave_points_out) {
  if (!f) return nullptr;
  if ((f->flags & kFrisketCurved) && control_count(*f) > 0) {
    flatten_path_outlines(f);
    compute_frisket_bounds(f);
  }
  const int32_t record = storable(*f) ? frisket_record_size(*f, leave_points_out) : 0;
  TbxHandle h = tbx_alloc_handle(12 + record);
  if (!h) return nullptr;
  auto* image = reinterpret_cast<uint8_t*>(*h);
  put_word(image, kFrisketImageMagic);
  put_word(image + 4, record ? 1 : 0);
  put_word(image + 8, 12);
  if (record) write_frisket_record(*f, image + 12, 12, leave_points_out);
  return h;
}

Frisket* frisket_from_image_record(const uint8_t* image, int32_t size, int32_t offset, const unsigned char* default_name,
                                   bool make_active) {
  if (!image) return nullptr;
  ImageReader reader{image, size, make_active, size / 12};
  return reader.read(offset, default_name, 0);
}

int read_frisket_list_image(ListHead& list, TbxHandle image, bool make_active, const unsigned char* default_name) {
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  // A zeroed head becomes an empty ring first, as the appending and freeing below need one.
  if (!list.next) list_head_init(list);
  if (!image_of(image, &bytes, &size) || get_word(bytes) != kFrisketImageMagic) {
    tbx_beep(1);
    return 0;
  }
  // Only the low 16 bits count, and as a signed number: 0xFFFF becomes -1 and is refused.
  const int32_t count = static_cast<int16_t>(get_word(bytes + 4));
  if (count < 0 || 8 + 4 * int64_t{count} > size) {
    free_frisket_list(list);
    return 0;
  }
  ImageReader reader{bytes, size, make_active, size / 12};
  for (int32_t i = 0; i < count; ++i) {
    Frisket* f = reader.read(static_cast<int32_t>(get_word(bytes + 8 + 4 * i)), default_name, 0);
    if (!f) {
      free_frisket_list(list);
      return 0;
    }
    list_append(list, f->link);
  }
  return 1;
}

Frisket* read_single_frisket_image(TbxHandle image) {
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (!image_of(image, &bytes, &size) || size < 12 || get_word(bytes) != kFrisketImageMagic ||
      get_word(bytes + 4) != 1) {
    tbx_beep(1);
    return nullptr;
  }
  return frisket_from_image_record(bytes, size, static_cast<int32_t>(get_word(bytes + 8)), nullptr, false);
}

void load_document_friskets(canvas* c, TbxHandle image) {
  if (!c) return;
  // Set before the image is looked at, so a canvas without a usable image still gets its mask over
  // the whole canvas.
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{0, 0, c->height, c->width};
  c->selection_state.friskets_rasterised = 0;
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  // The check word is tested here already so that a missing or foreign image stays silent;
  // read_frisket_list_image would beep.
  if (!image_of(image, &bytes, &size) || get_word(bytes) != kFrisketImageMagic) return;
  read_frisket_list_image(c->frisket_list, image, false, nullptr);
  if (c == current_canvas) drop_draw_mode_for_front_view();
}

// The first byte goes to the top of the word: length 3 with "ABC" gives 0x03414243.
uint32_t frisket_name_word(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void frisket_name_bytes(uint32_t word, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(word >> 24);
  bytes[1] = static_cast<unsigned char>(word >> 16);
  bytes[2] = static_cast<unsigned char>(word >> 8);
  bytes[3] = static_cast<unsigned char>(word);
}

// Swaps names along with numbers, which is why names are packed by frisket_name_word. On a
// big-endian machine nothing changes, and a tail of under four bytes is left alone.
void swap_frisket_image_words(uint8_t* image, int32_t size) {
  if constexpr (std::endian::native == std::endian::big) return;
  for (int32_t k = 0; k + 4 <= size; k += 4) {
    const uint32_t w = get_word(image + k);
    put_word(image + k, __builtin_bswap32(w));
  }
}
