// What Place Elements keeps for the run of the program (never stored with the preferences), and
// one element of the cluster it paints.
#pragma once

#include <cstdint>

struct PlaceElementsSettings {
  int16_t niterations = 100;     // repulsion rounds over the point set
  int16_t npoints = 53;          // points per sphere (4 at least for anything to appear)
  int16_t nlevels = 2;           // nesting levels, 1 to 3
  float radius_fraction = 1.0f;  // a child sphere's size against its parent's point spacing
  float win_oversizing = 2.5f;   // sphere radii the operation rectangle spans
  float ambient_amt = 0.7f;      // shade of unlit elements
  int16_t dot_power = 3;         // neighbour weights are raised to 2 to this power
  uint8_t display_iterations = 1;
  int16_t delay_time = 2;        // ticks to wait after each shown round
  uint8_t cull_interiors = 1;    // drop children inside the sphere one level up
};

// 20 bytes, the layout of the recorded element list.
struct PlacedElement {
  int16_t v = 0, h = 0;  // picture coordinates
  float depth = 0;       // larger is farther from the viewer
  float nx = 0, ny = 0, nz = 0;
};
static_assert(sizeof(PlacedElement) == 20, "the record stores the elements as they lie in memory");
