// The grid overlay of the documents shown or hidden ("MenuGrid|Show_Grid" and the document
// window's grid button).
#pragma once

// With a current edit area: the grid comes on (tracing paper goes off) or off, the menus follow,
// every document is redrawn and the front view's visible image with it.
void toggle_grid_visibility();
