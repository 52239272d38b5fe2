// Marking documents changed, the shared scratch rows of the row-by-row passes, and memory
// preparation before large work.
#pragma once

#include <cstdint>

#include "document/tree/canvas.h"

// Set whenever any document is marked changed (the shell's window and menu code read it).
extern uint8_t documents_changed;

// The one way to set a canvas's changed flag. Marking true also tells the Layers palette what to
// rebuild, always for the current canvas.
void set_document_changed(DocumentChangedRecord& flag, bool value);

// Four rows of scratch_row_capacity values, shared by the write-back and the compositor.
struct ScratchRows {
  uint32_t* rows[4] = {nullptr, nullptr, nullptr, nullptr};
  int32_t capacity = 0;
};
extern ScratchRows scratch_rows;
// Replaces the block with one of four rows of n values; false (capacity 0) when it cannot be had.
bool alloc_scratch_rows(int32_t n);

// Row write-back through the current canvas's selection. The selection mask is the top byte of
// the canvas's plane-0 values and says how unselected a pixel is (0 fully selected, 255 not); a
// layer's top byte is its transparency. A processed pixel keeps its new colour where the weight
// is 0 and the stored one where it is 255.

// Painting is limited to the outside of the canvas's selection (draw mode 1): the write-back
// weighs every pixel by how unselected it is instead of how selected.
bool painting_outside_selection(const canvas* c);
// Mixes a processed row (new_row, changed in place) with the stored row of the picture at (row,
// column): by the stored pixels' own top bytes on the canvas or when there is no selection,
// otherwise by the canvas's selection under the picture; whole_pixels mixes the top bytes too.
// 0 without a picture or when the scratch rows cannot be had.
int32_t merge_row_by_mask(picture* p, int16_t row, int16_t column, int16_t count, uint32_t* new_row,
                          const uint32_t* old_row, bool whole_pixels);
// Writes a processed row into the picture's plane 0 at (row, column); while drawing is limited to
// the selection it is first mixed (in place) with the old row, or the stored row when none is
// given.
void put_row_by_mask(picture* p, int16_t row, int16_t column, int16_t count, uint32_t* new_row,
                     const uint32_t* old_row);

// Reads a row of the picture the canvas's newest undo record names as it was before that
// operation (plane 1 of a watercolour layer); false, out untouched, without such a record.
bool read_pre_operation_row(canvas* c, int16_t row, int16_t column, int16_t count, uint32_t* out);

// Shows alert 109 with the engine's tiles allocated, locked and free and the tile memory budget
// in kilobytes as its four texts.
void show_tile_memory_report();

// Asks the tile manager for its desired amount of free memory; its answer.
bool prep_desired_memory();
