// The property-bar controls of the shape-drawing tools: whether new shapes are stroked and
// filled, and their colours. The rectangle and oval tools take the default shape's settings;
// the pen and quick-curve tools keep their own pair of switches.
#pragma once

#include <cstdint>

constexpr int16_t kDefaultShapeStrokeControl = 371;
constexpr int16_t kDefaultShapeFillControl = 372;
constexpr int16_t kDefaultShapeStrokeColorControl = 373;
constexpr int16_t kDefaultShapeFillColorControl = 374;

// The pen tools' stroke and fill switches.
struct PenToolDefaults {
  uint8_t stroked = 1;
  uint8_t filled = 0;
};
PenToolDefaults& pen_tool_defaults();

// Sets 371 and 372 for the current tool (13 and 14 from the default shape, 11 and 12 from the
// pen tools' switches), then 374 and 373 from the default shape's colours.
void refresh_default_shape_controls();

// The working colours reach the shapes: under a shape-drawing tool (11 to 14) the colour becomes
// the default shape's stroke (fill) colour and 373 (374) is redrawn; under a shape-selection tool
// (16 to 20 and 34) with a document, it becomes the property bar's stroke (fill) colour, every
// selected shape (at every depth of selected groups) takes it and 369 (370) is redrawn; under any
// other tool nothing happens. The colour is 0x00RRGGBB.
void shape_stroke_color_changed(uint32_t colour);
void shape_fill_color_changed(uint32_t colour);
