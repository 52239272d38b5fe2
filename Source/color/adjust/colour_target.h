// What a colour command changes and the row pass that changes it. The canvas's selected channel
// row decides: a mask channel (canvas mask, layer mask channel, layer mask) has its own values
// changed, carried in byte 0 of each row value; the image's own row has byte 3 of its pixels
// (the selection or transparency) changed; otherwise the colour bytes. The area is the operation
// rectangle; where the selection is not a plain rectangle each changed row is blended back with
// the row as read, by the selection.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortRect.h"
#include "selection/masks/edited_mask.h"

class canvas;
class picture;

enum class ColourTargetMode : uint8_t { colour, mask_byte, channel };

struct ColourTarget {
  canvas* owner = nullptr;
  picture* target = nullptr;  // the canvas or the current layer; the canvas in channel mode
  ShortRect area{};           // in the target's coordinates (the canvas's in channel mode)
  bool merge = false;         // the selection is not a plain rectangle
  ColourTargetMode mode = ColourTargetMode::colour;
  EditedMask mask;            // channel mode: the mask and where it lies
};

enum class LayerConversion : uint8_t { ask, without_asking };

// Works out the operation rectangle; when it is a layer's, a layer group refuses (false) and a
// layer that is not plain pixels is converted first (asking, or not when a script plays back);
// false when the user declines. *plain tells whether the area is a plain rectangle, *on_layer
// whether the current layer is the target.
bool prepare_operation_area(canvas* c, LayerConversion conversion, bool* plain, bool* on_layer);

// The target of the current canvas after the operation rectangle is worked out. False, with
// nothing changed, without a canvas, for a layer group, when the user declines to convert a
// layer that is not plain pixels, or when the area is empty.
bool choose_colour_target(canvas* c, LayerConversion conversion, ColourTarget* out);

// Opens the command's undo step over the target's area.
void checkpoint_colour_target(ColourTarget& t, int16_t undo_kind);

// The change of one row of n values, in place.
using ColourRowChange = std::function<void(uint32_t* row, int32_t n)>;

enum class RowPass : uint8_t { done, no_memory, stopped };

// Reads, changes and writes back every row of the area. With a progress title (an item of
// string list 1; 0 for none) the rows report progress and Escape stops them: the partial change
// is then undone and discarded, the abort flag left set (stopped). no_memory after message 11
// when the row buffers cannot be had (nothing changed) or when the tile engine could not serve
// some of the rows (the rows it could hold changed): the caller's open undo step is still open,
// and the caller takes it back.
RowPass change_target_rows(ColourTarget& t, const ColourRowChange& change, int16_t progress_title);

// After a change: the canvas's operation rectangle (or, for a merged channel, all of it) drawn
// again, the document marked changed and the menus refreshed.
void show_colour_change(const ColourTarget& t);
