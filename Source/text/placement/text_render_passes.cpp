// The placement's drawing passes over its glyph shapes. Each shape is mapped about its glyph's
// centre, moved by the pass's offset, and drawn through the transform into the target.
#include "text/CTextPlacement.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/rendering/glyph_rasterising.h"

bool CTextPlacement::RenderCoverageAt(FloatPoint offset, ScanBitmap& target, const IntRect& clip,
                                      const FloatAffine& transform) {
  return ForEachGlyphNode(offset, [&](OutlineNode& shape, const GlyphMapContext& context) {
    return render_glyph_shape_coverage(shape, context, transform, target, clip);
  });
}

bool CTextPlacement::RenderCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) {
  return RenderCoverageAt(FloatPoint{}, target, clip, transform);
}

bool CTextPlacement::RenderShadowCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) {
  return RenderCoverageAt(shadow_offset, target, clip, transform);
}

bool CTextPlacement::RenderText(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform,
                                bool transparency, bool keep_colour) {
  return ForEachGlyphNode(FloatPoint{}, [&](OutlineNode& shape, const GlyphMapContext& context) {
    return render_glyph_shape_styled(shape, composite_method, context, transform, target, clip, transparency,
                                     keep_colour);
  });
}

bool CTextPlacement::RenderShadow(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform,
                                  bool transparency, bool keep_colour) {
  return ForEachGlyphNode(shadow_offset, [&](OutlineNode& shape, const GlyphMapContext& context) {
    // The shadow is the text's own shapes in the shadow's colour and opacity.
    const uint32_t kept_colour = shape.fill_colour;
    const float kept_opacity = shape.fill_opacity;
    shape.fill_colour = shadow_color;
    shape.fill_opacity = shadow_opacity;
    const bool drawn = render_glyph_shape_styled(shape, shadow_composite_method, context, transform, target, clip,
                                                 transparency, keep_colour);
    shape.fill_colour = kept_colour;
    shape.fill_opacity = kept_opacity;
    return drawn;
  });
}
