// The outlines of a canvas's friskets as the selection adjuster shows them in a view, and the
// questions and refreshes around them.
#pragma once

#include <cstdint>

class BrslEditArea;
class canvas;
class picture;

// Shows or hides the frisket outlines of the view (drawn inverted, so a change redraws them).
void set_frisket_outlines_shown(BrslEditArea* view, bool shown);
bool frisket_outlines_shown(const BrslEditArea* view);
// A view going away leaves the outline state: another view made later at its address starts
// with its outlines not shown, and nothing reaches the old one through it.
void forget_frisket_outlines_of(const BrslEditArea* view);
// True when the document point lies inside a frisket of the view's canvas; false when it has
// none.
bool frisket_hit_test(BrslEditArea* view, int32_t doc_h, int32_t doc_v);
// Redraws the canvas's frisket list.
void refresh_frisket_display(canvas* c);
// Before a picture's friskets go with the pixels they outlined: a document shown in a window
// drops their active flag (members included), redraws them and refreshes the menus; any other
// picture keeps its active friskets marked, so that they can be made active again.
void refresh_frisket_flags(picture* p);
// The frisket and marquee display of the front edit area brought up to date.
void refresh_frisket_marquee_state();
// The canvas wants its outlines shown: its frisket state byte is set, or its friskets make the
// selection in force. Friskets kept for a later reselect after the selection was switched off
// (a cut, a clear) outline nothing.
bool frisket_outlines_wanted(const canvas* c);
// After the canvas's views were painted again their outlines are gone with the old pixels.
void reset_frisket_outline_state(const canvas* c);
