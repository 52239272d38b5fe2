#include "tbx_draw.h"
#include "tbx_print.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QZCharset.h"
#include "tbx_paint.h"
#include "tbx_picture_internal.h"
#include "tbx_port.h"
#include "tbx_text_font.h"

namespace tbx {

std::string family_of_number(int16_t n) {
  if (n >= kTbxFirstListedFont) {
    std::vector<plat::FontFamily> families = plat::font_families();
    size_t i = static_cast<size_t>(n - kTbxFirstListedFont);
    if (i < families.size()) return families[i].name;
  }
  switch (n) {
    case 4:
    case 22: return "monospace";
    case 20: return "serif";
    default: return "";  // 0 system, 1 application, 21 and unknown numbers: the interface face
  }
}

int32_t text_size_of(const TbxCGrafPort* port) {
  return port && port->txSize > 0 ? port->txSize : kDefaultTextSize;
}

std::shared_ptr<plat::Font> font_of_port(const TbxCGrafPort* port) {
  plat::FontRequest request;
  request.face = family_of_number(port ? port->txFont : 0);
  request.height = -text_size_of(port);  // the size is the em height
  request.weight = port && (port->txFace & kTbxBold) ? 700 : 400;
  return plat::open_font(request);
}

}  // namespace tbx

namespace {

TbxRegion rect_region(const ShortRect& r) { return TbxRegion::from_rect(r.left, r.top, r.right, r.bottom); }

bool pen_draws(const TbxCGrafPort* port) {
  return port->pnVis >= 0 && port->pnSize.h > 0 && port->pnSize.v > 0;
}

void pen_paint(TbxCGrafPort* port, const TbxRegion& area) {
  if (pen_draws(port)) tbx::paint_region(port, area, port->pnPat, port->pnMode);
}

void colour_fill(TbxCGrafPort* port, const TbxRegion& area) {
  tbx::paint_region(port, area, tbx::kBlackPattern, kTbxPatCopy);
}

void line_to(TbxCGrafPort* port, int32_t h, int32_t v) {
  int32_t h0 = port->pnLoc.h, v0 = port->pnLoc.v;
  port->pnLoc = ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
  if (port->regionRecorder) {
    tbx::record_edge(port, h0, v0, h, v);
    return;
  }
  pen_paint(port, tbx::line_region(h0, v0, h, v, port->pnSize.h, port->pnSize.v));
}

// Frame of a shape: the shape minus the same shape inset by the pen (or all of it when the
// pen is wider than half the shape).
TbxRegion framed(const TbxCGrafPort* port, const TbxRegion& shape) {
  return tbx::frame_of(shape, port->pnSize.h, port->pnSize.v);
}

// Source pixel as colour and whether it counts as "set".
struct SourcePixel {
  uint32_t rgb;
  bool set;
};

SourcePixel source_pixel(const tbx::MapView& v, int32_t x, int32_t y, uint32_t fg, uint32_t bg) {
  uint32_t raw = v.get(x, y);
  switch (v.depth) {
    case 1: return {raw ? fg : bg, raw != 0};
    case 8: return {v.to_rgb(raw), raw != 0};
    default: return {raw & 0x00FFFFFF, (raw & 0x00FFFFFF) != 0x00FFFFFF};
  }
}

uint32_t blend(uint32_t dst, uint32_t src, uint32_t weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t d = dst >> shift & 0xFF, s = src >> shift & 0xFF;
    out |= ((d * (255 - weight) + s * weight + 127) / 255) << shift;
  }
  return out;
}

// The destination pixels of dst_rect the copy may touch, in destination coordinates.
TbxRegion copy_target(const tbx::MapView& dv, const TbxBitMap* destination, const ShortRect& dst_rect,
                      TbxRgnHandle mask) {
  TbxRegion area = rect_region(dst_rect);
  area = TbxRegion::combine(area, rect_region(dv.bounds), TbxRegion::Op::Intersect);
  if (mask) area = TbxRegion::combine(area, *mask, TbxRegion::Op::Intersect);
  TbxCGrafPort* port = tbx_current_port();
  if (port && port->portPixMap && *port->portPixMap &&
      reinterpret_cast<const TbxBitMap*>(*port->portPixMap)->baseAddr == destination->baseAddr)
    area = TbxRegion::combine(area, tbx::drawable_region(port), TbxRegion::Op::Intersect);
  return area;
}

// Nearest-neighbour source coordinate of a destination coordinate.
int32_t scale_coord(int32_t d, int32_t d0, int32_t dlen, int32_t s0, int32_t slen) {
  int64_t num = (2 * int64_t{d - d0} + 1) * slen;
  return s0 + static_cast<int32_t>(num / (2 * int64_t{dlen}));
}

template <typename Fn>
void for_each_pixel(const TbxRegion& r, Fn fn) {
  for (const TbxRegion::Band& b : r.bands) {
    for (int32_t y = b.top; y < b.bottom; ++y) {
      for (size_t k = 0; k + 1 < b.xs.size(); k += 2) {
        for (int32_t x = b.xs[k]; x < b.xs[k + 1]; ++x) fn(x, y);
      }
    }
  }
}

bool in_bounds(const tbx::MapView& v, int32_t x, int32_t y) {
  return x >= v.bounds.left && x < v.bounds.right && y >= v.bounds.top && y < v.bounds.bottom;
}

// The characters of system-code-page text, one wide character per (double-byte) character.
std::wstring text_chars(const char* bytes, int32_t length) {
  if (!bytes || length <= 0) return {};
  return mb_to_w(std::string(bytes, static_cast<size_t>(length)));
}

}  // namespace

void tbx_draw_line_to(int16_t h, int16_t v) {
  if (TbxCGrafPort* port = tbx_current_port()) line_to(port, h, v);
}

void tbx_line_by(int16_t dh, int16_t dv) {
  if (TbxCGrafPort* port = tbx_current_port()) line_to(port, port->pnLoc.h + dh, port->pnLoc.v + dv);
}

void tbx_fill_rect(const ShortRect* rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect) colour_fill(port, rect_region(*rect));
}

void tbx_erase_rect(const ShortRect* rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    tbx::paint_region(port, rect_region(*rect), tbx::kWhitePattern, kTbxPatCopy);
}

void tbx_frame_rect(const ShortRect* rect) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !rect) return;
  if (port->regionRecorder) {
    tbx::record_edge(port, rect->left, rect->top, rect->right, rect->top);
    tbx::record_edge(port, rect->right, rect->top, rect->right, rect->bottom);
    tbx::record_edge(port, rect->right, rect->bottom, rect->left, rect->bottom);
    tbx::record_edge(port, rect->left, rect->bottom, rect->left, rect->top);
    return;
  }
  pen_paint(port, framed(port, rect_region(*rect)));
}

void tbx_invert_rect(const ShortRect* rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect) tbx::invert_region(port, rect_region(*rect));
}

void tbx_fill_rect_with_pattern(const ShortRect* rect, const TbxPattern* pattern) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect && pattern)
    tbx::paint_region(port, rect_region(*rect), *pattern, kTbxPatCopy);
}

void tbx_frame_oval(const ShortRect* rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect) pen_paint(port, framed(port, tbx::oval_region(*rect)));
}

void tbx_fill_oval(const ShortRect* rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect) colour_fill(port, tbx::oval_region(*rect));
}

void tbx_frame_round_rect(const ShortRect* rect, int16_t ow, int16_t oh) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    pen_paint(port, framed(port, tbx::round_rect_region(*rect, ow, oh)));
}

void tbx_frame_arc(const ShortRect* rect, int16_t start, int16_t arc) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    pen_paint(port, tbx::wedge_of(framed(port, tbx::oval_region(*rect)), *rect, start, arc));
}

void tbx_paint_arc(const ShortRect* rect, int16_t start, int16_t arc) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    tbx::paint_region(port, tbx::wedge_of(tbx::oval_region(*rect), *rect, start, arc), port->pnPat,
                      port->pnMode);
}

void tbx_erase_arc(const ShortRect* rect, int16_t start, int16_t arc) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    tbx::paint_region(port, tbx::wedge_of(tbx::oval_region(*rect), *rect, start, arc), port->bkPat,
                      kTbxPatCopy);
}

void tbx_invert_arc(const ShortRect* rect, int16_t start, int16_t arc) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect)
    tbx::invert_region(port, tbx::wedge_of(tbx::oval_region(*rect), *rect, start, arc));
}

void tbx_fill_arc(const ShortRect* rect, int16_t start, int16_t arc, const TbxPattern* pattern) {
  if (TbxCGrafPort* port = tbx_current_port(); port && rect && pattern)
    tbx::paint_region(port, tbx::wedge_of(tbx::oval_region(*rect), *rect, start, arc), *pattern,
                      kTbxPatCopy);
}

void tbx_frame_region(TbxRgnHandle region) {
  if (TbxCGrafPort* port = tbx_current_port(); port && region) pen_paint(port, framed(port, *region));
}

void tbx_fill_region(TbxRgnHandle region) {
  if (TbxCGrafPort* port = tbx_current_port(); port && region) colour_fill(port, *region);
}

void tbx_copy_pixels(const TbxBitMap* source, TbxBitMap* destination, const ShortRect* src_rect,
                     const ShortRect* dst_rect, int16_t mode, TbxRgnHandle mask) {
  if (!source || !destination || !src_rect || !dst_rect) return;
  if (tbx::print_copy_pixels(source, destination, *src_rect, *dst_rect)) return;  // the page takes it
  destination = tbx::recording_target(destination);  // a picture being recorded takes the drawing
  tbx::MapView sv = tbx::view_of(source), dv = tbx::view_of(destination);
  if (!sv.valid() || !dv.valid()) return;
  int32_t sw = src_rect->right - src_rect->left, sh = src_rect->bottom - src_rect->top;
  int32_t dw = dst_rect->right - dst_rect->left, dh = dst_rect->bottom - dst_rect->top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  TbxCGrafPort* port = tbx_current_port();
  uint32_t fg = port ? tbx::rgb_of(port->rgbFgColor) : 0x000000;
  uint32_t bg = port ? tbx::rgb_of(port->rgbBkColor) : 0xFFFFFF;
  int16_t m = mode == kTbxDitherCopy ? kTbxSrcCopy : static_cast<int16_t>(mode & 7);
  bool not_source = m >= kTbxNotSrcCopy;
  int16_t base = not_source ? static_cast<int16_t>(m - 4) : m;
  uint32_t dbg = dv.from_rgb(bg);
  // Reading all source pixels first keeps a copy within one map correct when the rectangles
  // overlap.
  TbxRegion target = copy_target(dv, destination, *dst_rect, mask);
  std::vector<std::pair<SourcePixel, bool>> samples;
  for_each_pixel(target, [&](int32_t x, int32_t y) {
    int32_t sx = scale_coord(x, dst_rect->left, dw, src_rect->left, sw);
    int32_t sy = scale_coord(y, dst_rect->top, dh, src_rect->top, sh);
    if (!in_bounds(sv, sx, sy)) {
      samples.push_back({{0, false}, false});
      return;
    }
    samples.push_back({source_pixel(sv, sx, sy, fg, bg), true});
  });
  size_t i = 0;
  for_each_pixel(target, [&](int32_t x, int32_t y) {
    auto [px, ok] = samples[i++];
    if (!ok) return;
    bool set = px.set != not_source;
    uint32_t rgb = not_source ? (px.rgb ^ 0x00FFFFFF) : px.rgb;
    switch (base) {
      case kTbxSrcCopy: dv.put(x, y, dv.from_rgb(rgb)); break;
      case kTbxSrcOr:
        if (set) dv.put(x, y, dv.from_rgb(sv.depth == 1 ? fg : rgb));
        break;
      case kTbxSrcXor:
        if (set) dv.put(x, y, dv.invert(dv.get(x, y)));
        break;
      case kTbxSrcBic:
        if (set) dv.put(x, y, dbg);
        break;
    }
  });
}

void tbx_copy_mask(const TbxBitMap* source, const TbxBitMap* mask, TbxBitMap* destination,
                   const ShortRect* src_rect, const ShortRect* mask_rect, const ShortRect* dst_rect) {
  if (!source || !mask || !destination || !src_rect || !mask_rect || !dst_rect) return;
  destination = tbx::recording_target(destination);
  tbx::MapView sv = tbx::view_of(source), mv = tbx::view_of(mask), dv = tbx::view_of(destination);
  if (!sv.valid() || !mv.valid() || !dv.valid()) return;
  int32_t sw = src_rect->right - src_rect->left, sh = src_rect->bottom - src_rect->top;
  int32_t mw = mask_rect->right - mask_rect->left, mh = mask_rect->bottom - mask_rect->top;
  int32_t dw = dst_rect->right - dst_rect->left, dh = dst_rect->bottom - dst_rect->top;
  if (sw <= 0 || sh <= 0 || mw <= 0 || mh <= 0 || dw <= 0 || dh <= 0) return;
  TbxCGrafPort* port = tbx_current_port();
  uint32_t fg = port ? tbx::rgb_of(port->rgbFgColor) : 0x000000;
  uint32_t bg = port ? tbx::rgb_of(port->rgbBkColor) : 0xFFFFFF;
  TbxRegion target = copy_target(dv, destination, *dst_rect, nullptr);
  for_each_pixel(target, [&](int32_t x, int32_t y) {
    int32_t sx = scale_coord(x, dst_rect->left, dw, src_rect->left, sw);
    int32_t sy = scale_coord(y, dst_rect->top, dh, src_rect->top, sh);
    int32_t mx = scale_coord(x, dst_rect->left, dw, mask_rect->left, mw);
    int32_t my = scale_coord(y, dst_rect->top, dh, mask_rect->top, mh);
    if (!in_bounds(sv, sx, sy) || !in_bounds(mv, mx, my)) return;
    uint32_t m = mv.get(mx, my);
    uint32_t weight = mv.depth == 1 ? (m ? 255 : 0) : mv.depth == 8 ? (m & 0xFF) : 255 - (m & 0xFF);
    if (weight == 0) return;
    uint32_t src = source_pixel(sv, sx, sy, fg, bg).rgb;
    uint32_t out = weight == 255 ? src : blend(dv.to_rgb(dv.get(x, y)), src, weight);
    dv.put(x, y, dv.from_rgb(out));
  });
}

void tbx_draw_text(const char* bytes, int32_t length) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port) return;
  std::wstring chars = text_chars(bytes, length);
  std::shared_ptr<plat::Font> font = tbx::font_of_port(port);
  if (!font) return;
  tbx::MapView v = tbx::view_of_port(port);
  TbxRegion area = tbx::drawable_region(port);
  uint32_t fg = tbx::rgb_of(port->rgbFgColor);
  uint32_t bg = tbx::rgb_of(port->rgbBkColor);
  int32_t pen_x = port->pnLoc.h, base_y = port->pnLoc.v;
  const int16_t extra = tbx::char_extra_of(port);
  for (wchar_t c : chars) {
    std::shared_ptr<const plat::GlyphImage> g = font->glyph(static_cast<char32_t>(c));
    if (!g) continue;
    if (v.valid()) {
      for (int32_t gy = 0; gy < g->height; ++gy) {
        int32_t y = base_y - g->top + gy;
        for (int32_t gx = 0; gx < g->width; ++gx) {
          uint32_t cov = g->coverage[static_cast<size_t>(gy) * g->width + gx];
          int32_t x = pen_x + g->left + gx;
          if (!cov || !area.contains(x, y)) continue;
          switch (port->txMode) {
            case kTbxSrcXor:
              if (cov >= 128) v.put(x, y, v.invert(v.get(x, y)));
              break;
            case kTbxSrcBic: v.put(x, y, v.from_rgb(blend(v.to_rgb(v.get(x, y)), bg, cov))); break;
            case kTbxSrcCopy:
              // Copy mode blends from the background colour, not from what lies beneath.
              v.put(x, y, v.from_rgb(blend(bg, fg, cov)));
              break;
            default: v.put(x, y, v.from_rgb(blend(v.to_rgb(v.get(x, y)), fg, cov))); break;
          }
        }
      }
    }
    pen_x += g->advance + extra;
  }
  port->pnLoc.h = static_cast<int16_t>(std::clamp<int32_t>(pen_x, -32768, 32767));
}

void tbx_draw_pstr(const unsigned char* text) {
  if (text) tbx_draw_text(reinterpret_cast<const char*>(text + 1), text[0]);
}

int16_t tbx_text_width(const char* bytes, int32_t length) {
  TbxCGrafPort* port = tbx_current_port();
  std::shared_ptr<plat::Font> font = tbx::font_of_port(port);
  if (!font) return 0;
  std::wstring chars = text_chars(bytes, length);
  const int64_t extra = static_cast<int64_t>(tbx::char_extra_of(port)) * static_cast<int64_t>(chars.size());
  return static_cast<int16_t>(
      std::clamp<int64_t>(font->text_width(chars.data(), chars.size()) + extra, 0, 32767));
}

int16_t tbx_pstr_width(const unsigned char* text) {
  return text ? tbx_text_width(reinterpret_cast<const char*>(text + 1), text[0]) : 0;
}

int16_t tbx_char_width(int16_t character) {
  char bytes[2];
  int32_t n = 0;
  if (character > 0xFF) bytes[n++] = static_cast<char>(character >> 8);
  bytes[n++] = static_cast<char>(character & 0xFF);
  return tbx_text_width(bytes, n);
}

bool tbx_truncate_text(unsigned char* text, int16_t width) {
  if (!text || tbx_pstr_width(text) <= width) return false;
  bool japanese = QZIsJapanSystem();
  const std::string ellipsis = japanese ? std::string("\x81\x63") : std::string("\x85");
  int16_t room = static_cast<int16_t>(width - tbx_text_width(ellipsis.data(), static_cast<int32_t>(ellipsis.size())));
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  // Drop whole characters from the end until the rest and the ellipsis fit.
  while (!s.empty() && tbx_text_width(s.data(), static_cast<int32_t>(s.size())) > room) {
    size_t cut = s.size() - 1;
    if (japanese && cut > 0) {
      size_t i = 0, last = 0;
      while (i < s.size()) {
        last = i;
        i += qz::is_double_byte_lead(static_cast<uint8_t>(s[i])) ? 2 : 1;
      }
      cut = last;
    }
    s.resize(cut);
  }
  s += ellipsis;
  size_t n = std::min<size_t>(s.size(), 255);
  text[0] = static_cast<unsigned char>(n);
  std::copy(s.begin(), s.begin() + static_cast<ptrdiff_t>(n), text + 1);
  return true;
}
