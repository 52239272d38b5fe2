// The guides of a document: two rings in the canvas's guide set, each sorted by position with the
// largest first, drawn over the image in the document window and marked in the rulers.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class canvas;
class BrslEditArea;
struct EditAreaView;
struct GuideSet;
struct Guide;

// The canvas has guides that are shown.
bool guides_shown(const canvas* c);
// A black, unlocked guide at the 16.16 position, in order; nothing without a guide set or
// memory. Neither redraws nor marks the document changed.
Guide* add_guide(canvas* c, int32_t position, bool vertical);
// Files the guide into its ring of the current canvas again after its position changed.
void resort_guide(Guide* guide, bool vertical);
// Puts a guide into a ring in order: after the last guide (walking from the smallest position)
// whose position is greater, else at the front.
void insert_guide_in_order(GuideSet& set, Guide& guide, bool vertical);
// Takes the guide out of its ring and frees it.
void remove_guide(Guide* guide);
// Every guide of both rings taken out and freed; the flags stay.
void clear_guides(GuideSet* guides);
// Draws the canvas's guides across the image, clipped to the view (below and right of the rulers
// when they are shown), straight into the window; nothing while they are hidden.
void draw_guides(EditAreaView& area);
// How many times the guides have been drawn into a window, so that what a repaint draws can be
// read without a clock.
uint64_t& guide_drawings();
// One guide's line across the image in its colour, with the current pen, into the canvas's
// window (made the current port), clipped to the view rectangle less the rulers when shown.
void draw_guide_line(canvas* c, const ShortRect& view_rect, const Guide& guide, bool vertical);
// The triangle that marks a guide in a ruler, filled with the current pen's mode in the
// foreground colour: `at` is the guide's window place along the ruler, `inner` the ruler's edge
// next to the image.
void fill_guide_marker(bool vertical, int16_t at, int16_t inner);
// Frees every guide and the set itself.
void free_guides(GuideSet* guides);
