// The geometry of a free transformation: where the four corners of the lifted rectangle go, the
// centre the rotations turn about, and the small point operations the drags are written in.
// Document coordinates are doubles; y grows downwards.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;

struct HandlePoint {
  double x = 0;
  double y = 0;
  // For the centre: placed by the user, so it no longer follows the corners.
  uint8_t flag = 0;

  HandlePoint Lerp(const HandlePoint& other, double t) const;
  double DistanceTo(const HandlePoint& other) const;
  // In [0, 2 pi).
  double AngleTo(const HandlePoint& other) const;
  // Within 4 units on both axes.
  bool Hit(const HandlePoint& other) const;
  // point: v in the low half, h in the high half, both signed.
  bool HitWindowPoint(ShortPoint point) const;
};

// The handles in window pixels, for drawing and hit tests.
struct WindowHandles {
  HandlePoint corners[4];
  HandlePoint centre;
  HandlePoint midpoints[4];
};

// The size of a handle in document pixels at the view's zoom: 4 at 100 % and above, more when
// zoomed out so that it stays grabbable.
int16_t handle_size_for(const BrslEditArea* view);

class CHandles {
 public:
  // P0 top-left, P1 top-right, P2 bottom-right, P3 bottom-left of the transformed source.
  HandlePoint corners[4];
  HandlePoint saved[4];
  HandlePoint centre;
  // The corners a drag works on, in role order; the tool sets them.
  HandlePoint* roles[4] = {nullptr, nullptr, nullptr, nullptr};
  bool initialised = false;
  ShortRect source_rect{};
  ShortRect bounds{};

  void Init(ShortPoint top_left, ShortPoint bottom_right);
  void ResetToSourceRect();
  void SaveCorners();
  // An unpinned centre is first put on the corners as they stand.
  void RestoreCorners();
  void CentreOnCorners();
  HandlePoint CornerAverage() const;
  // Slides the corners so that the centre lands on p (its flag taken too).
  void MoveCentreTo(const HandlePoint& p);
  // Edge 0 top, 1 right, 2 bottom, 3 left; any other number gives the centre.
  HandlePoint EdgeMidpoint(int edge) const;
  WindowHandles ToWindow(const BrslEditArea* view) const;
  void UpdateBounds(const BrslEditArea* view);
  // A concave or crossed quadrilateral.
  bool IsNonConvex() const;
  bool Contains(ShortPoint point) const;
};

// Per-axis ratios of b's offset from origin to a's (1 where a's is 0), and the ratio of their
// distances when length is given.
void HandleScaleFactors(const HandlePoint& origin, const HandlePoint& a, const HandlePoint& b, double* x_factor,
                        double* y_factor, double* length = nullptr);
// The foot of the perpendicular from p onto the line through a and b, in whole units; the slope
// comes from the whole-unit differences, so a line less than one unit off level counts as level.
HandlePoint ProjectOntoLine(const HandlePoint& a, const HandlePoint& b, const HandlePoint& p);
// The Toolbox's 16.16 trigonometry, so that a replayed drag lands on the same corners.
double DistortCos(double radians);
double DistortSin(double radians);
double DistortAtan2(double y, double x);
