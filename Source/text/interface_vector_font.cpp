#include "text/interface_vector_font.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "QZCharset.h"
#include "QZFont.h"
#include "QZString.h"
#include "app/graphics/interface_fonts.h"
#include "shapes/raster/scan_converter.h"
#include "tbx_text.h"

namespace {

// Curves become this many straight pieces: small interface sizes never show more.
constexpr int kCurvePieces = 8;

struct OutlineWalk {
  std::vector<CFont::Contour>* contours;
  float scale;  // font units to points
  FloatPoint last{};
  FloatPoint at(const TOutlinePoint& p) const { return FloatPoint{p.x * scale, -p.y * scale}; }
  void to(FloatPoint p) {
    if (contours->empty()) contours->emplace_back();
    contours->back().push_back(p);
    last = p;
  }
};

int32_t walk_move(const TOutlinePoint& p, int32_t, void* state) {
  auto* w = static_cast<OutlineWalk*>(state);
  w->contours->emplace_back();
  w->to(w->at(p));
  return 0;
}

int32_t walk_line(const TOutlinePoint& p, void* state) {
  auto* w = static_cast<OutlineWalk*>(state);
  w->to(w->at(p));
  return 0;
}

int32_t walk_quadratic(const TOutlinePoint& control, const TOutlinePoint& end, void* state) {
  auto* w = static_cast<OutlineWalk*>(state);
  const FloatPoint p0 = w->last, p1 = w->at(control), p2 = w->at(end);
  for (int i = 1; i <= kCurvePieces; ++i) {
    const float t = static_cast<float>(i) / kCurvePieces, u = 1 - t;
    w->to(FloatPoint{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
  return 0;
}

int32_t walk_cubic(const TOutlinePoint& c1, const TOutlinePoint& c2, const TOutlinePoint& end, void* state) {
  auto* w = static_cast<OutlineWalk*>(state);
  const FloatPoint p0 = w->last, p1 = w->at(c1), p2 = w->at(c2), p3 = w->at(end);
  for (int i = 1; i <= kCurvePieces; ++i) {
    const float t = static_cast<float>(i) / kCurvePieces, u = 1 - t;
    const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    w->to(FloatPoint{k0 * p0.x + k1 * p1.x + k2 * p2.x + k3 * p3.x, k0 * p0.y + k1 * p1.y + k2 * p2.y + k3 * p3.y});
  }
  return 0;
}

int32_t walk_close(void*) { return 0; }

int32_t to_fixed(double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); }

// The interface font's name: that of the interface font's number in the interface font table.
const char* interface_font_name() {
  const int16_t number = g_ui_font.filled() ? g_ui_font.number : kDefaultUiFont;
  for (const FontNameRow& row : kInterfaceFontNames)
    if (row.number == number) return row.name;
  return kInterfaceFontNames[0].name;
}

}  // namespace

CFont::CFont(TQZFont* face) : face_(face) {}

int32_t CFont::Kerning(uint16_t first, uint16_t second) {
  const int32_t units = face_ ? face_->UnitsPerEm() : 0;
  if (units <= 0 || face_->NoKerning()) return 0;
  return to_fixed(static_cast<double>(TQZFont::FindKerning(face_, first, second)) / units);
}

const CFont::Metrics& CFont::Glyph(uint16_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = glyphs_.find(code);
  if (found != glyphs_.end()) return found->second;
  Metrics& m = glyphs_[code];
  const int32_t units = face_ ? face_->UnitsPerEm() : 0;
  if (units <= 0) return m;
  OutlineWalk walk{&m.contours, 1.0f / static_cast<float>(units)};
  TQZFont::SetCallBacks(face_, walk_move, walk_line, walk_quadratic, walk_cubic, walk_close);
  TQZCharacterMetrics metrics;
  if (TQZFont::BuildOutline(face_, code, &metrics, &walk) != 0) {
    m.contours.clear();
    return m;
  }
  m.ok = true;
  m.horizontal = to_fixed(static_cast<double>(metrics.m1) / units);
  m.vertical = to_fixed(static_cast<double>(metrics.m2) / units);
  return m;
}

bool CFont::Advance(uint16_t code, int32_t* horizontal, int32_t* vertical) {
  const Metrics& m = Glyph(code);
  if (horizontal) *horizontal = m.ok ? m.horizontal : 0;
  if (vertical) *vertical = m.ok ? m.vertical : 0;
  return m.ok;
}

bool CFont::Outline(uint16_t code, std::vector<Contour>* contours) {
  const Metrics& m = Glyph(code);
  if (contours) *contours = m.contours;
  return m.ok;
}

const CFont::GlyphImage* CFont::Image(uint16_t code, int16_t size) {
  if (size <= 0) return nullptr;
  const uint32_t key = (static_cast<uint32_t>(code) << 16) | static_cast<uint16_t>(size);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = images_.find(key); found != images_.end()) return &found->second;
  }
  const Metrics& m = Glyph(code);
  GlyphImage image;
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (const Contour& contour : m.contours)
    for (const FloatPoint& p : contour) {
      const float x = p.x * size, y = p.y * size;
      left = any ? std::min(left, x) : x;
      right = any ? std::max(right, x) : x;
      top = any ? std::min(top, y) : y;
      bottom = any ? std::max(bottom, y) : y;
      any = true;
    }
  if (any) {
    image.left = static_cast<int32_t>(std::floor(left));
    image.top = static_cast<int32_t>(std::floor(top));
    image.width = static_cast<int32_t>(std::ceil(right)) - image.left;
    image.rows = static_cast<int32_t>(std::ceil(bottom)) - image.top;
    image.coverage.assign(static_cast<size_t>(std::max(0, image.width) * std::max(0, image.rows)), 0);
    CScanConverterBase& converter = shared_scan_converter();
    if (converter.Begin(true, static_cast<int16_t>(image.width), static_cast<int16_t>(image.rows))) {
      add_contour_edges(converter, m.contours, size, 0, 0, size, -image.left, -image.top);
      const auto store = [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
        // Exact areas of touching contours can sum past one pixel; a pixel is at most covered.
        for (int32_t i = 0; i < count; ++i)
          image.coverage[static_cast<size_t>(static_cast<ptrdiff_t>(row) * image.width + x + i)] =
              std::clamp(coverage[i], 0, 0x10000);
      };
      render_scan_spans(converter, store);
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return &images_.emplace(key, std::move(image)).first->second;
}

CFont* interface_vector_font() {
  static std::unique_ptr<CFont> font = []() -> std::unique_ptr<CFont> {
    TFontList* list = TFontList::GetFontList();
    TQZFont* face = nullptr;
    if (!list || !list->FindFont(TQZString(interface_font_name()), -1, 0, 0, &face, 0) || !face ||
        face->UnitsPerEm() <= 0)
      return nullptr;
    return std::make_unique<CFont>(face);
  }();
  return font.get();
}

uint16_t to_font_character_set(uint8_t byte) {
  if (QZIsJapanSystem()) return byte;
  uint8_t converted = byte;
  tbx_text_to_portable_charset(&byte, &converted, 1, 1);
  return converted;
}

void add_contour_edges(CScanConverterBase& converter, const std::vector<CFont::Contour>& contours, double a, double b,
                       double c, double d, double tx, double ty) {
  const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
  // Twice the signed area on the target (y down): positive for a clockwise contour.
  double largest = 0;
  for (const CFont::Contour& contour : contours) {
    double twice = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
      const FloatPoint& p = contour[i];
      const FloatPoint& q = contour[(i + 1) % contour.size()];
      const double px = a * p.x + b * p.y, py = c * p.x + d * p.y, qx = a * q.x + b * q.y, qy = c * q.x + d * q.y;
      twice += px * qy - qx * py;
    }
    if (std::abs(twice) > std::abs(largest)) largest = twice;
  }
  const bool reversed = largest < 0;
  for (const CFont::Contour& contour : contours) {
    if (contour.size() < 2) continue;
    for (size_t i = 0; i < contour.size(); ++i) {
      const FloatPoint& p = contour[i];
      const FloatPoint& q = contour[(i + 1) % contour.size()];
      const int32_t px = fixed(a * p.x + b * p.y + tx), py = fixed(c * p.x + d * p.y + ty);
      const int32_t qx = fixed(a * q.x + b * q.y + tx), qy = fixed(c * q.x + d * q.y + ty);
      if (reversed)
        converter.AddFixedEdge(qx, qy, px, py);
      else
        converter.AddFixedEdge(px, py, qx, qy);
    }
  }
}
