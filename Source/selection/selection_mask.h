// The selection mask of a picture (the top byte of every value of its colour plane: 0 selected,
// 255 not) built from its friskets: clearing it, scan-converting the active friskets into it
// with 4 by 4 sub-samples a pixel, and bringing a canvas's display up to date afterwards.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class canvas;
class picture;

// Sets the mask byte to 255 over the rectangle, which is clipped to the picture in place.
void fill_mask_rect(picture* p, ShortRect* rect);
// Renders the list's active friskets into the picture's mask and stores the covered rectangle
// in out (a canvas's mask bounds, as a rule), returned. On the current canvas the mask then
// holds the rasterised friskets and the marquee outline is traced again.
ShortRect* rasterize_friskets_into_mask(picture* p, const ListHead& friskets, ShortRect* out);
// The same after setting the mask byte to 255 over clear (clipped to the picture), every byte
// as if cleared first; the clearing and the writing go through the mask once.
ShortRect* clear_and_rasterize_friskets(picture* p, ShortRect clear, const ListHead& friskets, ShortRect* out);
// The picture's selection made again from its friskets: the whole mask cleared, then its own
// frisket list rasterised into it over its mask bounds.
void rasterize_selection(picture* p);
// Rebuilds a canvas's mask from its frisket list after the friskets changed.
void erase_selection_mask(canvas* c);
// Frees every frisket of the picture and repaints the document.
void clear_picture_friskets(picture* p);
// The feather radius (16.16) handed to every frisket of the picture, members included.
void feather_friskets(picture* p, int32_t feather);
// The picture's selection was rasterised from its friskets, it has not been painted since, and
// its mask selection exists.
bool selection_from_unedited_friskets(const picture* p);
// A stroke painted the selection mask of a layer: its selection no longer follows its friskets.
void mark_selection_edited(picture* p);
// Draws the outlines of the canvas's friskets into its window while the path adjuster is the
// current tool (an inverting pen: drawing twice removes them).
void draw_picture_friskets(canvas* c);

// The byte of picture::selection_switches that says a stroke painted the selection mask.
constexpr int kSelectionEditedSwitch = 0;
// The tool that edits friskets and shows their outlines.
