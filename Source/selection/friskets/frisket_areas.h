// The window area a frisket covers in the front document's view, for repainting after a change.
#pragma once

struct Frisket;

// Marks the frisket's window rectangle, grown by 5 pixels, for repaint in the current edit area.
void invalidate_frisket_area(const Frisket* f);
