// The rotation of the front document's view, like a sheet turned on a desk (the image itself
// does not change), the palette readout "Canvas Rotation Angle" that follows it, and the rotate
// drag of the Rotate Page tool and the temporary rotate gesture.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

struct LegacySlider;

// The palette control of the rotation readout.
constexpr int16_t kCanvasRotationControl = 96;
constexpr int16_t kRotateCursor = 140;

// The readout variable: the front view's angle in 16.16 radians, normalised to 0 .. 2 pi.
int32_t& rotation_readout();
// 16.16 radians made positive once (+2 pi below 0, -2 pi above 2 pi), rounded half up.
int32_t normalised_rotation(int32_t angle);
// The matrix {c, s, -s, c} of an angle, each entry rounded half away from zero.
void rotation_matrix(double angle, int32_t out[4]);

void update_rotation_readout(bool redraw);
void bind_rotation_readout(LegacySlider* slider);
// The rotation slider's change procedure: the front view turns to the readout's angle.
int apply_rotation_readout();
// Gives the rotation sliders ("Set Rotation Angle") the two procedures above.
void register_rotation_slider_procedures();
// Radians; 0 resets.
void set_view_rotation(double angle);
// Tracks the mouse from the press until its release, turning the front view.
void rotate_view_drag(const Vantyr::Brisal::Tools::DocMousePoint& point);
// A drag's angle (radians) kept in 0 .. 2 pi, snapped upright within 0.03 pi of it, or to
// quarter turns with Shift.
double snapped_rotation(double theta, bool quarter_turns);
