// What an outline walk reports of the glyph's metrics.
#pragma once

// m0: the metric vector's x (left side bearing); m1, m2: the advance (x, y), font units.
struct TQZCharacterMetrics {
  float m0 = 0;
  float m1 = 0;
  float m2 = 0;
};
