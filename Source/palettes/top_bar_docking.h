// The Property Bar and the Brush Selector bar dock along the top of the frame window's client
// area: a bar whose frame lies at the client area's top is docked, the Property Bar then spans
// the area (less the Brush Selector when that is docked at the top right) and the document area
// starts below it; undocked, the Property Bar keeps its free-floating width and the document
// area fills the client area.
#pragma once

#include <cstdint>

#include "ShortRect.h"

// The Property Bar's width and height while it floats, and its height docked.
constexpr int16_t kUndockedPropertyBarWidth = 900;
constexpr int16_t kPropertyBarHeight = 36;

// Whether a client area this wide leaves the docked Property Bar its floating width beside a
// Brush Selector frame this wide: the bar lays its brush fields out for that width, and a
// narrower bar would hide its last fields under the selector.
bool brush_selector_fits_beside_bar(int16_t area_width, int16_t selector_frame_width);

// The frame window's client area in screen coordinates; false while there is no frame window.
bool main_client_screen_rect(ShortRect* out);
// Run after a bar is dragged, shown or hidden, when the frame window is moved or sized (with
// frame_changed, so that the bars docked before stay docked) and after the palettes are arranged.
void dock_top_bars(bool frame_changed = false);
// Whether each bar counts as docked now (what dock_top_bars acted on last).
bool property_bar_docked();
bool brush_selector_docked();
// The bars' default places: the Property Bar's frame at the area's top-left, the Brush
// Selector's frame with its top-right at the area's top-right (or, when it would leave the bar
// too little room, just below the bar at the area's right), the Toolbox below the bars at the
// area's left; then the bars dock. Null: the frame window's client area.
void place_default_bars(const ShortRect* area);
// Once the frame window is shown at start-up: bars that the last run's layout placed dock where
// they are; on a default layout (or without a stored place) they take their default places.
void dock_bars_at_start_up();
// Whether the palette is the Property Bar or the Brush Selector bar.
struct PaletteRecord;
bool is_top_bar(const PaletteRecord* palette);
