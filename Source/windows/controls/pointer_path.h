// The pointer's path between two mouse messages. While the program is busy the window layer
// folds the moves that queue up into one message; a stroke that must pass through every point
// the pointer did reads the points in between here.
#pragma once

#include <cstdint>
#include <vector>

namespace Vantyr::Brisal::Tools {
struct DocMousePoint;
}

// One point of the path: screen coordinates and the time of the input event that brought it.
struct PointerPathPoint {
  int32_t h = 0, v = 0;
  uint32_t time = 0;
};

// The path point of a record made from the mouse message being handled.
PointerPathPoint message_path_point(const Vantyr::Brisal::Tools::DocMousePoint& point);

// The points the pointer passed through after `since` and before `here`, oldest first. Empty
// when the two are next to each other on the path, and when either is no longer (or never was)
// on it: then nothing is known of the way between them.
std::vector<PointerPathPoint> pointer_path_between(const PointerPathPoint& since,
                                                   const PointerPathPoint& here);
