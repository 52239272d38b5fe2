#include "shapes/outline_engine.h"

#include <new>

#include "QZFont.h"
#include "QZString.h"
#include "shapes/scan_converter.h"

namespace {

constexpr double kFixedOne = 65536.0;
// Deeper than this a curve's buffers would outgrow any outline the program draws.
constexpr int kDeepestSubdivision = 16;

}  // namespace

void CScanConverter::Begin(const ShortRect& box) {
  box_ = box;
  begun_ = true;
  edges_.clear();
}

void CScanConverter::AddEdge(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!begun_) return;
  edges_.insert(edges_.end(), {x1, y1, x2, y2});
}

bool CScanConverter::Fill(const SpanProc& span, void* context) const {
  if (!begun_ || !span) return false;
  const int32_t width = box_.right - box_.left, rows = box_.bottom - box_.top;
  if (width <= 0 || rows <= 0) return true;
  ScanConverter converter(width, rows, false);
  for (size_t i = 0; i + 3 < edges_.size(); i += 4)
    converter.add_edge(edges_[i] / kFixedOne - box_.left, edges_[i + 1] / kFixedOne - box_.top,
                       edges_[i + 2] / kFixedOne - box_.left, edges_[i + 3] / kFixedOne - box_.top);
  converter.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    span(row + box_.top, x + box_.left, count, coverage, context);
  });
  return true;
}

void CScanConverter::release_scan_bitmap() {
  edges_.clear();
  edges_.shrink_to_fit();
  begun_ = false;
}

curve_work_area::curve_work_area(int buffers, int depth) : buffers_(static_cast<size_t>(buffers > 0 ? buffers : 0)), depth_(depth) {}

bool curve_work_area::SetDepth(int depth) {
  if (depth < 0 || depth > kDeepestSubdivision) return false;
  try {
    for (auto& buffer : buffers_) buffer.assign((size_t{1} << depth) + 1, Point{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  depth_ = depth;
  return true;
}

font_cache::font_cache(TFontList* fonts, CScanConverter* converter) : fonts_(fonts), converter_(converter) {}

bool font_cache::Fill() {
  names_.clear();
  if (!fonts_) return false;
  for (size_t i = 0; i < fonts_->Count(); ++i)
    if (TQZFont* font = fonts_->At(i)) {
      unsigned char name[256] = {};
      font->Name().ToPPtr(name);
      names_.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
  return !names_.empty();
}

bool font_cache::SetCurrentFont(const std::string& name) {
  if (!fonts_) return false;
  TQZFont* found = nullptr;
  if (!fonts_->FindFont(TQZString(name.c_str()), -1, 0, 0, &found, 0) || !found) return false;
  current_ = found;
  return true;
}
