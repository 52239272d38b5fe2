// The two-colour gradient of the working colours: while it is the current gradient it follows
// the working colours, from the background colour to the main colour.
#pragma once

#include <cstdint>

constexpr int16_t kGradNameControl = 205;
constexpr int16_t kGradPreviewControl = 207;
constexpr int16_t kLinearGradControl = 140;

// When the current gradient is the working colours' one, it takes both colours anew and the
// gradient controls and the fill preview redraw.
void refresh_current_colors_gradient();
