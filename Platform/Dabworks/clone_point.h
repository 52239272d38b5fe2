// One clone reference point in document or clone-source coordinates.
#pragma once

struct ClonePoint {
  double x;   // horizontal
  double y;   // vertical
};
