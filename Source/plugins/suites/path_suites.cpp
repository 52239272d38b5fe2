#include "plugins/suites/path_suites.h"

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/text_conversions.h"
#include "document/layers/new_shapes.h"
#include "document/tree/cruiser.h"
#include "document/tree/shape.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/not_provided.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kSegmentLimit = 8191;
constexpr int32_t kPointBytes = static_cast<int32_t>(sizeof(ShapeControlPoint));
constexpr int16_t kColorReportMessage = 8;
constexpr Fixed kStyleResolution = 300 * kFixedOne;
constexpr Fixed kInitialMiterLimit = 4 * kFixedOne;

cruiser* item_of(KmwArtHandle art) { return static_cast<cruiser*>(art); }
shape* path_of(KmwArtHandle art) {
  cruiser* item = item_of(art);
  return item && item->kind == kind_shape ? static_cast<shape*>(item) : nullptr;
}

Fixed flip(Fixed v) { return kArtworkPageHeight - v; }

ShapeControlPoint* records(shape& s) {
  return s.points && *s.points ? reinterpret_cast<ShapeControlPoint*>(*s.points) : nullptr;
}

// Room for n records; the memory manager's result when the block cannot grow.
int32_t ensure_room(shape& s, int32_t n) {
  const int32_t bytes = n * kPointBytes;
  if (!s.points) {
    s.points = tbx_alloc_handle_clear(bytes);
    return s.points ? 0 : tbx_last_memory_result();
  }
  if (tbx_get_handle_size(s.points) >= bytes) return 0;
  tbx_set_handle_size(s.points, bytes);
  return tbx_get_handle_size(s.points) >= bytes ? 0 : tbx_last_memory_result();
}

void set_segment_kind(ShapeControlPoint& p, uint32_t kind) {
  p.point_flags = (p.point_flags & ~kSegmentKindMask) | (kind << kSegmentKindShift);
}

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// round(amount × 255), clamped.
int32_t scaled_ink(Fixed amount) {
  const Fixed scaled = tbx_fixed_mul(amount, 255 * kFixedOne);
  return clamp_byte((scaled + kFixedOne / 2) >> 16);
}

Fixed ink_of(int32_t channel) { return tbx_fixed_div((255 - channel) * kFixedOne, 255 * kFixedOne); }

void copy_name_out(const cruiser& item, unsigned char* name) {
  std::memset(name, 0, 256);
  pstring_from_wide(name, plat::from_utf8(item.name).c_str());
}

}  // namespace

uint32_t AIColor_to_Pixel(const AIColor& colour) {
  if (colour.kind == kArtColorFourColor) {
    const int32_t k = scaled_ink(colour.values[3]);
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
      const int32_t x = clamp_byte(scaled_ink(colour.values[i]) + k);
      pixel |= static_cast<uint32_t>(255 - x) << (16 - 8 * i);
    }
    return pixel;
  }
  if (colour.kind == kArtColorGray) {
    const uint32_t v = static_cast<uint32_t>(255 - scaled_ink(colour.values[0]));
    return v << 16 | v << 8 | v;
  }
  report_plugin_error(kColorReportMessage, kPluginErrorNotImplemented, " AIColor_to_Pixel() unimplemented case");
  return 0;
}

AIColor pixel_to_aicolor(uint32_t pixel) {
  AIColor c;
  c.kind = kArtColorFourColor;
  c.values[0] = ink_of(static_cast<int32_t>(pixel >> 16 & 0xFF));
  c.values[1] = ink_of(static_cast<int32_t>(pixel >> 8 & 0xFF));
  c.values[2] = ink_of(static_cast<int32_t>(pixel & 0xFF));
  c.values[3] = 0;
  return c;
}

const KmwPathStyle* initial_path_style() {
  // Built once and kept for the run, like the suite tables.
  static const KmwPathStyle style = [] {
    KmwPathStyle s;
    s.fill_on = 1;
    s.stroke_on = 0;
    for (AIColor* c : {&s.fill_color, &s.stroke_color}) {
      c->kind = kArtColorFourColor;
      for (int i = 0; i < 4; ++i) c->values[i] = kFixedOne;
    }
    s.stroke_width = kFixedOne;
    s.miter_limit = kInitialMiterLimit;
    s.resolution = kStyleResolution;
    return s;
  }();
  return &style;
}

int32_t kmwGetPathSegmentCount(KmwArtHandle path, int16_t* count) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  if (count) *count = s->point_count;
  return 0;
}

int32_t kmwSetPathSegmentCount(KmwArtHandle path, int16_t count) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  if (count < 0 || count > kMostPathSegments) return kPluginErrorSegments;
  if (count > s->point_count) {
    // The old count stays when the block cannot grow.
    if (const int32_t r = ensure_room(*s, count + 1); r != 0) return r;
  }
  const bool shrank = count < s->point_count;
  s->point_count = count;
  if (shrank) queue_shape_update(s, 1, 1, 0, 0);
  return 0;
}

int32_t kmwSetPathSegments(KmwArtHandle path, int16_t first, int16_t count, const KmwPathSegment* segments) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  if (static_cast<int16_t>(first + count) > kSegmentLimit) return kPluginErrorSegments;
  if (first < 0 || count < 0 || (count > 0 && !segments)) return kPluginErrorParameter;
  if (count == 0) return 0;
  const int32_t end = first + count;
  if (const int32_t r = ensure_room(*s, end + 1); r != 0) return r;
  const bool grew = end > s->point_count;
  if (grew) s->point_count = static_cast<int16_t>(end);
  ShapeControlPoint* p = records(*s);
  const int16_t n = s->point_count;
  const int16_t began = shape_begin_change(*s);
  // New records start with their second control on their outgoing one. Done first, so that
  // the first record's incoming control, which goes to the last record, is not overwritten
  // when the last record is among those written.
  if (grew)
    for (int32_t k = 0; k < count; ++k) {
      p[first + k].in_control_next[0] = segments[k].out_point[0];
      p[first + k].in_control_next[1] = flip(segments[k].out_point[1]);
    }
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = first + k;
    const KmwPathSegment& seg = segments[k];
    ShapeControlPoint& r = p[at];
    if (seg.corner)
      r.point_flags |= POINT_CORNER;
    else
      r.point_flags &= ~POINT_CORNER;
    r.anchor[0] = seg.anchor[0];
    r.anchor[1] = flip(seg.anchor[1]);
    r.out_control[0] = seg.out_point[0];
    r.out_control[1] = flip(seg.out_point[1]);
    ShapeControlPoint* previous = at > 0 ? &p[at - 1] : (n > 1 && n - 1 != at ? &p[n - 1] : nullptr);
    if (previous) {
      previous->in_control_next[0] = seg.in_point[0];
      previous->in_control_next[1] = flip(seg.in_point[1]);
    }
    set_segment_kind(r, 1);
  }
  p[n] = p[0];
  shape_end_change(*s, static_cast<uint8_t>(began));
  queue_shape_update(s, 1, 1, 0, 0);
  return 0;
}

int32_t kmwGetPathSegments(KmwArtHandle path, int16_t first, int16_t count, KmwPathSegment* segments) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  if (first < 0 || count < 0 || first + count > s->point_count) return kPluginErrorSegments;
  if (count == 0) return 0;
  if (!segments) return kPluginErrorParameter;
  const ShapeControlPoint* p = records(*s);
  if (!p) return kPluginErrorSegments;
  const int16_t n = s->point_count;
  const bool closed = (s->flags & SHAPE_OPEN) == 0;
  const int16_t began = shape_begin_change(*s);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = first + k;
    const ShapeControlPoint& r = p[at];
    KmwPathSegment& seg = segments[k];
    seg.corner = (r.point_flags & POINT_CORNER) ? 1 : 0;
    seg.anchor[0] = r.anchor[0];
    seg.anchor[1] = flip(r.anchor[1]);
    seg.out_point[0] = r.out_control[0];
    seg.out_point[1] = flip(r.out_control[1]);
    const int32_t* in = at > 0 ? p[at - 1].in_control_next : closed ? p[n - 1].in_control_next : r.anchor;
    seg.in_point[0] = in[0];
    seg.in_point[1] = flip(in[1]);
  }
  shape_end_change(*s, static_cast<uint8_t>(began));
  return 0;
}

int32_t kmwGetPathClosed(KmwArtHandle path, uint8_t* closed) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  if (closed) *closed = (s->flags & SHAPE_OPEN) ? 0 : 1;
  return 0;
}

int32_t kmwSetPathClosed(KmwArtHandle path, uint8_t closed) {
  shape* s = path_of(path);
  if (!s) return kPluginErrorParameter;
  const int16_t began = shape_begin_change(*s);
  ShapeControlPoint* p = records(*s);
  const int16_t n = s->point_count;
  if (closed) {
    s->flags &= ~SHAPE_OPEN;
    if (p && n >= 0) set_segment_kind(p[n], 0);
  } else {
    s->flags |= SHAPE_OPEN;
    if (p && n > 1) set_segment_kind(p[n - 1], 0);
  }
  shape_end_change(*s, static_cast<uint8_t>(began));
  return 0;
}

int32_t kmwGetInitialPathStyle(KmwPathStyle* style) {
  const KmwPathStyle* initial = initial_path_style();
  if (style && initial) *style = *initial;
  return 0;
}

int32_t kmwGetPathStyle(KmwArtHandle path, KmwPathStyle* style) {
  cruiser* item = item_of(path);
  if (!item || !style) return kPluginErrorParameter;
  kmwGetInitialPathStyle(style);
  copy_name_out(*item, style->name);
  if (item->kind != kind_shape) return 0;
  auto& s = static_cast<shape&>(*item);
  if (s.flags & SHAPE_FILL) {
    style->fill_on = 1;
    style->fill_overprint = 0;
    style->fill_color = pixel_to_aicolor(s.fill_colour);
  } else {
    style->fill_on = 0;
  }
  if (s.flags & SHAPE_STROKE) {
    style->stroke_on = 1;
    style->stroke_overprint = 0;
    style->stroke_color = pixel_to_aicolor(s.stroke_colour);
    style->stroke_width = static_cast<Fixed>(s.stroke_width);
    style->miter_limit = static_cast<Fixed>(shape_miter_limit(s));
  } else {
    style->stroke_on = 0;
  }
  style->clip = 0;
  style->resolution = kStyleResolution;
  return 0;
}

int32_t kmwSetPathStyle(KmwArtHandle path, const KmwPathStyle* style) {
  cruiser* item = item_of(path);
  if (!item || !style) return kPluginErrorParameter;
  if (item->kind != kind_shape) {
    if (item->kind == kind_group) {
      std::wstring name;
      item->name = plat::to_utf8(wstring_from_pstring(name, style->name));
    }
    return 0;
  }
  auto& s = static_cast<shape&>(*item);
  if (style->fill_on) {
    s.flags |= SHAPE_FILL;
    s.fill_colour = AIColor_to_Pixel(style->fill_color);
  } else {
    s.flags &= ~SHAPE_FILL;
  }
  if (style->stroke_on) {
    s.flags |= SHAPE_STROKE;
    s.stroke_width = static_cast<uint32_t>(style->stroke_width);
    shape_miter_limit(s) = static_cast<uint32_t>(style->miter_limit);
    s.stroke_colour = AIColor_to_Pixel(style->stroke_color);
  } else {
    s.flags &= ~SHAPE_STROKE;
  }
  queue_shape_update(&s, 0, 1, 0, 0);
  return 0;
}

void fill_path_suite(PathSuite& s) {
  s.kmwGetPathSegmentCount = kmwGetPathSegmentCount;
  s.kmwSetPathSegmentCount = kmwSetPathSegmentCount;
  s.kmwGetPathSegments = kmwGetPathSegments;
  s.kmwSetPathSegments = kmwSetPathSegments;
  s.kmwGetPathClosed = kmwGetPathClosed;
  s.kmwSetPathClosed = kmwSetPathClosed;
  s.kmwGetPathGuide = not_provided<"kmwGetPathGuide", KmwArtHandle, uint8_t*>;
  s.kmwSetPathGuide = not_provided<"kmwSetPathGuide", KmwArtHandle, uint8_t>;
  s.kmwGetPathSegmentSelected = not_provided<"kmwGetPathSegmentSelected", KmwArtHandle, int16_t, uint8_t*>;
  s.kmwReversePathSegments = not_provided<"kmwReversePathSegments", KmwArtHandle>;
}

void fill_path_style_suite(PathStyleSuite& s) {
  s.kmwGetPathStyle = kmwGetPathStyle;
  s.kmwSetPathStyle = kmwSetPathStyle;
  s.kmwGetInitialPathStyle = kmwGetInitialPathStyle;
}
