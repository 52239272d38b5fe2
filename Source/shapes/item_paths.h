// The text form of an item's place in the current canvas's layer tree, as scripts name items:
// its position in each list counted from the top of the stack (1 the topmost), outermost first,
// joined by '/', with an optional leading '/'; "-" is the canvas itself, which as a destination
// stands for the bottom of its own list.
#pragma once

#include <string>

class cruiser;

constexpr char kCanvasItemPath[] = "-";

// The path of an item of the current canvas; empty when it is not in that tree.
std::string build_item_path(const cruiser* item);
// The item the path names in the current canvas, or null.
cruiser* find_item_by_path(const std::string& path);
