#include "text/text_hit_test.h"

#include <cmath>

#include "document/tree/cruiser_kind.h"
#include "document/tree/text_cruiser.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/text_rendering.h"
#include "windows/view/FixedAffine.h"

namespace {

// How far from the frame's line a press still lands on it, in pixels.
constexpr float kFrameReach = 1.5f;

}  // namespace

void text_hit_test(cruiser* item, int32_t h, int32_t v, uint8_t* glyph, uint8_t* coverage, uint8_t* in_text) {
  *glyph = *coverage = *in_text = 0;
  auto* t = item && item->kind == kind_text ? dynamic_cast<text_cruiser*>(item) : nullptr;
  const TextRecord* r = t ? t->text_record : nullptr;
  if (!r || !r->placement || r->placement->IsEmpty()) return;
  const CTextPlacement& p = *r->placement;
  // The pixel's centre is what is tested against the text's area and cells.
  const float x = static_cast<float>(h) + 0.5f, y = static_cast<float>(v) + 0.5f;
  if (const FloatRect b = p.GetGlyphBounds(); !b.IsEmpty()) {
    *in_text = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
    // The frame drawn around the text while it is edited, a pixel either side of its line.
    const bool across = x >= b.left - kFrameReach && x < b.right + kFrameReach;
    const bool down = y >= b.top - kFrameReach && y < b.bottom + kFrameReach;
    const bool on_side = std::fabs(x - b.left) <= kFrameReach || std::fabs(x - b.right) <= kFrameReach;
    const bool on_end = std::fabs(y - b.top) <= kFrameReach || std::fabs(y - b.bottom) <= kFrameReach;
    *glyph = (down && on_side) || (across && on_end);
  }
  // The glyphs' coverage of the one pixel under the point.
  FixedAffine to_pixel;
  to_pixel.tx = -h * 65536;
  to_pixel.ty = -v * 65536;
  uint8_t shadow = 0;
  bool over = true;
  r->coverage_at_point(to_pixel, coverage, &shadow, &over);
}

void translate_text_layer(text_cruiser* layer, int32_t dh, int32_t dv) {
  TextRecord* r = layer ? layer->text_record : nullptr;
  if (!r || !r->placement) return;
  FloatPoint o;
  r->get_origin(&o);
  r->set_origin(FloatPoint{o.x + static_cast<float>(dh / 65536.0), o.y + static_cast<float>(dv / 65536.0)});
  r->update_layer_bounds();
}
