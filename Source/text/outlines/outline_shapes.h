// A glyph's outline tree made into a vector shape of the document: the node's contour becomes
// the shape's points, mapped as the text is drawn, and each child becomes one of its subpaths,
// so that the holes of a letter cut through it.
#pragma once

class shape;
struct GlyphOffsetMapper;
struct OutlineNode;

// A new shape in no list yet, its contours oriented as the shapes fill them; null without
// memory (a child that cannot be made is left out).
shape* outline_to_shape(const OutlineNode& node, const GlyphOffsetMapper& mapper);
