// Smooth: the marked outlines resampled so that no two neighbours lie far apart, each point
// replaced by a raised-cosine weighted average of the points within 10 pixels along the outline,
// and the points that became redundant removed.
#pragma once

class BrslEditArea;
struct Frisket;

// The smoothing radius, 16.16 pixels.
constexpr int kSmoothingRadius = 0xA0000;

// Smooths every marked frisket of the view's canvas and makes the selection again from them.
void smooth_marked_friskets(BrslEditArea* view);
// Smooths one outline and its members; null (a walker operation that replaces nothing).
Frisket* smooth_frisket(Frisket* f);
