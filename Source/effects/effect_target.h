// The first step every image effect takes: the picture it changes and the area, from the
// current selection and layer. A layer group ends the command; any other layer that does not
// hold plain pixels is converted first (after asking, when run from the menu).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;

struct EffectTarget {
  picture* target = nullptr;  // the canvas or the current layer
  ShortRect area;             // in the target's own coordinates
  bool plain = false;         // a plain rectangle that no mask limits
  bool on_layer = false;
};

// False, with nothing changed, when the command is to end: no document, a layer group, a
// refused or failed conversion.
bool choose_effect_target(canvas* c, bool play_back, EffectTarget* out);
