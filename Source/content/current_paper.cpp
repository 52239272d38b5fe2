#include "content/current_paper.h"

#include "content/paper_sources.h"
#include "content/papers/paper_grain.h"

#include <algorithm>
#include <cstddef>

#include "paint/brush_host.h"
#include "QZStringUTF8.h"

namespace {

// Empty until a paper is first chosen: a name held before that would have the grain settings
// in force at start stored under it, over those its library kept for it.
std::string& paper_name() {
  static std::string name;
  return name;
}

}  // namespace

const std::string& current_paper_name() { return paper_name(); }

void current_paper_name_pstring(unsigned char* out) { TQZStringUTF8(paper_name().c_str()).ToPPtr(out); }

void set_current_paper(const std::string& name) {
  if (name.empty() || name == paper_name()) return;
  paper_name() = name;
  current_texture_preview_source().SetValue(TQZStringUTF8(name.c_str()));
}

// The texture is the one installed for the brush engine's grain.
PaperTexture current_paper_texture() {
  const BrushHostGlobals& g = brush_host_globals;
  PaperTexture t;
  const auto* handle = static_cast<uint8_t* const*>(g.grain_pixels);
  if (!handle || !*handle || g.grain_width <= 0 || g.grain_height <= 0) return t;
  t.bytes = *handle;
  t.width = g.grain_width;
  t.height = g.grain_height;
  t.row_bytes = g.grain_row_bytes > 0 ? g.grain_row_bytes : g.grain_width;
  // The grain origin (moved by movie frames and grain_position) shifts where the grain lies, for
  // the watercolour layer's drying as for every other reader.
  const PaperGrainOrigin origin = installed_grain_origin();
  t.offset_v = origin.row;
  t.offset_h = origin.column;
  return t;
}

void read_paper_grain_row(int16_t row, int16_t column, int16_t count, uint8_t* out) {
  if (!out || count <= 0) return;
  const PaperTexture t = current_paper_texture();
  if (!t.bytes) {
    std::fill(out, out + count, static_cast<uint8_t>(255));
    return;
  }
  auto wrap = [](int32_t v, int32_t size) { return ((v % size) + size) % size; };
  const uint8_t* line = t.bytes + static_cast<ptrdiff_t>(wrap(row - t.offset_v, t.height)) * t.row_bytes;
  int32_t at = wrap(column - t.offset_h, t.width);
  for (int16_t i = 0; i < count; ++i) {
    out[i] = line[at];
    if (++at == t.width) at = 0;
  }
}
