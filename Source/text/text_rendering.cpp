/*
 * Draws text layers through the placement held by their text record, by three routes: in colour
 * into a caller's buffer, as the editing overlay over one, and as coverage alone. The two buffer
 * routes pass through visible_record, which turns away text too faint to draw. Coverage feeds
 * either new image layers, where it becomes the transparency of a flat colour, or the reading of a
 * single point. The map from document to target goes down to the placement by pointer or
 * reference, so it has to outlive the call.
 */
#include "text/text_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/text_cruiser.h"
#include "shapes/raster/scan_bitmap.h"
#include "text/interface_vector_font.h"
#include "shapes/shape_rasterising.h"
#include "shapes/shape_rendering.h"
#include "app/text/string_lists.h"
#include "document/tree/layer.h"
#include "shapes/shape_rasterising.h"
#include "text/TextRecord.h"
#include "text/placement/text_render_target.h"
#include "text/text_conversion.h"
#include "win32_strings.h"

namespace {

constexpr int32_t kShadowOverText = 2;

// Compared with "greater than", so an opacity of exactly 0.001 counts as invisible.
constexpr float kInvisible = 0.001f;

// Null for a null or non-text item, a missing record or placement, or faint text. The shadow's
// opacity is not consulted, so a visible shadow does not bring invisible text through.
const TextRecord* visible_record(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  const TextRecord* r = t ? t->text_record : nullptr;
  return r && r->placement && r->opacity > kInvisible ? r : nullptr;
}

}  // namespace

void render_text_to_buffer(cruiser* item, const FixedAffine& a, uint32_t* buffer, int16_t rows, int16_t width,
                           CoverageTarget target) {
  const TextRecord* r = visible_record(item);
  if (!r || !buffer || r->placement->IsEmpty() || rows == 0 || width <= 0) return;
  // The sign of rows is dropped here: -20 gives a height of 20, and the arithmetic in int leaves
  // room for -32768 as well.
  const int32_t height = rows < 0 ? -rows : rows;
  const TextRenderTarget t{buffer, width, height, IntRect{0, 0, width, height}, &a, target};
  r->placement->RenderColor(t);
}

void draw_text_edit_decorations(cruiser* item, const FixedAffine& a, uint32_t* buffer, int16_t rows, int16_t width,
                                const ShortRect& clip) {
  // Emptiness of the text is not a reason to stop here, unlike in render_text_to_buffer: a layer
  // without characters still gets its overlay.
  const TextRecord* r = visible_record(item);
  if (!r || !buffer || rows <= 0 || width <= 0) return;
  // The buffer is the part of the view being redrawn, so its pixel (0, 0) is the view
  // rectangle's corner and the map into it is the view transform.
  const IntRect view_rect{std::max<int32_t>(0, clip.left), std::max<int32_t>(0, clip.top),
                          std::min<int32_t>(width, clip.right), std::min<int32_t>(rows, clip.bottom)};
  // A clip outside the buffer leaves an empty or inverted rectangle, which must not reach the
  // pointer arithmetic below.
  if (view_rect.right <= view_rect.left || view_rect.bottom <= view_rect.top) return;
  ScanBitmap surface;
  clear_scan_bitmap(surface);
  // The surface starts inside the buffer but keeps the whole buffer's row length. With width 100
  // and a corner at left 10, top 2, it begins at pixel 210 and steps 400 bytes a row.
  describe_pixel_buffer(surface, buffer + static_cast<ptrdiff_t>(view_rect.top) * width + view_rect.left,
                        view_rect.right - view_rect.left, view_rect.bottom - view_rect.top, width * 4);
  r->placement->DrawEditingOverlay(surface, view_rect, a);
}

namespace {

// A clear layer over the rectangle in the colour, its transparency from the coverage that
// alpha writes; the layer carries the opacity and the composite method.
layer* rendered_layer(const IntRect& rect, uint32_t colour, float opacity, int16_t method,
                      const std::function<void(const TextRenderTarget&)>& alpha) {
  // The edges change order here, top before left, and narrow to 16 bits, so the rectangle must
  // have been through clamp_to_short.
  const ShortRect bounds{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
                         static_cast<int16_t>(rect.right)};
  layer* l = make_drawn_layer(bounds, method, [&](uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& to_layer) {
    std::fill(pixels, pixels + static_cast<ptrdiff_t>(rows) * width, (colour & 0x00FFFFFFu) | 0xFF000000u);
    alpha(TextRenderTarget{pixels, width, rows, IntRect{0, 0, width, rows}, &to_layer, CoverageTarget::kLayerPixels});
  });
  // Full opacity is taken apart because 65536 does not fit 16 bits and would become 0; 0.5 gives
  // 32768.
  if (l) l->attributes.opacity = opacity == 1.0f ? 0xFFFF : static_cast<uint16_t>(static_cast<int32_t>(opacity * 65536.0f + 0.5f));
  return l;
}

IntRect clamp_to_short(const IntRect& r) {
  const auto c = [](int32_t v) { return std::clamp<int32_t>(v, INT16_MIN, INT16_MAX); };
  return IntRect{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

}  // namespace

bool rasterize_text_to_layers(cruiser* item, layer** main, layer** shadow, bool* shadow_first) {
  *main = nullptr;
  *shadow = nullptr;
  auto* t = dynamic_cast<text_cruiser*>(item);
  TextRecord* r = t ? t->text_record : nullptr;
  // Both layer pointers are null by now, but shadow_first is set only past this check.
  if (!r || !r->placement) return false;
  CTextPlacement& p = *r->placement;
  // These tests are against 0, while the drawing below asks for more than 0.001: an opacity of
  // 0.0005 yields a layer that stays clear.
  const bool want_text = !p.IsEmpty() && r->opacity != 0;
  const bool want_shadow = !p.IsEmpty() && r->shadow_method != 0 && r->shadow_opacity != 0;
  *shadow_first = r->shadow_method != kShadowOverText;
  if (!want_text && !want_shadow) return true;
  p.UpdateBounds();
  const IntRect text_rect = clamp_to_short(p.GetTextBounds().RoundOut());
  IntRect shadow_rect = clamp_to_short(p.GetShadowBounds().RoundOut());
  // For example, a text spanning 10 to 50 and a shadow spanning 15 to 55 give a layer spanning 10
  // to 55.
  if (r->shadow_method == kShadowOverText)
    shadow_rect = IntRect{std::min(shadow_rect.left, text_rect.left), std::min(shadow_rect.top, text_rect.top),
                          std::max(shadow_rect.right, text_rect.right), std::max(shadow_rect.bottom, text_rect.bottom)};
  // Nothing is drawn while the text itself is invisible, its shadow included.
  const bool drawn = r->opacity > kInvisible;
  if (want_text) {
    *main = rendered_layer(text_rect, r->color, r->opacity, r->composite_method, [&](const TextRenderTarget& target) {
      if (drawn) p.RenderTextAlpha(target);
    });
    if (!*main) return false;
    (*main)->name = item->name;
  }
  if (want_shadow) {
    *shadow = rendered_layer(shadow_rect, r->shadow_color, r->shadow_opacity, r->shadow_composite_method,
                             [&](const TextRenderTarget& target) {
                               if (drawn) p.RenderShadowAlpha(target);
                             });
    if (!*shadow) return false;
    std::wstring name;
    if (get_indexed_wstring(name, kShadowLayerNameList, kShadowLayerNameItem)) (*shadow)->name = plat::to_utf8(name);
  }
  return true;
}

// Renders the masks for one pixel under the map, without a pixel buffer, then scales each by its
// opacity: coverage 200 at opacity 0.5 gives 100. Either the text or the shadow being visible is
// enough to go on. With nothing to render, both coverages are 0 and over is true.
void TextRecord::coverage_at_point(const FixedAffine& map, uint8_t* text, uint8_t* shadow, bool* over) const {
  *text = *shadow = 0;
  *over = true;
  if (!placement || (opacity <= kInvisible && shadow_opacity <= kInvisible)) return;
  const TextRenderTarget one{nullptr, 1, 1, IntRect{0, 0, 1, 1}, &map, CoverageTarget::kLayerPixels};
  placement->RenderMasks(text, shadow, one, over);
  *text = static_cast<uint8_t>(std::clamp(std::lround(*text * static_cast<double>(opacity)), 0L, 255L));
  *shadow = static_cast<uint8_t>(std::clamp(std::lround(*shadow * static_cast<double>(shadow_opacity)), 0L, 255L));
}
