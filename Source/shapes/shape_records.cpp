#include "shapes/shape_records.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "tbx_memory.h"

namespace {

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

struct In {
  const uint8_t* p;
  uint8_t u8() { return *p++; }
  uint16_t u16() {
    const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
    p += 2;
    return v;
  }
  uint32_t u32() {
    const uint32_t hi = u16();
    return (hi << 16) | u16();
  }
};

int16_t member_count_of(const shape& s) {
  int16_t n = 0;
  for (const ListNode* m = s.members.next; m && m != &s.members; m = m->next) ++n;
  return n;
}

}  // namespace

TbxHandle build_shape_record(const shape& s) {
  uint8_t bytes[kShapeRecordLimit] = {};
  Out o{bytes + 2};
  o.u32(s.flags);
  o.u32(s.shape_words[0]);
  o.u32(s.shape_words[1]);
  o.u8(s.shape_bytes[0]);
  o.u8(s.shape_bytes[1]);
  o.u32(s.fill_colour);
  o.u32(s.stroke_colour);
  o.u8(s.style_bytes[0]);
  o.u8(s.style_bytes[1]);
  o.u32(s.stroke_width);
  o.u32(s.paint_value);
  for (int16_t v : s.style_values) o.u16(static_cast<uint16_t>(v));
  for (int32_t v : s.exact_bounds) o.u32(static_cast<uint32_t>(v));
  o.u16(static_cast<uint16_t>(s.point_count));
  o.u16(static_cast<uint16_t>(member_count_of(s)));
  o.u16(static_cast<uint16_t>(s.bounds.top));
  o.u16(static_cast<uint16_t>(s.bounds.left));
  o.u16(static_cast<uint16_t>(s.bounds.bottom));
  o.u16(static_cast<uint16_t>(s.bounds.right));
  o.u8(s.selected);
  o.u8(s.open);
  o.u16(static_cast<uint16_t>(s.tree_level));
  std::memcpy(o.p, s.shape_state, sizeof s.shape_state);
  o.p += sizeof s.shape_state;
  const size_t name = std::min<size_t>(s.name.size(), 255);
  o.u8(static_cast<uint8_t>(name));
  std::memcpy(o.p, s.name.data(), name);
  o.p += name;
  int32_t length = static_cast<int32_t>(o.p - bytes);
  length += length & 1;
  bytes[0] = static_cast<uint8_t>(length >> 8);
  bytes[1] = static_cast<uint8_t>(length);
  TbxHandle h = tbx_alloc_handle(length);
  if (!h) return nullptr;
  std::memcpy(*h, bytes, static_cast<size_t>(length));
  return h;
}

bool parse_shape_record(const uint8_t* bytes, int32_t length, shape& s, int16_t* member_count) {
  if (!bytes || length < kShapeRecordFixedBytes + 1 || length > kShapeRecordLimit) return false;
  In in{bytes};
  if (in.u16() != length) return false;
  s.flags = in.u32();
  s.shape_words[0] = in.u32();
  s.shape_words[1] = in.u32();
  s.shape_bytes[0] = in.u8();
  s.shape_bytes[1] = in.u8();
  s.fill_colour = in.u32();
  s.stroke_colour = in.u32();
  s.style_bytes[0] = in.u8();
  s.style_bytes[1] = in.u8();
  s.stroke_width = in.u32();
  s.paint_value = in.u32();
  for (int16_t& v : s.style_values) v = static_cast<int16_t>(in.u16());
  for (int32_t& v : s.exact_bounds) v = static_cast<int32_t>(in.u32());
  const int16_t points = static_cast<int16_t>(in.u16());
  const int16_t members = static_cast<int16_t>(in.u16());
  if (points < 0 || members < 0) return false;
  s.point_count = points;
  s.bounds.top = static_cast<int16_t>(in.u16());
  s.bounds.left = static_cast<int16_t>(in.u16());
  s.bounds.bottom = static_cast<int16_t>(in.u16());
  s.bounds.right = static_cast<int16_t>(in.u16());
  s.selected = in.u8();
  s.open = in.u8();
  s.tree_level = static_cast<int16_t>(in.u16());
  std::memcpy(s.shape_state, in.p, sizeof s.shape_state);
  in.p += sizeof s.shape_state;
  const uint8_t name = in.u8();
  if (kShapeRecordFixedBytes + 1 + name > length) return false;
  s.name.assign(reinterpret_cast<const char*>(in.p), name);
  if (member_count) *member_count = members;
  return true;
}

int16_t shape_begin_change(shape& s) {
  if (s.flags & kShapeChanging) return 0;
  s.flags |= kShapeChanging;
  return 1;
}

void shape_end_change(shape& s, uint8_t began) {
  if (began) s.flags &= ~kShapeChanging;
}

shape* create_shape_object() { return new (std::nothrow) shape; }

void orient_shape_contours(shape* s, int16_t direction) {
  if (!s) return;
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t n = s->point_count;
    // Twice the signed area of the anchors' polygon, positive for counter-clockwise on screen.
    double area = 0;
    for (int16_t i = 0; i < n; ++i) {
      const ShapeControlPoint& a = p[i];
      const ShapeControlPoint& b = p[(i + 1) % n];
      area += double(a.anchor[0]) * b.anchor[1] - double(b.anchor[0]) * a.anchor[1];
    }
    const bool counter_clockwise = area < 0;  // y runs down
    if (n > 1 && counter_clockwise != (direction == 1)) {
      // Reversed: each segment's controls swap ends and the closing point repeats the first.
      std::vector<ShapeControlPoint> r(static_cast<size_t>(n) + 1);
      for (int16_t i = 0; i < n; ++i) {
        const ShapeControlPoint& src = p[n - 1 - i];
        const ShapeControlPoint& before = p[(2 * n - 2 - i) % n];
        r[static_cast<size_t>(i)] = src;
        std::memcpy(r[static_cast<size_t>(i)].out_control, before.in_control_next, sizeof src.out_control);
        std::memcpy(r[static_cast<size_t>(i)].in_control_next, before.out_control, sizeof src.out_control);
      }
      r[static_cast<size_t>(n)] = r[0];
      std::memcpy(p, r.data(), r.size() * sizeof(ShapeControlPoint));
    }
  }
  for (ListNode* m = s->members.next; m && m != &s->members; m = m->next)
    orient_shape_contours(static_cast<shape*>(cruiser::from_link(m)), direction);
}
