// Choosing the working colours' gradient after the colours were played back from a session.
#pragma once

// When no gradient is current, or the current one is the working colours' two-colour gradient, a
// new two-point gradient from the background colour to the main colour becomes current and the
// gradient controls redraw; another current gradient stays.
void select_current_colors_gradient();
