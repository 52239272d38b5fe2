/*
 * Reads and writes the colours held in shape_attr_params() and default_shape_template(), masking
 * them in both directions; the setters only store, so changing selected layers or redrawing
 * controls is left to the caller.
 */
#include "shapes/shape_selector_colours.h"

#include "document/tree/shape.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes.h"

namespace {
// Drops the top byte: 0x80FF8000 is stored and returned as 0x00FF8000.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
}

uint32_t get_shape_stroke_color() { return shape_attr_params().stroke_color & kRgbMask; }
uint32_t get_shape_fill_color() { return shape_attr_params().fill_color & kRgbMask; }
void set_shape_stroke_from_selector(uint32_t colour) { shape_attr_params().stroke_color = colour & kRgbMask; }
void set_shape_fill_from_selector(uint32_t colour) { shape_attr_params().fill_color = colour & kRgbMask; }

uint32_t get_default_shape_stroke() { return default_shape_template().stroke_colour & kRgbMask; }
uint32_t get_default_shape_fill() { return default_shape_template().fill_colour & kRgbMask; }
void set_default_shape_stroke(uint32_t colour) { default_shape_template().stroke_colour = colour & kRgbMask; }
void set_default_shape_fill(uint32_t colour) { default_shape_template().fill_colour = colour & kRgbMask; }
