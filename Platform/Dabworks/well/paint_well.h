// The paint a brush carries from dab to dab. At the start of a stroke the brush is dipped in its
// colour (or loaded with several colours); every dab then takes up some of the colour under it
// (bleed), takes on fresh colour (resaturation) and spends paint. With no resaturation the brush
// runs dry; with bleed and no resaturation it becomes a blender; a two-dimensional well keeps a
// colour for each strip across the dab, so that picked-up colours streak along the stroke.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "colour/carried_colour.h"

namespace dabworks {

// What one dab does to the well. Resaturation and bleed are rates over the distance travelled,
// so that a brush behaves alike at any spacing: at resaturation r, a share r of the colour is
// renewed over each diameter travelled; at bleed 1 most of the colour is the canvas's after a
// diameter. The first dab of a stroke touches the canvas with the whole of both.
struct WellStep {
  uint32_t fresh = 0;           // the colour the brush is resaturated with
  double resat = 1;             // 0 ... 1, after its expression and any dryout
  double bleed = 0;             // 0 ... 1, after its expression
  double travel = 0;            // diameters travelled since the previous dab
  bool first = false;           // the stroke's first dab
};

class PaintWell {
 public:
  static constexpr int32_t kCells = 32;

  // A full load of one colour in every cell; the depth cells go flat.
  void load(uint32_t colour);
  // A full load of several colours, one per cell across the brush.
  void load_cells(const std::array<uint32_t, kCells>& colours);
  void load_depths(const std::array<uint16_t, kCells>& depths);

  // One dab. canvas holds the colour under each cell (or, for a one-colour well, canvas[0] the
  // colour under the whole dab); a cell with no canvas under it (weight 0) only resaturates.
  void step(const WellStep& step, const std::array<uint32_t, kCells>& canvas,
            const std::array<double, kCells>& canvas_weight, bool per_cell);

  // A brush that renews all its colour every dab and picks up none: every cell the fresh colour,
  // the load full (the common case, kept cheap: inline, as every dab of such a brush asks it).
  void renew(uint32_t fresh) {
    fresh &= 0x00FFFFFFu;
    if (!uniform_ || uniform_colour_ != fresh) load(fresh);
  }

  // The well's one colour (the mean of the cells).
  uint32_t colour() const { return uniform_ ? uniform_colour_ : mean_colour(); }
  uint32_t cell(int32_t i) const;          // 0x00RRGGBB
  uint16_t depth(int32_t i) const { return depths_[static_cast<size_t>(i)]; }
  double load() const { return load_; }   // how much paint the brush still holds, 0 ... 1
  bool several_colours() const { return several_; }

 private:
  uint32_t mean_colour() const;
  std::array<CarriedColour, kCells> cells_{};
  std::array<uint16_t, kCells> depths_{};
  double load_ = 1;
  bool several_ = false;
  bool uniform_ = false;                   // every cell holds uniform_colour_
  uint32_t uniform_colour_ = 0;
};

}  // namespace dabworks
