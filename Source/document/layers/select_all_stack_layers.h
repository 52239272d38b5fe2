// Selecting every layer of the current document at once (Select All Layers).
#pragma once

// Every item the Layers list shows selected, with all the points of its shapes (members of closed
// groups keep their state); the topmost selected item becomes current and the selection is
// recorded. Without a front view the canvas itself becomes current. Nothing without a current
// canvas.
void select_all_stack_layers();
