// A lighting map for paint depth. From its lights and exposure it builds a table that gives, for
// every surface normal, the light of each colour the surface returns and the white highlight; the
// compositor and the effects then shade each pixel from its normal with xrender_shade.
//
// Normals are two signed 16-bit values in 4.12 fixed point, x to the right and y up the image,
// the z part following from x² + y² + z² = 1. Colours go in as three 16-bit channels of 12
// significant bits (8-bit value × 16) and come out as 0x00RRGGBB.
//
// The fields are public: the program's derived map and its lighting dialog read and write them
// directly, and the native file keeps the lights as they lie here.
#pragma once

#include <cstdint>

#include "emap_entry.h"
#include "emap_light.h"
#include "photvecent.h"

class CEmap {
 public:
  static constexpr int16_t kLightCapacity = 20;
  static constexpr int16_t kDefaultTableSize = 257;
  static constexpr int32_t kUnitNormal = 4096;  // 1.0 in 4.12

  CEmap();
  // Copies share the table: the lighting dialog works on a copy and clears the copy's table
  // pointer before the copy goes, so that the table is freed once.
  CEmap(const CEmap&) = default;
  CEmap& operator=(const CEmap&) = default;
  virtual ~CEmap();

  // Rebuilds the table from the lights and the exposure; false when its memory cannot be had.
  virtual bool compute_map();
  // The image the surface reflects, sampled at (x, y) given as fractions of its width and height
  // in units of 1/8192; writes three 16-bit channels (8-bit value × 16). The plain map reflects
  // nothing.
  virtual bool sample_reflected_image(int16_t x, int16_t y, uint16_t* colour);

  // Brings every light's direction back to a unit vector (a zero vector points at the viewer).
  void init_lightvec();
  // Appends a light at index light_count; false when the table is full.
  bool add_light(float brightness, const float direction[3], const float colour[3],
                 int16_t concentration);
  // The table's entry for a normal (x and y in 4.12, x² + y² ≤ 4096²; larger normals are taken
  // at the rim). Without a table the entry is worked out from the lights directly.
  void get_emap(const emap_entry* table, const int16_t* normal, emap_entry* entry) const;
  // One pixel's shaded colour, 0x00RRGGBB.
  uint32_t xrender_shade(const int16_t* normal, const photvecent* light,
                         const uint16_t* colour);

  // Depth lighting. Depths carry their height in the lower 24 bits. The normal of each depth
  // comes from its differences to the value on its left and the value above it, the slope scaled
  // by amount × depth_scale / 100; each normal is packed as x in the low 16 bits and y in the
  // high 16 (4.12, within ±2047 so that steep paint keeps a lit rim).
  void compute_normals(const uint32_t* depth, const uint32_t* above, uint32_t* normal,
                       const uint32_t* left, int16_t count) const;
  void normal_from_differences(int32_t to_left, int32_t from_above, int16_t* normal) const;
  // The same with the slope scale taken once for many pixels (normal_slope).
  float normal_slope() const;
  static void normal_from_slope(float slope, int32_t to_left, int32_t from_above, int16_t* normal);
  // The paint's material for shading (picture, shine and refl), made once for many pixels.
  photvecent paint_material() const;
  // One colour (0x??RRGGBB) of the painting shaded by its normal with that material, 0x00RRGGBB:
  // lit against a flat surface, which keeps its colour.
  uint32_t shade_colour(const int16_t* normal, const photvecent& material, uint32_t colour);
  // Colours (0x??RRGGBB) shaded by their packed normals into 0x00RRGGBB, with the paint's
  // material taken from picture, shine and refl. shaded may be normal.
  void render_shaded(const uint32_t* colour, const uint32_t* normal, uint32_t* shaded,
                     int16_t count);

  int16_t size = 0;
  emap_entry* table = nullptr;  // size × size entries, row 0 at the top (y = +1)
  int16_t centre = 0;           // (size − 1) / 2
  float saved_vector[3] = {0.0f, 0.0f, 1.0f};
  int16_t light_count = 0;
  int16_t light_capacity = kLightCapacity;
  emap_light lights[kLightCapacity];
  float exposure = 1.0f;
  float depth_scale = 1.0f / 1024.0f;  // depth differences become slopes by amount × this / 100
  int16_t amount = 100;                // percent, 0 to 200
  int16_t picture = 4096;              // 4.12, 0 to 4096 for 0 to 100 %
  int16_t shine = 1024;
  int16_t refl = 0;

 private:
  emap_entry light_normal(float nx, float ny) const;
  // Mixes in the reflected image (refl) and packs the 12-bit channels as 0x00RRGGBB.
  uint32_t reflected_and_packed(const int16_t* normal, const photvecent& material, float* lit);

  int32_t table_entries_ = 0;  // what table was allocated for, so a changed size reallocates
};
