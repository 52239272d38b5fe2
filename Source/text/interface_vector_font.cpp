/*
 * Finds the interface's outline font and turns contours and polygons into edges for a scan
 * converter. A contour tree is walked from the outside in: a node's segments are mapped to the
 * target, flattened into points and joined by edges, then its children follow with the same map.
 * Curves go through the program's one flattener, so this work belongs on the interface thread.
 */
#include "text/interface_vector_font.h"

#include <algorithm>
#include <cmath>

#include "QZCharset.h"
#include "QZFont.h"
#include "QZString.h"
#include "app/graphics/interface_fonts.h"
#include "shapes/curve_point.h"
#include "text/outlines/outline_flattener.h"
#include "shapes/raster/scan_converter.h"
#include "tbx_text.h"
#include "text/fonts/FontCollection.h"

namespace {

// Pixels; small interface sizes never show a finer step.
constexpr double kFlatness = 0.1;

// The interface font's name: that of the interface font's number in the interface font table.
const char* interface_font_name() {
  const int16_t number = g_ui_font.filled() ? g_ui_font.number : kDefaultUiFont;
  for (const FontNameRow& row : kInterfaceFontNames)
    if (row.number == number) return row.name;
  return kInterfaceFontNames[0].name;
}

}  // namespace

void add_outline_node_edges(CScanConverterBase& converter, const OutlineNode& node, double a, double b, double c, double d,
                            double tx, double ty) {
  const int16_t n = node.record_count();
  // The terms run row by row here: b multiplies y and c multiplies x, the other way round from
  // FloatAffine.
  const auto at = [&](FloatPoint p) {
    return FloatPoint{static_cast<float>(a * p.x + b * p.y + tx), static_cast<float>(c * p.x + d * p.y + ty)};
  };
  if (n > 0) {
    const FloatPoint first = at(node.records[0].anchor);
    std::vector<CurvePoint> points{CurvePoint{first.x, first.y}};
    for (int16_t i = 0; i < n; ++i) {
      const OutlineRecord& r = node.records[static_cast<size_t>(i)];
      // Reads as far as records[n], so the list must hold one record more than the count; that
      // last one only supplies an end anchor.
      const OutlineRecord& next = node.records[static_cast<size_t>(i) + 1];
      // The controls are mapped before flattening, so kFlatness is measured on the target at any
      // scale. The points are copied out because the next curve overwrites the flattener's buffer.
      if ((r.kind & kOutlineSegmentMask) == kOutlineSegment)
        for_each_flattened_point(at(r.anchor), at(r.control1), at(r.control2), at(next.anchor), kFlatness,
                                 [&](FloatPoint p) { points.push_back(CurvePoint{p.x, p.y}); });
      else
        points.push_back(CurvePoint{at(next.anchor).x, at(next.anchor).y});
    }
    for (size_t i = 1; i < points.size(); ++i)
      converter.AddEdge(static_cast<float>(points[i - 1].x), static_cast<float>(points[i - 1].y),
                        static_cast<float>(points[i].x), static_cast<float>(points[i].y));
  }
  for (const auto& child : node.children) add_outline_node_edges(converter, *child, a, b, c, d, tx, ty);
}

CFont* interface_vector_font() {
  // Runs once: a null result is kept too, and a later change of g_ui_font is not picked up.
  static CFont* font = []() -> CFont* {
    CFont* found = font_collection().FindFont(TQZString(interface_font_name()));
    return found && found->CoreFont()->UnitsPerEm() > 0 ? found : nullptr;
  }();
  return font;
}

uint16_t to_font_character_set(uint8_t byte) {
  if (QZIsJapanSystem()) return byte;
  uint8_t converted = byte;
  tbx_text_to_portable_charset(&byte, &converted, 1, 1);
  return converted;
}

void add_contour_edges(CScanConverterBase& converter, const OutlineList& contours, double a, double b, double c, double d,
                       double tx, double ty) {
  for (const auto& node : contours) add_outline_node_edges(converter, *node, a, b, c, d, tx, ty);
}

void add_polygon_edges(CScanConverterBase& converter, const std::vector<FloatPoint>& polygon) {
  // Twice the signed area with y down: positive for a clockwise polygon.
  double twice = 0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const FloatPoint& p = polygon[i];
    // The modulo joins the last point to the first. For (0,0), (2,0), (2,1), (0,1) the terms 0, 2,
    // 2, 0 add up to 4, twice the area.
    const FloatPoint& q = polygon[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  for (size_t i = 0; n >= 2 && i < n; ++i) {
    const FloatPoint& p = polygon[i];
    const FloatPoint& q = polygon[(i + 1) % n];
    if (twice < 0) converter.AddEdge(q.x, q.y, p.x, p.y);
    else converter.AddEdge(p.x, p.y, q.x, q.y);
  }
}
