// Following the pen over a document view for the tools that lay things along a drag (the mosaic,
// the tessellation's points, the path of the path blur): the press and then every packet that
// moved far enough, in document coordinates, until the button comes up.
#pragma once

#include <cstdint>
#include <functional>

class BrslEditArea;
struct TbxWindowRecord;

struct PenSample {
  int32_t x = 0, y = 0;          // 16.16 document pixels
  int32_t pressure = 0x10000;    // 16.16, 1.0 full
  int32_t time = 0;              // ticks
};

// Calls take with the press and with every later packet whose whole-pixel window position moved
// from the last sample's by a squared distance of 10, or of 2 once 3 ticks have passed; the
// reader's brush is restored at the end. The count of samples taken.
int32_t follow_pen(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks,
                   const std::function<void(const PenSample&)>& take);

// The middle of three samples smoothed with its neighbours, (o + 2m + n) / 4, unless it lies 5
// pixels or more off their chord (a corner is kept).
PenSample smoothed_pen_point(const PenSample& o, const PenSample& m, const PenSample& n);
