// The lighting map of a document's impasto: the surface-map library's map with the program's own
// dialog settings behind it. It reflects the clone source when there is one.
#pragma once

#include <cstdint>

#include "CEmap.h"
#include "TbxPixMap.h"
#include "effects/packed_emap_impasto.h"

class emap_impasto : public CEmap {
 public:
  // A map that cannot be computed shows alert 11; the map stays.
  bool compute_map() override;
  bool sample_reflected_image(int16_t x, int16_t y, uint16_t* colour) override;

  // The light sphere of the lighting dialogs: the disc of the 32-bit map shaded by the table as
  // a hemisphere of paint would be, each value times scale (4.12); black outside the disc.
  // Nothing without a table.
  void render_light_sphere(TbxPixMapHandle map, const emap_entry* lighting, int16_t scale) const;
  // The scale that brings the table's brightest entry to 4096, at least 256; 0 without a table.
  int16_t sphere_preview_scale(const emap_entry* lighting) const;

  // The Surface Lighting dialog on this map: 1 after OK, 0 after Cancel, 'DOC?' without a
  // document window in front, '!MEM' when the dialog or its sphere cannot be made.
  int32_t run_lighting_dialog();

  // The lighting as native files keep it (the record cleared first).
  void pack_lighting(packed_emap_impasto* record) const;

  int32_t exposure_slider_start = 0x16A0A;  // sqrt(2)
  // The lighting dialog's last origin; 15555 means none is remembered.
  int16_t dialog_h = 15555;
  int16_t dialog_v = 100;
};
