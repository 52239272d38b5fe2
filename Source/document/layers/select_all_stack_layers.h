// Selecting every layer of the current document at once (Select All Layers).
#pragma once

// Every item of the current canvas's stack selected (a group with everything in it); the topmost
// becomes current when no layer was, and the Layers palette and menus follow. Nothing without a
// current canvas.
void select_all_stack_layers();
