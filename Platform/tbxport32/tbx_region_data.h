// Inside the layer: a region as sorted y-bands, each with sorted, disjoint x-intervals
// (half-open on both axes), kept in the canonical form (no empty bands, equal neighbouring
// bands merged), so two regions are equal exactly when their band lists are.
#pragma once

#include <cstdint>
#include <vector>

struct TbxRegion {
  struct Band {
    int32_t top;
    int32_t bottom;
    std::vector<int32_t> xs;  // left0, right0, left1, right1, ...
    bool operator==(const Band&) const = default;
  };
  std::vector<Band> bands;

  enum class Op { Union, Intersect, Difference, Xor };
  static TbxRegion combine(const TbxRegion& a, const TbxRegion& b, Op op);
  static TbxRegion from_rect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Even-odd fill of closed polygons (vertices on the pixel grid): a pixel is inside when its
  // centre is.
  struct Edge {
    int32_t x0, y0, x1, y1;
  };
  static TbxRegion from_edges(const std::vector<Edge>& edges);

  bool empty() const { return bands.empty(); }
  void offset(int32_t dh, int32_t dv);
  void bounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  bool contains(int32_t x, int32_t y) const;
  void normalize();
};
