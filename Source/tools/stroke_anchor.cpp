/*
 * Starts the anchor at the document origin until a value is stored.
 */
#include "tools/stroke_anchor.h"

int32_t last_stroke_point[2] = {0, 0};
