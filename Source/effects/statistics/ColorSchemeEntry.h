// One built-in colour scheme of the underpainting panel: the statistics a picture is moved
// towards (in the 0..255 code scale of the YCbCr transfer) and how far and how widely.
#pragma once

struct ColorSchemeEntry {
  double y_mean = 0;
  double y_deviation = 0;
  double cb_mean = 0;
  double cb_deviation = 0;
  double cr_mean = 0;
  double cr_deviation = 0;
  double luminance_mix = 0;
  double luminance_spread = 0;
  double chroma_mix = 0;
  double chroma_spread = 0;
};
