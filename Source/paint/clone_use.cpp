/*
 * Reads the substitution's variant; any nonzero clone_sample counts as on.
 */
#include "paint/clone_use.h"

#include "brush_variant_record.h"
#include "paint/brush_substitution.h"

bool brush_uses_clone_colour() { return the_brush_substitution().variant().clone_sample != 0; }
