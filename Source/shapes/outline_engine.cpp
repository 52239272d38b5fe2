/*
 * Sizes the point buffers that curve subdivision works in and keeps the list of installed font
 * names with one current font. SetDepth must succeed before the buffers hold points, and Fill and
 * SetCurrentFont both give false while there is no font list.
 */
#include "shapes/outline_engine.h"

#include <new>

#include "QZFont.h"
#include "QZString.h"

namespace {

// Deeper than this a curve's buffers would outgrow any outline the program draws.
constexpr int kDeepestSubdivision = 16;

}  // namespace

curve_work_area::curve_work_area(int buffers, int depth) : buffers_(static_cast<size_t>(buffers > 0 ? buffers : 0)), depth_(depth) {}

bool curve_work_area::SetDepth(int depth) {
  if (depth < 0 || depth > kDeepestSubdivision) return false;
  try {
    for (auto& buffer : buffers_) buffer.assign((size_t{1} << depth) + 1, Point{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The depth changes once every buffer has its new size; depth 3 means 9 points in each.
  depth_ = depth;
  return true;
}

font_cache::font_cache(TFontList* fonts, CScanConverterBase* converter) : fonts_(fonts), converter_(converter) {}

bool font_cache::Fill() {
  names_.clear();
  if (!fonts_) return false;
  for (size_t i = 0; i < fonts_->Count(); ++i)
    if (TQZFont* font = fonts_->At(i)) {
      // A length byte and up to 255 characters: the text starts at name + 1.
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
