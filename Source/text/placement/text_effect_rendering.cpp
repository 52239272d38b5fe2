// The text's effects drawn into pixels: the drop shadow and the inner shadow, the soft and the
// motion blur of the text and of its shadow. Unblurred coverage goes straight to the target;
// a blur, and the inner shadow, need the whole coverage first, which is rendered into an 8-bit
// mask of the area grown by the blur's reach, blurred there and kept for the next call.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "shapes/coverage_blurs.h"
#include "shapes/scan_converter.h"
#include "shapes/shape_rendering.h"
#include "shapes/raster/scan_bitmap.h"
#include "shapes/raster/span_compositing.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/outlines/outline_tree.h"
#include "text/placement/CObjectPlacement.h"
#include "text/rendering/glyph_rasterising.h"
#include "text/rendering/glyph_spans.h"
#include "text/placement/text_render_target.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr float kBlurScale = 36.0f;

int32_t fixed_opacity(float opacity) { return static_cast<int32_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 65536.0f)); }
int32_t to_fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// Rectangles that do not meet give an inverted result, such as left 20 and right 10, so callers
// test is_empty or use loops that then run zero times.
IntRect intersect(const IntRect& a, const IntRect& b) {
  return IntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool is_empty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The document rectangle's corners mapped into target pixels, enclosed in whole pixels.
IntRect mapped_bounds(const FloatRect& r, const FixedAffine& m) {
  // All four corners are taken because a rotating or mirroring map can make any of them the
  // extreme. The start values lie beyond every real coordinate, so the first corner replaces them.
  double lo_x = 1e300, lo_y = 1e300, hi_x = -1e300, hi_y = -1e300;
  for (const double x : {static_cast<double>(r.left), static_cast<double>(r.right)})
    for (const double y : {static_cast<double>(r.top), static_cast<double>(r.bottom)}) {
      double q[2] = {x * 65536.0, y * 65536.0};
      m.ApplyToDoublePoint(q);
      lo_x = std::min(lo_x, q[0] / 65536.0);
      hi_x = std::max(hi_x, q[0] / 65536.0);
      lo_y = std::min(lo_y, q[1] / 65536.0);
      hi_y = std::max(hi_y, q[1] / 65536.0);
    }
  // Clamping first keeps the conversion to int32_t in range, and even a width between both limits,
  // 2e9, still fits.
  const auto clampi = [](double v) { return static_cast<int32_t>(std::clamp(v, -1.0e9, 1.0e9)); };
  return IntRect{clampi(std::floor(lo_x)), clampi(std::floor(lo_y)), clampi(std::ceil(hi_x)), clampi(std::ceil(hi_y))};
}

// A run of coverage bytes as 16.16 coverage.
void widen_coverage(const uint8_t* bytes, int32_t count, std::vector<int32_t>& out) {
  // The caller's vector is resized and reused from row to row. Adding 127 rounds to nearest: 255
  // becomes exactly 0x10000 and 128 becomes 32897.
  out.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = (bytes[i] * 0x10000 + 127) / 255;
}

// A colour laid by coverage over a run of composited pixels with the text's own method and
// opacity, as the glyphs drawn directly lay it: nothing the layers composited before the text
// left set up takes part, and the pixels keep their top bytes.
void composite_text_span(uint32_t* pixels, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
                         int32_t opacity, int16_t method) {
  ScanBitmap row;
  clear_scan_bitmap(row);
  // The one-row bitmap starts at the row's first pixel, not at the run, so that x keeps its
  // meaning; its width ends just after the run.
  describe_pixel_buffer(row, pixels, x + count, 1, (x + count) * 4);
  GlyphSpanTarget target;
  target.destination = &row;
  target.opacity = static_cast<float>(opacity) / 65536.0f;
  target.composite_method = method;
  target.colour = colour;
  // The span call takes its length as int16_t, so longer runs are cut into pieces that fit: 40000
  // pixels go as 16384, 16384 and 7232.
  constexpr int32_t kLongestSpan = 0x4000;
  for (int32_t done = 0; done < count; done += kLongestSpan)
    span_colour_keeping_top_bytes(&target, 0, x + done, static_cast<int16_t>(std::min(kLongestSpan, count - done)),
                                  coverage + done);
}

// Lays a colour by coverage over a run of the target's row, as the target takes it.
void lay_span(const TextRenderTarget& t, int32_t row, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
              int32_t opacity, int16_t method) {
  // Points at the start of the row; both branches add x themselves. Layer pixels take no composite
  // method, so it is passed on only in the other branch.
  uint32_t* pixels = t.pixels + static_cast<ptrdiff_t>(row) * t.width;
  if (t.mode == CoverageTarget::kLayerPixels) lay_coverage_span_in_layer(pixels, x, count, coverage, colour, opacity);
  else composite_text_span(pixels, x, count, coverage, colour, opacity, method);
}

// Where the mask and the target's area overlap, the mask bytes become the transparency of the
// target's pixels.
void mask_into_alpha(const TextMask& mask, const TextRenderTarget& t) {
  // Full coverage 255 writes a top byte of 0 and no coverage writes 255, while the colour bytes
  // stay. Pixels outside the overlap keep their top byte.
  const IntRect o = intersect(mask.rect, t.area);
  if (is_empty(o)) return;
  for (int32_t y = o.top; y < o.bottom; ++y) {
    const uint8_t* m = mask.row(y - mask.rect.top);
    uint32_t* pixels = t.pixels + static_cast<ptrdiff_t>(y) * t.width;
    for (int32_t x = o.left; x < o.right; ++x)
      pixels[x] = (pixels[x] & 0x00FFFFFFu) | (static_cast<uint32_t>(255 - m[x - mask.rect.left]) << 24);
  }
}

// The coverage of the text that the displaced copy does not cover: s = t x (255 - s) / 255.
bool knock_out_inner_shadow(const TextMask* text, TextMask& shadow) {
  if (!text) return false;
  const IntRect o = intersect(text->rect, shadow.rect);
  // With no overlap the text's coverage is 0 at every pixel of the shadow mask, and so is the
  // product.
  if (is_empty(o)) {
    std::fill(shadow.bytes.begin(), shadow.bytes.end(), 0);
    return true;
  }
  // One row of text coverage in the shadow mask's own columns, cleared for every row so that
  // pixels outside the text mask count as 0.
  std::vector<uint8_t> row(static_cast<size_t>(shadow.width()));
  for (int32_t y = shadow.rect.top; y < shadow.rect.bottom; ++y) {
    std::fill(row.begin(), row.end(), 0);
    if (y >= o.top && y < o.bottom)
      for (int32_t x = o.left; x < o.right; ++x)
        row[static_cast<size_t>(x - shadow.rect.left)] = text->row(y - text->rect.top)[x - text->rect.left];
    uint8_t* s = shadow.bytes.data() + static_cast<size_t>(y - shadow.rect.top) * static_cast<size_t>(shadow.width());
    // Text 200 under a displaced copy of 51 leaves 200 x 204 / 255 = 160. A copy of 255 leaves
    // nothing, and a copy of 0 leaves the text's full coverage.
    for (int32_t x = 0; x < shadow.width(); ++x) s[x] = static_cast<uint8_t>((row[static_cast<size_t>(x)] * (255 - s[x]) + 127) / 255);
  }
  return true;
}

// The target's pixels as the rasteriser addresses them.
ScanBitmap target_bitmap(const TextRenderTarget& t) {
  // Only describes the target's pixels; drawing into the bitmap writes straight into them.
  ScanBitmap b;
  clear_scan_bitmap(b);
  describe_pixel_buffer(b, t.pixels, t.width, t.rows, t.width * 4);
  return b;
}

// Refers to the mask's own bytes, so it holds only until that vector is resized or destroyed.
ScanBitmap mask_bitmap(TextMask& mask) { return coverage_bytes_bitmap(mask.bytes.data(), mask.width(), mask.height()); }

}  // namespace

// Defined here because the header only forward-declares TextMask, and unique_ptr needs the
// complete type to delete the masks.
CObjectPlacement::~CObjectPlacement() = default;

// Frees the bytes only; the mask rectangles and the clipped flags keep their last values.
void CObjectPlacement::ReleaseMasks() {
  text_mask.reset();
  shadow_mask.reset();
}

bool CObjectPlacement::UpdateSoftBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m,
                                          uint8_t& clipped, FloatPoint offset, float amount, const IntRect* extra) {
  return UpdateBlurMask(slot, rect, m, clipped, offset, false, amount, 0, extra);
}

bool CObjectPlacement::UpdateMotionBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m,
                                            uint8_t& clipped, FloatPoint offset, float amount, float angle,
                                            const IntRect* extra) {
  return UpdateBlurMask(slot, rect, m, clipped, offset, true, amount, angle, extra);
}

// Renders the coverage of all glyphs into a mask and blurs it. The result is false only when
// memory or the rendering fails; a true result may still leave the slot empty, so the users of a
// mask test the slot itself.
bool CObjectPlacement::UpdateBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m,
                                      uint8_t& clipped, FloatPoint offset, bool motion, float amount, float angle,
                                      const IntRect* extra) {
  // The slot is emptied at the start, so every early return below leaves it without a mask and an
  // outdated one cannot be drawn.
  std::unique_ptr<TextMask> old = std::move(slot);
  const bool use_soft = !motion;
  // The stored amount times 36 is document pixels, and the map's 16.16 scale turns that into
  // target pixels: 0.25 at scale 2 is 9 document pixels, 18 in the target.
  const double length = std::fabs(amount) * kBlurScale * (m.ScaleFactor() / 65536.0);
  int16_t margin_h = 0, margin_v = 0;
  if (use_soft) margin_h = margin_v = blur_margin(to_fixed(length));
  else motion_blur_margins(to_fixed(length), to_fixed(angle), &margin_h, &margin_v);
  FloatRect r = bounds;
  // The offset is in document units and so must be applied before the map.
  r.Offset(offset.x, offset.y);
  IntRect i = mapped_bounds(r, m);
  // The extra rectangle is already in target pixels. It widens the shadow's mask to the text's, so
  // that the knock-out has a shadow value for the text's pixels too.
  if (extra) i = IntRect{std::min(i.left, extra->left), std::min(i.top, extra->top), std::max(i.right, extra->right),
                         std::max(i.bottom, extra->bottom)};
  // Nothing to draw is a success with an empty slot; the rectangle and the clipped flag keep their
  // earlier values.
  if (int_rect_disjoint(i, render_area)) return true;
  // Taken before the clip and without the margin: it tells whether part of the coverage's own box
  // was cut off.
  clipped = i.top < render_area.top || i.left < render_area.left || render_area.bottom < i.bottom ||
            render_area.right < i.right;
  // Clip first, then grow. With an area of 0 to 100, a box of 20 to 300 and a margin of 9, the
  // mask spans 11 to 109: ink just outside the area can still blur into it. The mask may thus
  // reach past the area, and its users intersect again.
  i = intersect(i, render_area);
  i.left -= margin_h;
  i.right += margin_h;
  i.top -= margin_v;
  i.bottom += margin_v;
  std::unique_ptr<TextMask> mask;
  // Only the buffer is reused, and only at exactly the same width and height; its position may
  // differ, and the coverage is always rendered again.
  if (old && old->width() == i.right - i.left && old->height() == i.bottom - i.top) {
    mask = std::move(old);
  } else {
    mask.reset(new (std::nothrow) TextMask);
    if (!mask) return false;
    try {
      mask->bytes.resize(static_cast<size_t>(i.right - i.left) * static_cast<size_t>(i.bottom - i.top));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  mask->rect = i;
  rect = i;
  // A reused buffer still holds the last blurred coverage, which would otherwise mix with the new
  // one.
  std::fill(mask->bytes.begin(), mask->bytes.end(), 0);
  // The coverage of every glyph, each contour tree one fill, in the mask's own pixels.
  ScanBitmap into = mask_bitmap(*mask);
  // Moves the mask's top left corner to pixel (0, 0) after the document has been mapped to target
  // pixels.
  FloatAffine to_mask;
  to_mask.SetFromFixedAffine(m);
  to_mask.Translate(FloatPoint{static_cast<float>(-i.left), static_cast<float>(-i.top)});
  const IntRect whole{0, 0, mask->width(), mask->height()};
  if (!RenderCoverageAt(offset, into, whole, to_mask)) return false;
  // Tests the scaled length, so an amount of 0 keeps the plain coverage that the inner shadow asks
  // for.
  if (length != 0) {
    CoverageBitmap bitmap = mask->bitmap();
    if (use_soft) blur_coverage(bitmap, to_fixed(length));
    else motion_blur_coverage(bitmap, to_fixed(length), to_fixed(angle));
  }
  // The slot is filled only here, once rendering and blurring are done.
  slot = std::move(mask);
  return true;
}

// With no blur and unblurred_too clear, nothing is built and an older mask stays in the slot, so
// callers then draw the glyphs directly and do not read it.
bool CObjectPlacement::UpdateTextMask(const FixedAffine& m, bool unblurred_too) {
  if (soft_blur != 0 || (motion_blur == 0 && unblurred_too))
    return UpdateSoftBlurMask(text_mask, text_mask_rect, m, text_mask_clipped, FloatPoint{}, soft_blur, nullptr);
  if (motion_blur != 0)
    return UpdateMotionBlurMask(text_mask, text_mask_rect, m, text_mask_clipped, FloatPoint{}, motion_blur,
                                motion_angle, nullptr);
  return true;
}

// The same choice as for the text, but the glyphs are displaced by the shadow offset and the mask
// can be widened by extra.
bool CObjectPlacement::UpdateShadowMask(const FixedAffine& m, bool unblurred_too, const IntRect* extra) {
  if (shadow_soft_blur != 0 || (shadow_motion_blur == 0 && unblurred_too))
    return UpdateSoftBlurMask(shadow_mask, shadow_mask_rect, m, shadow_mask_clipped, shadow_offset, shadow_soft_blur,
                              extra);
  if (shadow_motion_blur != 0)
    return UpdateMotionBlurMask(shadow_mask, shadow_mask_rect, m, shadow_mask_clipped, shadow_offset,
                                shadow_motion_blur, shadow_motion_angle, extra);
  return true;
}

void CObjectPlacement::RenderTextDirect(const TextRenderTarget& t, bool transparency, bool keep_colour) {
  RenderDirect(t, false, transparency, keep_colour);
}

void CObjectPlacement::RenderShadowDirect(const TextRenderTarget& t, bool transparency, bool keep_colour) {
  RenderDirect(t, true, transparency, keep_colour);
}

void CObjectPlacement::RenderDirect(const TextRenderTarget& t, bool shadow, bool transparency, bool keep_colour) {
  const IntRect& a = t.area;
  // Writing transparency is not held back by an opacity of 0; only the colour passes stop there.
  const bool alpha = transparency && !keep_colour;
  const float shown = shadow ? shadow_opacity : opacity;
  if (is_empty(a) || (!alpha && shown <= 0)) return;
  if (t.mode == CoverageTarget::kLayerPixels && !alpha) {
    // Layer pixels take the colour by the over rule of their own transparency: the glyphs as one fill.
    ScanConverter sc(a.right - a.left, a.bottom - a.top, false);
    // The converter covers just the area, so the edges are shifted by its corner, and the corner
    // is added back to each span below.
    AddGlyphEdges(sc, shadow ? shadow_offset : FloatPoint{}, *t.map, -a.left, -a.top);
    const int32_t o = fixed_opacity(shown);
    const uint32_t colour = shadow ? shadow_color : color;
    const int16_t method = shadow ? shadow_composite_method : composite_method;
    sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
      lay_span(t, row + a.top, a.left + x, count, coverage, colour, o, method);
    });
    return;
  }
  // Glyph by glyph, each contour tree through the rasteriser.
  ScanBitmap target = target_bitmap(t);
  FloatAffine m;
  m.SetFromFixedAffine(*t.map);
  if (shadow) RenderShadow(target, a, m, transparency, keep_colour);
  else RenderText(target, a, m, transparency, keep_colour);
}

// Lays the colour only where mask and area overlap. The mask is read relative to its own corner,
// the target by its own rows and columns.
void CObjectPlacement::CompositeMask(const TextMask& mask, const TextRenderTarget& t, uint32_t colour, float opacity,
                                     int16_t method) const {
  const IntRect o = intersect(mask.rect, t.area);
  if (is_empty(o) || opacity <= 0) return;
  std::vector<int32_t> coverage;
  const int32_t fixed = fixed_opacity(opacity);
  for (int32_t y = o.top; y < o.bottom; ++y) {
    widen_coverage(mask.row(y - mask.rect.top) + (o.left - mask.rect.left), o.right - o.left, coverage);
    lay_span(t, y, o.left, o.right - o.left, coverage.data(), colour, fixed, method);
  }
}

// Needs the unknocked shadow mask, where a byte says how much of the displaced copy covers the
// pixel. The text mask decides where anything is drawn at all.
void CObjectPlacement::CompositeTextWithInnerShadow(const TextRenderTarget& t) const {
  if (!text_mask) return;
  const IntRect o = intersect(text_mask->rect, t.area);
  if (is_empty(o)) return;
  const int32_t width = o.right - o.left;
  std::vector<uint32_t> tinted(static_cast<size_t>(width));
  std::vector<int32_t> shadow_cover, text_cover;
  for (int32_t y = o.top; y < o.bottom; ++y) {
    // The whole row takes the shadow's tint, and the plain text colour comes back where the
    // displaced copy of the text covers.
    std::fill(tinted.begin(), tinted.end(), color & 0x00FFFFFFu);
    // Tints the plain text colour by the shadow's own method and opacity, before the target's
    // pixels are involved.
    composite_span_colour(composite_method_to_span_op(shadow_composite_method), fixed_opacity(shadow_opacity),
                          tinted.data(), shadow_color, static_cast<int16_t>(width));
    // Rows and columns outside the shadow mask keep the full tint, since the displaced copy does
    // not reach them.
    if (shadow_mask && y >= shadow_mask->rect.top && y < shadow_mask->rect.bottom) {
      const int32_t from = std::max(o.left, shadow_mask->rect.left), to = std::min(o.right, shadow_mask->rect.right);
      if (to > from) {
        widen_coverage(shadow_mask->row(y - shadow_mask->rect.top) + (from - shadow_mask->rect.left), to - from,
                       shadow_cover);
        // The copy's coverage is the weight: full coverage restores the text colour, half coverage
        // leaves a mix of both.
        composite_span_colour_weight(kBlendNormal, 0x10000, tinted.data() + (from - o.left), color,
                                     shadow_cover.data(), static_cast<int16_t>(to - from));
      }
    }
    widen_coverage(text_mask->row(y - text_mask->rect.top) + (o.left - text_mask->rect.left), width, text_cover);
    const int32_t opacity = fixed_opacity(this->opacity);
    for (int32_t x = 0; x < width; ++x) {
      if (text_cover[static_cast<size_t>(x)] == 0) continue;
      // Spans of one pixel, because each pixel of the row may have its own tinted colour.
      lay_span(t, y, o.left + x, 1, &text_cover[static_cast<size_t>(x)], tinted[static_cast<size_t>(x)] & 0x00FFFFFFu,
               opacity, composite_method);
    }
  }
}

// The order matters: a drop shadow is laid first so that the text composites over it, while an
// inner shadow only prepares its mask here and is drawn with the text.
void CObjectPlacement::RenderColor(const TextRenderTarget& t) {
  UpdateBounds();
  if (bounds.IsEmpty() || (opacity == 0 && shadow_opacity == 0) || !t.pixels || !t.map) return;
  // Set before any mask is updated, since the masks are clipped to it. The cut to the buffer keeps
  // every later write inside the pixels.
  render_area = intersect(t.area, IntRect{0, 0, t.width, t.rows});
  TextRenderTarget target = t;
  target.area = render_area;
  if (is_empty(render_area)) return;
  const bool shadow_blurred = shadow_soft_blur != 0 || shadow_motion_blur != 0;
  const bool text_blurred = soft_blur > 0 || motion_blur > 0;
  if (shadow_shown) {
    // An unblurred drop shadow builds no mask here and is drawn directly from the outlines.
    UpdateShadowMask(*t.map, inner_shadow != 0, nullptr);
    if (!inner_shadow && shadow_opacity != 0) {
      if (!shadow_blurred) RenderShadowDirect(target, false, false);
      else if (shadow_mask) CompositeMask(*shadow_mask, target, shadow_color, shadow_opacity, shadow_composite_method);
    }
  }
  // Comes after the drop shadow, so fully transparent text can still cast one.
  if (opacity == 0) return;
  const bool inner = shadow_shown && inner_shadow;
  // The inner shadow tints the text through its mask, blurred or not.
  UpdateTextMask(*t.map, inner);
  // When no shadow mask came about, for instance because the displaced copy misses the area, the
  // text is drawn as if it had no inner shadow.
  if (inner && shadow_mask) {
    CompositeTextWithInnerShadow(target);
  } else if (text_blurred) {
    if (text_mask) CompositeMask(*text_mask, target, color, opacity, composite_method);
  } else {
    RenderTextDirect(target, false, false);
  }
}

void CObjectPlacement::RenderTextAlpha(const TextRenderTarget& t) {
  UpdateBounds();
  if (bounds.IsEmpty() || opacity == 0 || !t.pixels || !t.map) return;
  render_area = intersect(t.area, IntRect{0, 0, t.width, t.rows});
  TextRenderTarget target = t;
  target.area = render_area;
  if (soft_blur > 0 || motion_blur > 0) {
    // On this path the top bytes come from the blurred coverage alone; the opacity only decides
    // whether anything is written.
    UpdateTextMask(*t.map, false);
    if (text_mask) mask_into_alpha(*text_mask, target);
  } else {
    RenderTextDirect(target, true, false);
  }
}

void CObjectPlacement::RenderShadowAlpha(const TextRenderTarget& t) {
  UpdateBounds();
  if (bounds.IsEmpty() || shadow_opacity == 0 || !t.pixels || !t.map) return;
  render_area = intersect(t.area, IntRect{0, 0, t.width, t.rows});
  if (!shadow_shown) return;
  TextRenderTarget target = t;
  target.area = render_area;
  const IntRect* extra = nullptr;
  if (inner_shadow) {
    // The knock-out needs the text's coverage even when the text is not blurred. This must precede
    // the shadow mask, because it sets the rectangle that extra points to.
    UpdateTextMask(*t.map, true);
    extra = &text_mask_rect;
  }
  const bool blurred = shadow_soft_blur != 0 || shadow_motion_blur != 0;
  if (!blurred && !inner_shadow) {
    RenderShadowDirect(target, true, false);
    return;
  }
  UpdateShadowMask(*t.map, inner_shadow != 0, extra);
  // Done after the blur, so the soft edge of the displaced copy is cut by the text's own coverage.
  if (inner_shadow && shadow_mask) knock_out_inner_shadow(text_mask.get(), *shadow_mask);
  if (shadow_mask) mask_into_alpha(*shadow_mask, target);
}

// Both buffers must hold width times height bytes of the area. An empty area or a missing map
// returns before the buffers or over are written; after that, every return leaves cleared or
// filled masks.
void CObjectPlacement::RenderMasks(uint8_t* text, uint8_t* shadow, const TextRenderTarget& t, bool* over) {
  const int32_t w = t.area.right - t.area.left, h = t.area.bottom - t.area.top;
  if (w <= 0 || h <= 0 || !t.map) return;
  std::fill(text, text + static_cast<size_t>(w) * h, 0);
  std::fill(shadow, shadow + static_cast<size_t>(w) * h, 0);
  *over = !inner_shadow;
  // No pixel buffer is touched here, so the area is not cut to one as in the other passes.
  render_area = t.area;
  UpdateBounds();
  if (bounds.IsEmpty()) return;
  const auto copy = [&](const TextMask& mask, uint8_t* into) {
    const IntRect o = intersect(mask.rect, t.area);
    for (int32_t y = o.top; y < o.bottom; ++y)
      for (int32_t x = o.left; x < o.right; ++x)
        into[static_cast<size_t>(y - t.area.top) * w + (x - t.area.left)] = mask.row(y - mask.rect.top)[x - mask.rect.left];
  };
  // Fills a buffer straight from the outlines when no mask is needed. Adding 0x8000 rounds to
  // nearest: coverage 0x8000 becomes 128 and 0x10000 becomes 255.
  const auto direct = [&](FloatPoint offset, uint8_t* into) {
    ScanConverter sc(w, h, false);
    AddGlyphEdges(sc, offset, *t.map, -t.area.left, -t.area.top);
    sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
      for (int32_t k = 0; k < count; ++k)
        into[static_cast<size_t>(row) * w + x + k] =
            static_cast<uint8_t>((std::clamp(coverage[k], 0, 0x10000) * 255 + 0x8000) >> 16);
    });
  };
  const IntRect* extra = nullptr;
  if (opacity != 0) {
    UpdateTextMask(*t.map, inner_shadow != 0);
    if (soft_blur == 0 && motion_blur == 0 && !inner_shadow) direct(FloatPoint{}, text);
    else if (text_mask) copy(*text_mask, text);
    // Only set when the text pass ran, so that the shadow mask is widened to a rectangle belonging
    // to this call's text.
    if (inner_shadow) extra = &text_mask_rect;
  }
  if (shadow_shown && shadow_opacity != 0) {
    // Rebuilt on each call for an inner shadow, which the in-place knock-out on the next line
    // relies on.
    UpdateShadowMask(*t.map, inner_shadow != 0, extra);
    if (inner_shadow && shadow_mask) knock_out_inner_shadow(text_mask.get(), *shadow_mask);
    if (shadow_soft_blur == 0 && shadow_motion_blur == 0 && !inner_shadow) direct(shadow_offset, shadow);
    else if (shadow_mask) copy(*shadow_mask, shadow);
  }
}
