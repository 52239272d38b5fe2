// The digital wet paint of a picture as the brush engine lays it: the picture's wet plane and its
// wet-paint object, made when a wet brush first paints it.
#pragma once

#include <cstdint>

class DirezazIda;
class picture;

// The wet-paint setting every wet-paint object the program makes takes (as documents store it).
constexpr int16_t kWetPaintSetting = 153;

// The picture's wet paint, with the wet plane (the picture's size, dry) made when missing; null
// when memory is short.
DirezazIda* prepare_wet_paint(picture* p);

// A picture made from another one's pixels (a mirrored or turned copy) whose wet plane holds the
// other one's wet paint moved to new places: it gets a wet-paint object of its own, with the
// source's pending spreading passes, whose wet area is found again from its plane, so
// that the paint spreads and dries where it now lies. Any wet object it had (a turn's
// intermediate, which never spreads) is replaced. Nothing without a source wet object or a wet
// plane; without memory the picture keeps no wet object.
void renew_wet_paint(picture* made, const DirezazIda& source);

// After an operation moved a picture's wet paint inside its planes (a flip, a new size, new
// margins): the wet area of its digital wet paint, and of a watercolour layer its dry flag and
// wet rectangle, are found again from the planes, or the paint would spread and dry only where
// it lay before.
void find_wet_area_again(picture* p);
