// A point of a glyph outline, in font units (y up).
#pragma once

struct TOutlinePoint {
  float x = 0;
  float y = 0;
};
