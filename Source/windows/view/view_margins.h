// Where a document window's edit area lies inside the window: margins by window style and the
// room the scroll bars take at the right and the bottom.
#pragma once

#include <cstdint>

struct ViewMargins {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Entry 0: ordinary documents; entry 1: the brush creator's scratch pad, with room for its panels.
constexpr ViewMargins kViewMargins[2] = {{0, 0, 0, 0}, {34, 380, 34, 9}};
constexpr int16_t kScrollBarRoom = 15;

constexpr const ViewMargins& view_margins(bool brush_creator) { return kViewMargins[brush_creator ? 1 : 0]; }
