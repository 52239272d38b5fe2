// Which way the brush's angles turn a dab.
#pragma once

namespace dabworks {

// The brush's angles (its resting angle and range, the pen's bearing and barrel rotation, a
// single dab's angle) turn the dab anticlockwise on the screen, as the ghosts and the angle view
// show it. Everything that lays a dab works with y growing downwards, where the stroke's
// direction is measured and a positive angle turns clockwise: every brush angle enters that
// geometry through here. (0 - a, not -a: an unturned dab keeps an angle of +0, and with it its
// exact weights.)
inline double screen_turn(double brush_angle) { return 0.0 - brush_angle; }

}  // namespace dabworks
