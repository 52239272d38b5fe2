// Text turned into shapes: each glyph's outline tree, contour by contour, as shapes of a group.
#include <string>

#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "text/CTextPlacement.h"
#include "text/character_codes.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/outlines/outline_shapes.h"
#include "text/outlines/outline_tree.h"
#include "win32_strings.h"

namespace {

// The text and its shadow both come through here; they differ only in the method, offset, colour
// and opacity passed in.
void add_glyph_shapes(const PlacedGlyph& glyph, cruiser_group* group, int16_t method, FloatPoint offset,
                      uint32_t colour, float opacity) {
  if (!glyph.owner || !group) return;
  const GlyphOffsetMapper mapper{glyph.owner, offset, glyph.Centre()};
  OutlineList nodes = build_glyph_outline_tree(glyph, colour, opacity);
  // The character's own bytes, up to a NUL, in the interface's text.
  std::string bytes = character_code_bytes(glyph.code);
  // When there is no NUL, find gives npos and the bytes stay whole; a NUL in first place leaves an
  // empty name.
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
  const std::string name = plat::to_utf8(plat::widen(bytes));
  for (const auto& node : nodes) {
    // The method's bits replace the old ones in the flags, and the second mask keeps a value too
    // wide for the field from spilling into the other flags.
    node->flags = (node->flags & ~kOutlineCompositeMask) |
                  ((static_cast<uint32_t>(method) << kOutlineCompositeShift) & kOutlineCompositeMask);
    shape* s = outline_to_shape(*node, mapper);
    if (!s) continue;
    list_prepend(group->children, s->link);
    s->name = name;
  }
}

}  // namespace

void PlacedGlyph::AddShapes(canvas*, cruiser_group* group, int16_t method) const {
  if (!owner) return;
  add_glyph_shapes(*this, group, method, FloatPoint{}, owner->color, owner->opacity);
}

void PlacedGlyph::AddShadowShapes(canvas*, cruiser_group* group, int16_t method, uint32_t shadow_colour,
                                  float shadow_opacity) const {
  // The owner is read for its shadow_offset in the call below, before add_glyph_shapes can make
  // its own test, so the check is needed here as well.
  if (!owner) return;
  add_glyph_shapes(*this, group, method, owner->shadow_offset, shadow_colour, shadow_opacity);
}

void CTextPlacement::AddShapes(canvas* c, cruiser_group* group) const {
  for (const PlacedGlyph& g : glyphs) g.AddShapes(c, group, composite_method);
}

void CTextPlacement::AddShadowShapes(canvas* c, cruiser_group* group) const {
  for (const PlacedGlyph& g : glyphs) g.AddShadowShapes(c, group, shadow_composite_method, shadow_color, shadow_opacity);
}
