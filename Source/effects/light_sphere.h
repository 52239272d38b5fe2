// The light sphere of the surface texture dialog: the unit sphere lit by the effect's lights, one
// round marker per light where that light's mirror highlight would show to a viewer looking
// straight at the picture. Clicking adds a light, dragging a marker moves its light, and the
// dialog's controls act on the selected light. Every change goes straight into the effect's map;
// the dialog's Cancel restores the table it saved.
#pragma once

#include <cstdint>
#include <vector>

#include "app/graphics/PackedRgb.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxPixMap.h"
#include "tbx_dialog.h"

struct light_marker {
  int16_t v = 0;  // marker centre, dialog coordinates
  int16_t h = 0;
  ShortRect marker;  // 11 x 11 around the centre
  PackedRgb colour = 0;
};

// What the editor works on while the dialog is open.
struct LightSphereState {
  TbxDialogPtr dialog = nullptr;
  int16_t selected_light = 0;
  ShortRect sphere_rect;
  TbxPixMapHandle sphere_pixmap = nullptr;
  ShortRect swatch_rect;
  std::vector<light_marker> indicators;  // one per light slot of the map
};
LightSphereState& light_sphere_state();

// The marker of a light with direction (x, y, z) and colour on a sphere drawn in rect.
light_marker light_indicator(const ShortRect& rect, float x, float y, float z, float red,
                             float green, float blue);
// The light direction whose highlight falls at (h, v) of the sphere in rect; a point outside the
// disc is moved towards the centre to radius 0.99.
void sphere_point_direction(const ShortRect& rect, int16_t h, int16_t v, float direction[3]);

// The first count markers, each filled in its light's colour and framed in black, the current
// one with a pen of 2.
void draw_light_markers(const std::vector<light_marker>& markers, int16_t count, int16_t current);
// The first of the first count markers that holds the point, or -1.
int16_t light_marker_at(const std::vector<light_marker>& markers, int16_t count, ShortPoint where);
// Erases the strips of width `by` just outside the sphere's rectangle, corners included.
void erase_sphere_frame(const ShortRect& r, int16_t by);

void place_light_indicators();
void draw_light_sphere();
// Recomputes the map, the sphere and the markers, sets the light sliders from the selected light
// and asks for the sphere, swatch and preview to be drawn again.
void refresh_lights();
// Asks for the sphere area (grown by 6) and the preview to be drawn again.
void redraw_sphere_area();
// Turns the direction button off; the preset becomes -1.
void clear_direction_preset();

// The editing actions of the dialog's event loop.
void click_light_sphere(ShortPoint where);
// False (nothing removed) with fewer than two lights.
bool delete_selected_light();
void choose_direction_preset(int16_t preset);
void choose_selected_light_colour();
void take_main_colour(PackedRgb colour);
