// The guides of a document: two rings in the canvas's guide record (vertical guides first), each
// sorted by position with the largest first, drawn over the image in the document window.
#pragma once

#include <cstdint>

class canvas;
class BrslEditArea;
struct EditAreaView;
struct GuideRecord;
struct Guide;

// The record's flag bytes: the guides are shown; the pointer snaps to them.
constexpr int kGuidesShownFlag = 0;
constexpr int kGuidesSnapFlag = 1;
// The record's rings.
constexpr int kVerticalGuides = 0;
constexpr int kHorizontalGuides = 1;

// The canvas has guides that are shown.
bool guides_shown(const canvas* c);
// A black, unlocked guide at the 16.16 position, in order; nothing without a guide record or
// memory.
Guide* add_guide(canvas* c, int32_t position, bool vertical);
// Draws the canvas's guides across the image, clipped to the view (below and right of the rulers
// when they are shown), straight into the window; nothing while they are hidden.
void draw_guides(EditAreaView& area);
// Frees every guide and the record itself.
void free_guides(GuideRecord* guides);
