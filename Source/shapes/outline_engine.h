// The program-wide pieces of the outline text engine that palette and text drawing share: the
// scan converter that fills outlines given as 16.16 edges, the work area in which curves are
// subdivided, and the cache of the installed fonts with the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShortRect.h"

class TFontList;
class TQZFont;

class CScanConverter {
 public:
  // Covered pixels of one row: the row, the first column, the count and each pixel's coverage
  // (16.16, 0x10000 fully covered), with the context the fill was given.
  using SpanProc = std::function<void(int32_t row, int32_t column, int32_t count, const int32_t* coverage,
                                      void* context)>;
  // Starts an outline inside the box (pixels); edges outside it are clipped.
  void Begin(const ShortRect& box);
  // An edge from (x1, y1) to (x2, y2) in 16.16 pixels.
  void AddEdge(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Fills the outline by the non-zero winding rule; false when nothing was begun.
  bool Fill(const SpanProc& span, void* context) const;
  // Gives back the memory of the outline last filled.
  void release_scan_bitmap();
  size_t EdgeCount() const { return edges_.size() / 4; }

 private:
  ShortRect box_{};
  bool begun_ = false;
  std::vector<int32_t> edges_;
};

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
  font_cache(TFontList* fonts, CScanConverter* converter);
  // Takes in the names of the installed fonts; false when there are none.
  bool Fill();
  size_t Count() const { return names_.size(); }
  // Makes the font of the name (or the nearest installed one) current; false when none fits.
  bool SetCurrentFont(const std::string& name);
  TQZFont* CurrentFont() const { return current_; }

 private:
  TFontList* fonts_;
  CScanConverter* converter_;
  std::vector<std::string> names_;
  TQZFont* current_ = nullptr;
};
