// The area one dab of the current brush covers, for effects that spread dabs to fill an area.
#pragma once

// Square pixels: pi (radius f)^2 thinness, f = 0.25 for the cusp profile, 0.5 for the cubic and
// linear ones, 0.75 for the rounded one and 1 for the others.
float brush_dab_area();
