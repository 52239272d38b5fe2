// The gradient controls of the palettes: "Current Grad" shows the gradient selector and opens
// its list, "Grad Preview" the gradient as a square picture and "Linear Grad" its ramp as a strip.
#pragma once

void init_gradient_palette_objects();
