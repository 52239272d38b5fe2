// The web-export suite as the image slicer calls it: the host's table under the names the
// slicer's export and options dialogs use, with the options records laid out as the host reads
// them.
#pragma once

#include <cstdint>

#include "plugins/suites/region_export_suite.h"

struct SlicePackSuite {
  int32_t (*kmwSetExportOptions)(int16_t format, const void* options);
  int32_t (*kmwWriteSliceImage)(cruiser_plugin* layer, const unsigned char* name, int16_t format, const ShortRect* rect);
  int32_t (*kmwShowSliceImage)(cruiser_plugin* layer, const ShortRect* rect, const RegionGifPreview* preview);
  int32_t (*kmwBeginSharedPalette)();
  int32_t (*kmwAddSharedPaletteArea)(cruiser_plugin* layer, const ShortRect* rect);
  int32_t (*kmwEndSharedPalette)();
  int32_t (*kmwCreateJpegPreview)(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                  IPreviewCtrl** preview);
  int32_t (*kmwCreateGifPreview)(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                 IPreviewCtrl** preview);
  void* (*kmwGetContentsManager)();
};
static_assert(sizeof(SlicePackSuite) == sizeof(RegionExportSuite));
