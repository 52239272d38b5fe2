// The New Image dialog of File > New: the size, resolution, paper colour and kind of the new
// document, starting from the values last confirmed (kept as a 'NEWP' resource of the content
// resource file) unless the caller gives them.
#pragma once

#include <cstdint>
#include <string>

// 1 when the user confirmed (every output written, name the default document name), 0 when
// cancelled or without the dialog's template. With use_given the outputs' values and units are
// shown and nothing is read from or written to the 'NEWP' resource.
int16_t run_new_image_dialog(int16_t* width, int16_t* height, double* resolution, int16_t* width_unit,
                             int16_t* height_unit, int16_t* resolution_unit, uint32_t* paper_color, uint8_t* movie,
                             int16_t* frames, std::string* name, bool use_given);

// The 'NEWP' record: width and height in pixels, the resolution per inch, its unit and the
// paper colour, 22 bytes in the order of the original program's memory (little-endian).
constexpr uint32_t kNewImageResourceType = 0x4E455750;  // 'NEWP'
constexpr int16_t kNewImageResourceId = 0;
constexpr int32_t kNewImageResourceSize = 22;
struct NewImageDefaults {
  double width = 0;
  double height = 0;
  double resolution = 72;
  int16_t resolution_unit = 1;
  uint32_t paper_color = 0xFFFFFFFFu;
};
// The paper colour File > New offers now: the stored defaults', or the built-in one.
uint32_t new_image_paper_colour();
void encode_new_image_defaults(const NewImageDefaults& d, uint8_t out[kNewImageResourceSize]);
NewImageDefaults decode_new_image_defaults(const uint8_t in[kNewImageResourceSize]);

// The memory a document of the size needs: kilobytes below 262144 pixels, else megabytes
// (rounded up); unit_item is item 83 or 84 of string list 1.
int32_t new_image_memory_size(int32_t width, int32_t height, int16_t* unit_item);

// Dialog template 9 and its items.
constexpr int16_t kNewImageDialog = 9;
enum NewImageItem : int16_t {
  kNewImageOk = 1,
  kNewImageCancel = 2,
  kNewImageWidth = 3,
  kNewImageHeight = 4,
  kNewImageResolution = 5,
  kNewImageWidthUnit = 6,
  kNewImageHeightUnit = 7,
  kNewImageResolutionUnit = 8,
  kNewImageWidthLabel = 9,
  kNewImageHeightLabel = 10,
  kNewImageResolutionLabel = 11,
  kNewImageImageRadio = 12,
  kNewImageMovieRadio = 13,
  kNewImageFrames = 14,
  kNewImageFramesLabel = 15,
  kNewImageSwatch = 16,
  kNewImageSizeFrame = 17,
  kNewImageSizeTitle = 18,
  kNewImageKindFrame = 19,
  kNewImageKindTitle = 20,
  kNewImageInfo = 21,
};
// The largest side a document may have, in pixels.
constexpr int16_t kLargestImageSide = 16382;
