// The program-wide colour-management manager: it hands the engine chosen in the settings to the
// colour engine, and carries the translation of pixel buffers through a transform.
#pragma once

#include <cstdint>

class Win_CMTransform;

class CMSManager {
 public:
  static CMSManager* Instance();
  // Puts back the engine of the settings (after a conversion used another).
  void SelectEngine();
  void SelectEngine(uint32_t engine);
  // Translates rows of 32-bit pixels in place (row_bytes / 4 pixels a row); false when the
  // transform has no handle. Pixels of the "ADBE" engine have their bytes reversed around it.
  bool TranslatePixels(const Win_CMTransform* transform, uint32_t* pixels, uint32_t row_bytes,
                       uint32_t rows) const;

  uint32_t selected_engine = 0;  // the engine the colour engine was last given

 private:
  CMSManager();
};
