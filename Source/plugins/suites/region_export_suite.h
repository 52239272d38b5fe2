// "KMW Brisal Pack Suite": what a plug-in that cuts a document into web images needs. A
// rectangle of the document image under the plug-in's layer becomes a windowless document of
// its own that is saved as a JPEG, GIF or TIFF file, previewed as the web export would encode
// it, or added to one colour histogram that gives several GIF files a shared palette.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

class canvas;
class cruiser_plugin;
class IPreviewCtrl;

// The file kinds a plug-in asks for.
constexpr int16_t kRegionJpeg = 2;
constexpr int16_t kRegionGif = 3;
constexpr int16_t kRegionTiff = 4;

// The options records as plug-ins lay them out (packed, little-endian).
#pragma pack(push, 1)
struct RegionJpegOptions {
  float quality = 0.0f;
  float smoothing = 0.0f;
  uint8_t progressive = 0;
};
struct RegionGifOptions {
  int16_t bits = 0;  // 9: the colour set
  uint8_t dither = 0;
  uint8_t transparency = 0;
  uint8_t grey_transparent = 0;
  uint8_t interlace = 0;
  uint8_t use_histogram = 0;
};
struct RegionGifPreview {
  int16_t bits = 0;
  uint8_t dither = 0;
  uint8_t transparency = 0;
  uint8_t grey_transparent = 0;
};
#pragma pack(pop)
static_assert(sizeof(RegionJpegOptions) == 9 && sizeof(RegionGifOptions) == 7 && sizeof(RegionGifPreview) == 5);

struct RegionExportSuite {
  int32_t (*kmwSetExportOptions)(int16_t kind, const void* options);
  int32_t (*kmwSaveRegion)(cruiser_plugin* layer, const unsigned char* name, int16_t kind, const ShortRect* rect);
  int32_t (*kmwShowGifRegion)(cruiser_plugin* layer, const ShortRect* rect, const RegionGifPreview* preview);
  int32_t (*kmwBeginSliceHistogram)();
  int32_t (*kmwAddRegionToHistogram)(cruiser_plugin* layer, const ShortRect* rect);
  int32_t (*kmwEndSliceHistogram)();
  int32_t (*kmwNewJpegRegionPreview)(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                     IPreviewCtrl** result);
  int32_t (*kmwNewGifRegionPreview)(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                    IPreviewCtrl** result);
  void* (*kmwGetContentsManager)();
};

void fill_region_export_suite(RegionExportSuite& suite);

// The region (bottom and right inclusive) of the composite below the layer as a new windowless
// document named after the current folder, the name and the kind's extension, with the kind's
// file type. 'PARM' without a layer, '!IMP' for an unknown kind, '!MEM' when the document or a
// row cannot be had; the result is only written on success.
int32_t make_region_document(cruiser_plugin* layer, const unsigned char* name, int16_t kind, const ShortRect* rect,
                             canvas** result);

int32_t kmwSetExportOptions(int16_t kind, const void* options);
int32_t kmwSaveRegion(cruiser_plugin* layer, const unsigned char* name, int16_t kind, const ShortRect* rect);
int32_t kmwBeginSliceHistogram();
int32_t kmwAddRegionToHistogram(cruiser_plugin* layer, const ShortRect* rect);
int32_t kmwEndSliceHistogram();
int32_t kmwNewJpegRegionPreview(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                IPreviewCtrl** result);
int32_t kmwNewGifRegionPreview(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                               IPreviewCtrl** result);
void* kmwGetContentsManager();
