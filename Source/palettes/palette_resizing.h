// Resizing a classic palette window by its size box, or by a size handle inside a score card:
// the drag follows the mouse within the sizes the window's content allows, resizing the window
// live and redrawing what the change uncovers.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

struct PaletteRecord;
struct TbxEventRecord;
class score_card_object;

// The largest size a card window without a sizing card may take across, before its scroll bar.
constexpr int16_t kCardWindowMaxWidth = 270;
// No window grows past this.
constexpr int16_t kPaletteMaxSize = 16000;
// The width a card needs at least, and how far a window that is not a card window keeps from
// its objects.
constexpr int16_t kCardContentLeastWidth = 200;
constexpr int16_t kPaletteObjectsMargin = 12;

// Follows the drag that began at the point until the button is released (nothing unless the
// window is resizable). With a sizing card the card's limits rule, the width only with width_free.
void grow_palette_window(PaletteRecord* palette, ShortPoint start, score_card_object* card, bool width_free);
// A press in the size box: a card window of exactly one card sizes that card, width free.
void grow_palette_from_event(PaletteRecord* palette, const TbxEventRecord* event);
// The least size of a window that holds no sizing card: its objects' bounds (a score card 200
// wide, a card window's scroll bar left out) and 12 more for a window that is not a card window;
// a scrolling window's fixed least size.
void palette_content_bounds(const PaletteRecord* palette, ShortRect* bounds);
// The size box's place in the window (local coordinates).
ShortRect palette_size_box_rect(const PaletteRecord* palette);
