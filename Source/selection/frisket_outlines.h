// The outlines of the vector selection drawn over a view while the frisket tool is current.
#pragma once

class BrslEditArea;

class canvas;

// Shows or takes away the outline of every frisket of the edit area's canvas, drawn with the XOR
// pen through the view; nothing when they are already so.
void set_frisket_outlines_shown(BrslEditArea* area, bool shown);
// After the view was painted again the outlines are gone with the old pixels.
void reset_frisket_outline_state(const canvas* c);
// The canvas wants its outlines shown (its frisket state byte).
bool frisket_outlines_wanted(const canvas* c);
