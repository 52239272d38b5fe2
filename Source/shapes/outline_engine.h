// The program-wide pieces of the outline text engine that palette and text drawing share: the
// work area in which curves are subdivided and the cache of the installed fonts with the current
// one (the scan converter is shapes/raster/scan_converter.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShortRect.h"

class TFontList;
class TQZFont;
class CScanConverterBase;

class curve_work_area {
 public:
  // `buffers` point buffers, sized for no subdivision yet (depth -1).
  curve_work_area(int buffers, int depth);
  // Sizes every buffer for a curve split `depth` times (2^depth + 1 points); false when the
  // depth is out of range or memory runs out.
  bool SetDepth(int depth);
  int Depth() const { return depth_; }
  size_t PointsPerBuffer() const { return buffers_.empty() ? 0 : buffers_.front().size(); }

 private:
  struct Point {
    int32_t x = 0, y = 0;
  };
  std::vector<std::vector<Point>> buffers_;
  int depth_ = -1;
};

class font_cache {
 public:
  font_cache(TFontList* fonts, CScanConverterBase* converter);
  // Takes in the names of the installed fonts; false when there are none.
  bool Fill();
  size_t Count() const { return names_.size(); }
  // Makes the font of the name (or the nearest installed one) current; false when none fits.
  bool SetCurrentFont(const std::string& name);
  TQZFont* CurrentFont() const { return current_; }

 private:
  TFontList* fonts_;
  CScanConverterBase* converter_;
  std::vector<std::string> names_;
  TQZFont* current_ = nullptr;
};
