// The outlines of a canvas's shapes as the path-editing tools show them.
#pragma once

class canvas;

// Repaints the canvas so that its shapes' path outlines follow the current tool.
void redraw_path_outlines(canvas* c);
