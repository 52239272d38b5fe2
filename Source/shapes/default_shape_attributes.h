// The attributes new shapes get, as the attributes dialog and "set_def_shape_attr" change them,
// and the "Set Shape Stroke Color" and "Set Shape Fill Color" buttons, whose double-click gives the
// selected shapes the default colours. Interface thread only.
#pragma once

#include <cstdint>

class cruiser;

// shape_attr_params() becomes the defaults: the switches of the current tool's kind of shape,
// the fill rule, the colours (also made the background and current colour), opacities, cap,
// join, mitre limit, stroke width and flatness; the defaults are stored in the settings file.
void apply_default_shape_attributes();

// Click procedures of the two buttons; each returns 1.
int32_t stroke_swatch_click();
int32_t fill_swatch_click();
// Per-layer procedures (a shape only, not the members of a group): the attributes are kept for
// undo, then the shape takes the default shape's fill and stroke colours, or its fill colour.
void apply_default_colors_to_shape(cruiser* item);
void apply_default_fill_color_to_shape(cruiser* item);
// One undo step over the selected layers with the procedure of the stroke (both colours) or the
// fill button, then the matching script record.
void give_default_colours_to_selected_shapes(bool stroke);
