// Opening a document whose canvas keeps paths: the question whether to make them shapes, and
// making them shapes.
#pragma once

#include <cstdint>

class canvas;

// 0 discard the paths, 1 make them shapes, 2 cancel the open (the "Convert Paths To Shapes"
// question, alert 791).
int16_t ask_convert_paths_to_shapes();
// Every top-level path of the canvas becomes a stroked shape on top of its layers, its points
// joined by straight segments; false when memory ran out (the shapes made stay).
bool convert_paths_to_shapes(canvas* c);
