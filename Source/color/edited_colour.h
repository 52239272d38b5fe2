// The colour the colour controls edit: a pair of references to the two values of either the
// current colour or the background colour, its packed RGB value (0x00RRGGBB) and its packed HLS
// value. Both references are unset until a colour is chosen for editing; the listener of
// "current-color" ignores every change until then. Interface thread only.
#pragma once

#include <cstdint>

struct EditedColour {
  uint32_t* rgb = nullptr;
  uint32_t* hls = nullptr;
  bool IsSet() const { return rgb && hls; }
};
EditedColour& edited_colour();
// The edited colour's packed RGB and HLS values; 0 while no colour is edited.
uint32_t active_rgb();
uint32_t active_hls();
// The same values to write into; a colour must be being edited.
uint32_t& edited_rgb();
uint32_t& edited_hls();

// The packed HLS values of the current and the background colour, beside their RGB values in
// current_colours().
struct ColourHlsValues {
  uint32_t current = 0x55FF8000;
  uint32_t background = 0x0000FF00;
};
ColourHlsValues& colour_hls_values();

// The pair refers to the current colour's values, or to the background colour's.
void edit_current_colour();
void edit_background_colour();
bool editing_current_colour();

// Writes a packed RGB value into the edited colour (nothing while no colour is edited); commit it
// with apply_color_change.
void set_edited_colour(uint32_t colour);

// Gives the edited colour's RGB value to the brush engine as its main colour (as_main) or its
// background colour, and to the shape tools as their stroke or fill colour; the engine word is
// made printable when only printable colours are allowed. Needs a colour being edited.
void give_edited_colour_to_engine_and_shapes(bool as_main);

// Commits the colour a caller wrote into the edited (active) RGB value: its HLS value follows;
// mode 1 commits it as the current colour, 2 as the background colour, any other value as
// whichever colour is edited. The brush engine gets it (its word made printable when only
// printable colours are allowed), the shape tools and an edited text layer take it, and the
// Color Info sliders, the readouts and the swatches show it. Nothing while no colour is edited.
// While live (a drag that goes on) the text layer takes the colour in its open colour step, which
// the drag closes at its end with end_text_layer_color_drag.
void apply_color_change(int32_t mode, bool live = false);
