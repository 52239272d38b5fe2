// The softened relief of the surface texture: the relief over the area and a margin is written
// (times 64, six fractional bits) into a scratch plane of the target picture, blurred there with
// separable box filters whose width follows the soften radius, and then measured and shaded as
// the unsoftened pass does. The plane stays with the picture so that repeated previews reuse it.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

// The margin the blur reaches beyond the area, in pixels.
int16_t soften_margin(int32_t soften);
// The arguments and result as for render_surface_texture, with soften (16.16) above 0.
float render_softened_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source,
                                      bool merge, bool preview, const float* zscale, int32_t soften, bool inv,
                                      bool quiet);
// Blurs the target's relief plane around the area; wrap makes reads beyond the picture's edges
// wrap around. False when the user aborted.
bool blur_relief_plane(const ShortRect& area, int32_t soften, bool wrap, picture* target, bool preview,
                       int16_t using_source, bool quiet);
// count plane values of a row into out, with the plane's edge rules.
void read_relief_plane_row(picture* target, int16_t height, int16_t width, int16_t row, int16_t column,
                           int16_t count, int32_t* out, bool wrap, int16_t using_source);
// count values of the blurred plane's row into relief, and the target's pixels into the shared
// colour row, with the edge rules of the relief rows.
void read_softened_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int32_t* relief);
