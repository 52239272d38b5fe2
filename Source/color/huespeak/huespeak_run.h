// Where a Huespeak run applies: the current layer over the operation rectangle with the canvas
// underneath, or the canvas itself, under one undo step.
#pragma once

#include "color/huespeak/HuespeakTarget.h"

class canvas;

struct HuespeakRun {
  canvas* owner = nullptr;
  HuespeakTarget target{};
  bool has_underneath = false;
  HuespeakTarget underneath{};
};

// Works out the operation area (a layer that is not plain pixels is converted when the user
// agrees) and, when asked, opens the undo step; false with nothing opened without a target.
bool begin_huespeak_run(canvas* c, HuespeakRun* out, bool with_undo);
// Ends the undo step and shows the change.
void finish_huespeak_run(const HuespeakRun& run);
