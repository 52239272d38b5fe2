// The fill state set up for the magic wand, and the writing of its mask values.
#pragma once

// The fill bounds: the wand's area rectangle when its area is set, else the whole target; the
// wand's colour membership as the test; layer pixels converted.
void prepare_wand_fill();
// Every marked pixel of the work bitmap gets the wand's mask value in the canvas's colour plane
// (offset by the layer's position); false when no row buffer could be had.
bool apply_wand_mask();
