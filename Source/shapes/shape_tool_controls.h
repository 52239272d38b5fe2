// The property bar's shape controls: the stroke and fill switches and colours of the selected
// shapes (367 to 370), and those new shapes get (371 to 374). The rectangle and oval tools take
// their defaults from the default shape, the pen and quick-curve tools from the curve paint flags.
// Changes of the selected shapes made here keep no undo and record nothing. Interface thread only.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"

constexpr int16_t kDefaultShapeStrokeControl = 371;
constexpr int16_t kDefaultShapeFillControl = 372;
constexpr int16_t kDefaultShapeStrokeColorControl = 373;
constexpr int16_t kDefaultShapeFillColorControl = 374;

// Shows the current tool's defaults in 371 and 372 and redraws 374 and 373.
void refresh_default_switch_controls();

// While one lives the working colours reach no shape: a dialog that gives back the colours it
// borrowed is not choosing a colour for the default or the selected shapes.
class ShapeColourHooksHeld {
 public:
  ShapeColourHooksHeld();
  ~ShapeColourHooksHeld();
  ShapeColourHooksHeld(const ShapeColourHooksHeld&) = delete;
  ShapeColourHooksHeld& operator=(const ShapeColourHooksHeld&) = delete;

 private:
  bool was_held_;
};

// The working colours reach the shapes: under a shape-drawing tool (11 to 14) the colour becomes
// the default shape's; under a shape-editing tool (16 to 20 and 34) every selected shape takes
// it; under any other tool nothing happens.
void fill_color_selector_changed(PackedRgb colour);
void stroke_color_selector_changed(PackedRgb colour);

// The selected shapes' colour selectors.
void set_selected_shapes_fill_color(PackedRgb colour);
void set_selected_shapes_stroke_color(PackedRgb colour);
PackedRgb shape_attr_fill_color();
PackedRgb shape_attr_stroke_color();
// The selected shapes' switch buttons.
void set_selected_shapes_fill_on(uint8_t on);
void set_selected_shapes_stroke_on(uint8_t on);

// The defaults' colour selectors and switch buttons.
PackedRgb default_fill_color();
PackedRgb default_stroke_color();
void set_default_fill_color(PackedRgb colour);
void set_default_stroke_color(PackedRgb colour);
void set_default_fill_on(uint8_t on);
void set_default_stroke_on(uint8_t on);

// The current colour becomes the default stroke colour and the background colour the default
// fill colour; a shape-drawing tool's new shapes are then filled (rectangle and oval) or stroked
// (pen and quick curve) only.
void defaults_from_current_colors();
