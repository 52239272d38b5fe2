// The mapping from destination (document) pixels to clone-source pixels, fitted to up to four
// pairs of reference points by clone type: 0 none, 1 translation, 2 rotation and uniform scale,
// 3 uniform scale, 4 rotation, 5 rotation with mirror, 6 affine from three pairs, 7 bilinear and
// 8 perspective from four.
#pragma once

#include <array>
#include <cstdint>

#include "clone_point.h"

class CloneMapping {
 public:
  // Points needed by each clone type.
  static int32_t points_for_type(int32_t clone_type);

  // Fits the mapping; with fewer usable pairs than the type needs it falls back to the richest
  // fit the pairs allow (a degenerate perspective fit becomes affine).
  void fit(int32_t clone_type, const ClonePoint* dest, const ClonePoint* source,
           int32_t pairs);

  ClonePoint map(ClonePoint destination) const;
  // With four-point tiling: the four-point mappings repeat the quad between the source points,
  // each copy filling one repeat of the destination quad; the others map as map does.
  ClonePoint map_tiled(ClonePoint destination) const;

  int32_t kind() const { return kind_; }
  // The translation part at the first destination point (what the host shows as the offset).
  ClonePoint offset() const { return offset_; }

 private:
  enum Kind : int32_t { kIdentity, kTranslate, kAffine, kBilinear, kPerspective };
  bool fit_affine(const ClonePoint* d, const ClonePoint* s);
  bool fit_perspective(const ClonePoint* d, const ClonePoint* s);
  ClonePoint bilinear_params(ClonePoint destination) const;

  int32_t kind_ = kIdentity;
  ClonePoint offset_{0, 0};
  std::array<double, 6> affine_{1, 0, 0, 0, 1, 0};        // sx = a x + b y + c; sy = d x + e y + f
  std::array<double, 9> perspective_{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<double, 9> dest_to_unit_{1, 0, 0, 0, 1, 0, 0, 0, 1};    // the destination quad onto the unit square
  std::array<double, 9> unit_to_source_{1, 0, 0, 0, 1, 0, 0, 0, 1};  // and the unit square onto the source quad
  std::array<ClonePoint, 4> dest_{};
  std::array<ClonePoint, 4> source_{};
};
