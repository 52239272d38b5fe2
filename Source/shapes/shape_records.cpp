/*
 * Turns shapes into big-endian records and back, and sets the running direction of contours.
 * Writing goes in two steps that must agree byte for byte: shape_list_size measures the list, then
 * write_shape_list fills a block of that size without checking for its end. Reading trusts no
 * length: read_shape_list checks the bytes left before each part and builds one shape at a time.
 * Both recurse into subpaths, which are stored as a nested list after their parent.
 * orient_shape_contours works on shapes in memory and shares its running area through file-wide
 * variables.
 */
#include "shapes/shape_records.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/ListNode.h"
#include "files/text_truncation.h"
#include "Tiles/tile_manager.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_walker.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

// Writes high byte first and steps forward, so 0x1234 becomes 12 34 on any machine. It knows no
// end: the block must have been measured beforehand.
struct Out {
  uint8_t* p;
  void u8(uint8_t v) { *p++ = v; }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
};

// The reading counterpart of Out. It checks no length either, so the caller must know that the
// bytes are there.
struct In {
  const uint8_t* p;
  uint8_t u8() { return *p++; }
  uint16_t u16() {
    const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
    p += 2;
    return v;
  }
  uint32_t u32() {
    // The high half is read in a statement of its own because the operands of | have no fixed
    // order of evaluation.
    const uint32_t hi = u16();
    return (hi << 16) | u16();
  }
};

// The note of a record: its length-prefixed bytes, the length byte included; 0 for none.
int16_t note_field_length(const shape& s) {
  // "abc" gives 4, and a text longer than 255 bytes is cut to 255 and gives 256, the most that one
  // length byte can describe.
  return third_text(s).empty() ? 0 : static_cast<int16_t>(std::min<size_t>(third_text(s).size(), 255) + 1);
}

// The shape after s in its list, when another of the count follows.
const shape* next_of_count(const shape* s, int16_t index, int16_t count) {
  // The count is tested before the link is followed, so the walk does not run on into the list
  // head after the last shape.
  if (index + 1 >= count) return nullptr;
  const ListNode* n = s->link.next;
  return n ? dynamic_cast<const shape*>(cruiser::from_link(n)) : nullptr;
}

const shape* first_subpath(const shape& s) {
  // An empty list shows up either as a null next, for a head not set up, or as a head that points
  // to itself.
  const ListNode* n = s.members.next;
  return n && n != &s.members ? dynamic_cast<const shape*>(cruiser::from_link(n)) : nullptr;
}

int16_t member_count_of(const shape& s) {
  int16_t n = 0;
  for (const ListNode* m = s.members.next; m && m != &s.members; m = m->next) ++n;
  return n;
}

}  // namespace

int16_t shape_begin_change(shape& s) {
  if (s.flags & SHAPE_CHANGING) return 0;
  s.flags |= SHAPE_CHANGING;
  return 1;
}

void shape_end_change(shape& s, uint8_t began) {
  if (began) s.flags &= ~SHAPE_CHANGING;
}

void encode_shape_header(uint8_t* destination, const shape& s, int16_t& header_size) {
  // Clearing first gives the unused name bytes and the gap up to byte 64 a fixed value of zero.
  std::memset(destination, 0, kShapeHeaderBytes);
  Out o{destination};
  o.u16(static_cast<uint16_t>(kShapeHeaderBytes));
  o.u16(static_cast<uint16_t>(kShapeRecordVersion));
  o.u32(static_cast<uint32_t>(static_cast<int32_t>(member_count_of(s))));
  o.u16(static_cast<uint16_t>(s.kind));
  o.u16(static_cast<uint16_t>(s.tree_level));
  o.u8(0);
  o.u8(s.selected ? 1 : 0);
  o.u16(static_cast<uint16_t>(s.bounds.top));
  o.u16(static_cast<uint16_t>(s.bounds.left));
  o.u16(static_cast<uint16_t>(s.bounds.bottom));
  o.u16(static_cast<uint16_t>(s.bounds.right));
  o.u32(shape_flags(s));
  const size_t name = cut_at_character(s.name, kShapeRecordNameBytes);
  o.u8(static_cast<uint8_t>(name));
  std::memcpy(o.p, s.name.data(), name);
  // The name's length byte is byte 26 and its text starts at 27, so 32 bytes end at 58; the later
  // fields start at 64 whatever the name's length.
  o.p = destination + 64;
  o.u16(static_cast<uint16_t>(shape_word(s)));
  o.u8(s.style_bytes[0]);
  o.u8(shape_byte(s));
  o.u32(s.fill_colour);
  o.u32(s.stroke_colour);
  o.u32(s.stroke_width);
  o.u32(s.paint_value);
  o.u16(static_cast<uint16_t>(s.style_values[0]));
  o.u16(static_cast<uint16_t>(s.point_count));
  const ShapeBounds b = shape_exact_bounds(s);
  for (int32_t v : {b.left, b.top, b.right, b.bottom}) o.u32(static_cast<uint32_t>(v));
  o.u16(shape_fill_opacity(s));
  o.u16(shape_stroke_opacity(s));
  header_size = kShapeHeaderBytes;
}

bool decode_shape_header(shape& s, const uint8_t* source, int16_t& header_size, int32_t* subpath_count) {
  In in{source};
  header_size = static_cast<int16_t>(in.u16());
  const uint16_t version = in.u16();
  const int32_t subpaths = static_cast<int32_t>(in.u32());
  if (subpath_count) *subpath_count = subpaths;
  // Nothing in the shape has been touched yet, so a refusal leaves it whole; header_size and
  // subpath_count are already set by then.
  if (version != kShapeRecordVersion || header_size != kShapeHeaderBytes) return false;
  while (!list_head_empty(s.members)) {
    ListNode* node = s.members.next;
    // Unlinked before its release, so that the list does not keep a link to a released item.
    list_unlink(*node);
    release_cruiser(cruiser::from_link(node));
  }
  s.kind = static_cast<int16_t>(in.u16());
  s.tree_level = static_cast<int16_t>(in.u16());
  in.u8();
  s.selected = in.u8() ? 1 : 0;
  s.bounds.top = static_cast<int16_t>(in.u16());
  s.bounds.left = static_cast<int16_t>(in.u16());
  s.bounds.bottom = static_cast<int16_t>(in.u16());
  s.bounds.right = static_cast<int16_t>(in.u16());
  shape_flags(s) = in.u32();
  // A length byte of 200 is taken as 32, which keeps the name inside its field.
  const uint8_t name = std::min<uint8_t>(in.u8(), kShapeRecordNameBytes);
  s.name.assign(reinterpret_cast<const char*>(in.p), name);
  in.p = source + 64;
  shape_word(s) = in.u16();
  s.style_bytes[0] = in.u8();
  shape_byte(s) = in.u8();
  s.fill_colour = in.u32();
  s.stroke_colour = in.u32();
  s.stroke_width = in.u32();
  s.paint_value = in.u32();
  s.style_values[0] = static_cast<int16_t>(in.u16());
  // The count now speaks for points that are not loaded yet; read_shape_list supplies the block
  // straight afterwards.
  s.point_count = static_cast<int16_t>(in.u16());
  ShapeBounds b{};
  b.left = static_cast<int32_t>(in.u32());
  b.top = static_cast<int32_t>(in.u32());
  b.right = static_cast<int32_t>(in.u32());
  b.bottom = static_cast<int32_t>(in.u32());
  set_shape_exact_bounds(s, b);
  set_shape_fill_opacity(s, in.u16());
  set_shape_stroke_opacity(s, in.u16());
  // The record has no origin of its own, so it is taken from the bounds.
  s.origin_h = s.bounds.left;
  s.origin_v = s.bounds.top;
  return true;
}

// Must mirror write_shape_list. A shape with 3 points, the note "abc" and no subpaths takes 2 for
// the count, 108 for the header, 160 for four point records, 2 + 4 for the note and 2 for the
// empty subpath list: 278 bytes.
int32_t shape_list_size(const shape* first, int16_t count) {
  int32_t size = 2;
  const shape* s = first;
  for (int16_t i = 0; i < count && s; s = next_of_count(s, i, count), ++i) {
    const int16_t note = note_field_length(*s);
    size += kShapeHeaderBytes + 40 * (std::max<int16_t>(s->point_count, 0) + 1) + 2 + note + (note & 1);
    size += shape_list_size(first_subpath(*s), member_count_of(*s));
  }
  return size;
}

uint8_t* write_shape_list(uint8_t* destination, const shape* first, int16_t count) {
  Out o{destination};
  o.u16(static_cast<uint16_t>(count));
  const shape* s = first;
  for (int16_t i = 0; i < count && s; s = next_of_count(s, i, count), ++i) {
    int16_t header = 0;
    encode_shape_header(o.p, *s, header);
    o.p += header;
    // The points as they stand inside the bracket; a shape without a block writes zero records.
    const int16_t points = std::max<int16_t>(s->point_count, 0);
    const size_t bytes = 40 * (static_cast<size_t>(points) + 1);
    auto& changing = const_cast<shape&>(*s);
    const int16_t bracket = shape_begin_change(changing);
    const ShapeControlPoint* p = shape_points(*s);
    // A block smaller than the count claims is not read, since the copy would run past its end.
    if (p && tbx_get_handle_size(s->points) >= static_cast<int32_t>(bytes))
      std::memcpy(o.p, p, bytes);
    else
      std::memset(o.p, 0, bytes);
    shape_end_change(changing, static_cast<uint8_t>(bracket));
    // Swaps the copy in the output; the shape's own points keep the machine's byte order.
    tbx_swap32_buffer(o.p, static_cast<int32_t>(bytes));
    o.p += bytes;
    const int16_t note = note_field_length(*s);
    o.u16(static_cast<uint16_t>(note));
    if (note > 0) {
      o.u8(static_cast<uint8_t>(note - 1));
      std::memcpy(o.p, third_text(*s).data(), static_cast<size_t>(note - 1));
      o.p += note - 1;
      // Pads an odd field to an even length; the pad byte is not counted in the stored length, so
      // the reader has to work it out again.
      if (note & 1) o.u8(0);
    }
    o.p = write_shape_list(o.p, first_subpath(*s), member_count_of(*s));
  }
  return o.p;
}

// bytes_left changes only on success, as the count is kept in a local until the end. A count of
// zero or below reads as an empty list.
const uint8_t* read_shape_list(const uint8_t* source, int32_t* bytes_left, ListHead& list,
                               void (*added)(shape* s)) {
  if (!source || !bytes_left || *bytes_left < 2) return nullptr;
  In in{source};
  int32_t left = *bytes_left - 2;
  const int16_t count = static_cast<int16_t>(in.u16());
  for (int16_t i = 0; i < count; ++i) {
    if (left < kShapeHeaderBytes) return nullptr;
    shape* s = create_shape_object();
    if (!s) return nullptr;
    int16_t header = 0;
    if (!decode_shape_header(*s, in.p, header, nullptr)) {
      release_cruiser(s);
      return nullptr;
    }
    in.p += header;
    left -= header;
    // The shape is in no list until it is complete, so each refusal from here on has to release
    // it.
    auto refuse = [s]() -> const uint8_t* {
      release_cruiser(s);
      return nullptr;
    };
    if (s->point_count < 0) return refuse();
    const int32_t bytes = 40 * (s->point_count + 1);
    if (left < bytes) return refuse();
    s->points = tbx_alloc_handle(bytes);
    if (!s->points) return refuse();
    std::memcpy(*s->points, in.p, static_cast<size_t>(bytes));
    tbx_swap32_buffer(*s->points, bytes);
    in.p += bytes;
    left -= bytes;
    if (left < 2) return refuse();
    const uint16_t note = in.u16();
    left -= 2;
    if (note == 0) {
      third_text(*s).clear();
    } else {
      // A note field of 3 bytes occupies 4. More than 256 cannot come from one length byte and its
      // text, so it is refused.
      const int32_t skipped = note + (note & 1);
      if (note > 256 || skipped > left) return refuse();
      // The length byte is capped by the field's size, so a false one cannot pull in bytes that
      // follow the note.
      const uint8_t length = std::min<uint8_t>(in.p[0], static_cast<uint8_t>(note - 1));
      third_text(*s).assign(reinterpret_cast<const char*>(in.p + 1), length);
      in.p += skipped;
      left -= skipped;
    }
    // Subpaths go into the shape's own list and are not reported to added, which hears of the
    // outer shapes only.
    const uint8_t* after = read_shape_list(in.p, &left, s->members, nullptr);
    if (!after) return refuse();
    in.p = after;
    list_append(list, s->link);
    if (added) added(s);
  }
  *bytes_left = left;
  return in.p;
}

TbxHandle shapes_to_handle(const shape* first, int16_t count) {
  const int32_t size = shape_list_size(first, count);
  if (!ITileManager::instance().memory_prep(static_cast<uint64_t>(size))) return nullptr;
  TbxHandle block = tbx_alloc_handle(size);
  if (!block) return nullptr;
  write_shape_list(reinterpret_cast<uint8_t*>(*block), first, count);
  return block;
}

int16_t shapes_from_handle(TbxHandle block, ListHead& list, void (*added)(shape* s)) {
  // A null or emptied handle counts as 0 bytes, which the reader refuses, so it ends in the alert
  // too.
  int32_t left = block && *block ? tbx_get_handle_size(block) : 0;
  if (!read_shape_list(reinterpret_cast<const uint8_t*>(block ? *block : nullptr), &left, list, added)) {
    error_alert(kBadShapeDataAlert);
    return 0;
  }
  return 1;
}

shape* create_shape_object() { return new (std::nothrow) shape; }

namespace {

// Twice the signed area of the flattened contour, measured from the first anchor's height.
double orient_area = 0;
// The walker's callbacks take no context, so the sum, base and previous point live here, and only
// one contour can be measured at a time.
int32_t orient_base_y = 0;
FlatPoint orient_prev;

int16_t orient_area_start(const FlatPoint& p, ShapeControlPoint*) {
  orient_prev = p;
  return 0;
}

// Adds width times the sum of both heights for each edge. The square (0,0), (10,0), (10,10),
// (0,10) gets -10 * 20 = -200 from its bottom edge and 0 from the others: twice its area of 100,
// and negative, so it counts as direction 1.
int16_t orient_area_step(const FlatPoint& p, ShapeControlPoint*) {
  const int32_t dx = p.x - orient_prev.x;
  const int32_t sum = (p.y - orient_base_y) + (orient_prev.y - orient_base_y);
  orient_area += (dx / 65536.0) * (sum / 65536.0);
  orient_prev = p;
  return 0;
}

// Each segment becomes the same curve run backwards.
void reverse_points(ShapeControlPoint* p, int16_t n) {
  // Swapping whole records leaves each segment's controls one record too far on. With A, B, C
  // turned into C, B, A, the segment C to B needs the controls stored with B, exchanged, because
  // the curve now leaves where it used to arrive.
  for (int16_t k = 0; k < n - 1 - k; ++k) std::swap(p[k], p[n - 1 - k]);
  // The first record's controls belong to the closing segment, which ends up last; the loop
  // overwrites them at once, so they are saved here.
  int32_t kept_out[2], kept_in[2];
  std::memcpy(kept_out, p[0].out_control, sizeof kept_out);
  std::memcpy(kept_in, p[0].in_control_next, sizeof kept_in);
  for (int16_t k = 0; k + 1 < n; ++k) {
    std::memcpy(p[k].out_control, p[k + 1].in_control_next, sizeof kept_out);
    std::memcpy(p[k].in_control_next, p[k + 1].out_control, sizeof kept_in);
  }
  std::memcpy(p[n - 1].out_control, kept_in, sizeof kept_in);
  std::memcpy(p[n - 1].in_control_next, kept_out, sizeof kept_out);
  // The block holds n + 1 records, the last repeating the first, so the copy is renewed after the
  // turn.
  p[n] = p[0];
}

}  // namespace

void orient_shape_contours(shape* s, int16_t direction) {
  if (!s || (s->flags & SHAPE_OPEN)) return;
  if (ShapeControlPoint* p = shape_points(*s)) {
    orient_area = 0;
    orient_base_y = p[0].anchor[1];
    ShapeWalker w;
    // Subpaths are left out of the walk, as their areas would mix with this contour's; the loop
    // below gives each its own measurement.
    init_shape_walker(w, kWalkFlatten | kWalkDocumentCoords | kWalkNoSubpaths);
    w.flatness = 0x40000;
    w.first_point = orient_area_start;
    w.flat_point = orient_area_step;
    walk_shape(s, w);
    const int16_t current = orient_area <= 0 ? 1 : 0;
    // A contour that encloses nothing (its points on one line, or no segment leaving them) runs
    // neither way: turning it round would only turn it back the next time, and a document holding
    // one would change each time it is opened.
    if (current != direction && orient_area != 0 && s->point_count >= 2) {
      const int16_t bracket = shape_begin_change(*s);
      reverse_points(p, s->point_count);
      shape_end_change(*s, static_cast<uint8_t>(bracket));
    }
  }
  // The direction flips at each depth: with 1 outside, a hole gets 0 and an island within it 1.
  // This runs only after the parent's area has been used, since the recursion overwrites it.
  for (ListNode* m = s->members.next; m && m != &s->members; m = m->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(m))) orient_shape_contours(sub, static_cast<int16_t>(1 - direction));
}
