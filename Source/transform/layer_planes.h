// A layer given freshly made planes: the colour plane of a new layer made for a rectangle takes
// the old one's place, and the layer takes its size and placement.
#pragma once

#include "ShortRect.h"

class layer;

// The layer and fresh exchange colour planes; the layer takes fresh's size and frame, its
// bounds become the rectangle and its position follows; fresh, now holding the old plane, goes.
void take_planes_of(layer* l, layer* fresh, const ShortRect& rect);
