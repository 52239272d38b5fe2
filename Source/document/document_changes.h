// Marking documents changed, the shared scratch rows of the row-by-row passes, and memory
// preparation before large work.
#pragma once

#include <cstdint>

#include "canvas.h"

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

// Asks the tile manager for its desired amount of free memory; its answer.
bool prep_desired_memory();
