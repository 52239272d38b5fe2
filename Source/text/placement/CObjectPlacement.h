// The part of a text object that is not its glyph list: how text space maps into the document
// (the placement parameters, the glyph matrix built from them and the baseline curve), the
// effect attributes of the text and of its shadow, and the document bounds of the laid-out text.
// Blur amounts are kept divided by 36; the stored value times 36 is what the user set, in
// document pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ShortPoint.h"
#include "text/geometry/float_geometry.h"
#include "text/placement/PlacementParams.h"

class DTCurveTransformation;
class ScanConverter;
struct ScanBitmap;
struct FixedAffine;
struct GlyphOffsetMapper;
struct OutlineNode;
struct OutlineRecord;
struct TextMask;
struct TextRecord;
struct TextRenderTarget;

class CObjectPlacement {
 public:
  CObjectPlacement(TextRecord* owner, const uint32_t* colour, DTCurveTransformation* curve);
  virtual ~CObjectPlacement();
  CObjectPlacement(const CObjectPlacement&) = delete;
  CObjectPlacement& operator=(const CObjectPlacement&) = delete;

  // Text-space length of one document pixel along x and along y at the text's reference point.
  virtual void InverseScaleAtOrigin(float* x, float* y) const = 0;
  // The union of every glyph's document bounds.
  virtual FloatRect GetGlyphBounds() const = 0;
  // Every glyph is placed again on its next use.
  virtual void UnplaceAll() = 0;
  // Every glyph's outline, moved by offset in the document, as edges of the converter: m maps
  // document to target pixels, then (dx, dy) is added.
  virtual void AddGlyphEdges(ScanConverter& sc, FloatPoint offset, const FixedAffine& m, double dx,
                             double dy) const = 0;
  // Every top-level contour of every glyph, with the mapper that takes it into the document
  // moved by offset; stops at the first false.
  virtual bool ForEachGlyphNode(FloatPoint offset,
                                const std::function<bool(OutlineNode&, const GlyphOffsetMapper&)>& visit) = 0;
  // The drawing passes over every glyph shape, into the target within clip, transform mapping
  // the document into the target. The coverage passes lay full coverage (the text moved by
  // offset, by the shadow offset or not at all); the styled passes draw in the text's or the
  // shadow's colour, opacity and composite method, handing transparency and keep_colour to the
  // shape drawing. Each false at the first shape that could not be drawn.
  virtual bool RenderCoverageAt(FloatPoint offset, ScanBitmap& target, const IntRect& clip,
                                const FloatAffine& transform) = 0;
  virtual bool RenderShadow(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform, bool transparency,
                            bool keep_colour) = 0;
  virtual bool RenderShadowCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) = 0;
  virtual bool RenderText(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform, bool transparency,
                          bool keep_colour) = 0;
  virtual bool RenderCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) = 0;

  // The effect rendering. Each takes the target's pixels and the area of them to draw in; the
  // shadow and the blurs go through cached 8-bit masks of the area grown by the blur's reach.
  // The text and its shadow composited in colour: a drop shadow first, an inner shadow with the
  // text. Nothing when both opacities are 0.
  void RenderColor(const TextRenderTarget& target);
  // The coverage of the text, or of its shadow, as the transparency of the target's pixels (255
  // minus the coverage into each top byte), for a layer of their own.
  void RenderTextAlpha(const TextRenderTarget& target);
  void RenderShadowAlpha(const TextRenderTarget& target);
  // Both coverages as 8-bit masks of the area (row bytes = the area's width); over tells
  // whether the text lies over the shadow.
  void RenderMasks(uint8_t* text, uint8_t* shadow, const TextRenderTarget& target, bool* over);
  // Drops the cached masks (a blur was switched off or the text changed shape).
  void ReleaseMasks();

  void SetSoftBlur(float amount);
  void SetMotionBlur(float amount);
  void SetMotionAngle(float angle) { motion_angle = angle; }
  void SetShadowSoftBlur(float amount);
  void SetShadowMotionBlur(float amount);
  void SetShadowMotionAngle(float angle) { shadow_motion_angle = angle; }
  void SetShadowOpacity(float value) { shadow_opacity = value; }
  void SetShadowColor(const uint32_t* colour) { shadow_color = *colour; }
  void SetCompositeMethod(int16_t method) { composite_method = method; }
  void SetShadowCompositeMethod(int16_t method) { shadow_composite_method = method; }
  // The derived flags follow shadow_enabled and shadow_single.
  void UpdateShadowFlags();

  FloatPoint GetShadowOffset() const { return shadow_offset; }
  void SetShadowOffset(FloatPoint p);
  void MoveShadowOffset(FloatPoint v);
  void UpdateBounds();
  FloatPoint GetCurveOrigin() const;
  void SetCurveOrigin(FloatPoint p);
  void SetCurveOriginShort(ShortPoint p);
  // Moves the placement origin to p: the glyphs move with it.
  void SetOrigin(FloatPoint p);

  // The glyph matrix, then the curve.
  void MapPoint(FloatPoint p, FloatPoint* out, FloatPoint reference) const;
  // The anchor and both controls of the record mapped; the kind is kept.
  void MapSegment(const OutlineRecord& in, OutlineRecord* out, FloatPoint reference) const;
  // Sixteen samples (corners and thirds) of the text-space rectangle, mapped.
  void MapRectBounds(const FloatRect& r, FloatRect* out, FloatPoint reference) const;
  // The text-space size of one screen pixel at the owner's view zoom.
  void ScreenPixelSize(float* x, float* y) const;
  // Screen pixels per document pixel of the owner's view; 1 without a view.
  double ViewZoom() const;
  // r grown by the blur of the text or the shadow; the shadow's is moved by its offset too.
  void AddEffectMargin(FloatRect* r, bool shadow) const;
  void AddBlurMargin(FloatRect* r, bool shadow) const;
  // Rebuilds the glyph matrix from params; every glyph is placed again.
  void RebuildGlyphMatrix();

  uint8_t shadow_enabled = 0;
  uint8_t shadow_single = 0;
  PlacementParams params;
  FloatAffine glyph_matrix;
  uint8_t text_mask_clipped = 0;
  uint8_t shadow_mask_clipped = 0;
  uint8_t inner_shadow = 0;
  uint8_t shadow_shown = 0;
  TextRecord* owner = nullptr;
  IntRect text_mask_rect;
  IntRect shadow_mask_rect;
  IntRect render_area;
  FloatPoint shadow_offset{4.0f, 4.0f};
  float opacity = 1.0f;
  float soft_blur = 0;
  float motion_blur = 0;
  float motion_angle = 0;
  int16_t composite_method = 0;
  float shadow_opacity = 1.0f;
  float shadow_soft_blur = 0;
  float shadow_motion_blur = 0;
  float shadow_motion_angle = 0;
  int16_t shadow_composite_method = 0;
  uint32_t color = 0;
  uint32_t shadow_color = 0;
  FloatRect bounds;
  DTCurveTransformation* curve = nullptr;
  std::unique_ptr<TextMask> text_mask;
  std::unique_ptr<TextMask> shadow_mask;

 private:
  void AddMargin(FloatRect* r, bool shadow, bool move_shadow) const;
  // Rebuilds the mask of the slot over the area grown by the blur's reach and blurs it there (an
  // amount of 0 gives the unblurred coverage); false without memory. A slot whose coverage
  // misses the area is emptied.
  bool UpdateSoftBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m, uint8_t& clipped,
                          FloatPoint offset, float amount, const IntRect* extra);
  bool UpdateMotionBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m, uint8_t& clipped,
                            FloatPoint offset, float amount, float angle, const IntRect* extra);
  bool UpdateBlurMask(std::unique_ptr<TextMask>& slot, IntRect& rect, const FixedAffine& m, uint8_t& clipped,
                      FloatPoint offset, bool motion, float amount, float angle, const IntRect* extra);
  // The soft blur when its amount is not 0, else the motion blur when its amount is not 0, else
  // (with unblurred_too) the unblurred coverage.
  bool UpdateTextMask(const FixedAffine& m, bool unblurred_too);
  bool UpdateShadowMask(const FixedAffine& m, bool unblurred_too, const IntRect* extra);
  // The glyphs (the shadow's moved by its offset) straight into the target's area: with
  // transparency clear composited in their colour; with it set and keep_colour clear their
  // coverage written as the transparency; with both set composited with the transparency
  // bytes turned over around the compositing.
  void RenderTextDirect(const TextRenderTarget& target, bool transparency, bool keep_colour);
  void RenderShadowDirect(const TextRenderTarget& target, bool transparency, bool keep_colour);
  void RenderDirect(const TextRenderTarget& target, bool shadow, bool transparency, bool keep_colour);
  void CompositeMask(const TextMask& mask, const TextRenderTarget& target, uint32_t colour, float opacity,
                     int16_t method) const;
  void CompositeTextWithInnerShadow(const TextRenderTarget& target) const;
};
