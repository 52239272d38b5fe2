// What the magic wand keeps with a canvas: a block naming the mask channel its last selection
// was made in (the second of the canvas's geometry blocks; null until the wand makes one).
#pragma once

class canvas;
struct MaskChannel;

struct WandMaskReference {
  MaskChannel* mask = nullptr;
};

// The mask channel the canvas's block names, null without a block.
MaskChannel* canvas_mask_reference(const canvas* owner);
// Frees the block and clears the canvas's pointer; called when the canvas is destroyed and when
// the channel the block names is removed.
void free_canvas_mask_reference(canvas* owner);
