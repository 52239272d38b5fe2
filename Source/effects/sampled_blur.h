// What the blurs that average bilinear samples of their target share (the zoom blur along rays,
// the camera-motion blur along a drawn path): which values they average, chosen once from the
// Channels palette and the target; the selected mask channel's values; the base row of a grown
// area; the mean of the samples of one pixel; and the growth of the working rectangles.
// Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class IPictureDatabase;
class TileLossWatch;
class canvas;
class picture;

// colour: red, green and blue, the top byte kept. transparency: a layer's colour weighted by
// its opacity, and the opacity. top_byte: the top byte alone. mask_channel: the values of the
// selected mask channel.
enum class SampledBlurMode { colour, transparency, top_byte, mask_channel };
SampledBlurMode sampled_blur_mode(const picture* target);

// The selected mask channel's values: its database and where it lies in the target.
struct BlurMaskPlane {
  IPictureDatabase* db = nullptr;
  int16_t dv = 0, dh = 0;  // target row + dv is the mask row
  int16_t height = 0, width = 0;
};
BlurMaskPlane blur_mask_plane(const picture* target);

// The row of the area to blur. In the modes that carry transparency, rows and columns of the
// grown border outside source_area repeat its nearest row and column, made opaque; in
// mask-channel mode the low bytes hold the mask's values.
void read_blur_base_row(const picture* target, SampledBlurMode mode, const BlurMaskPlane& mask, int16_t y,
                        const ShortRect& area, const ShortRect& source_area, uint32_t* row);

// The sums of one pixel's samples.
class BlurSamples {
 public:
  BlurSamples(const picture* target, SampledBlurMode mode, const BlurMaskPlane& mask);
  // One bilinear sample at the 16.16 point of the target (pixel centres at half pixels).
  void add(int32_t x, int32_t y);
  // The pixel the n samples give, from the pixel as it stood; the sums start again.
  uint32_t mean(uint32_t pixel, int32_t n);

 private:
  const picture* target_;
  SampledBlurMode mode_;
  const BlurMaskPlane& mask_;
  bool opacity_sense_;
  int64_t red_ = 0, green_ = 0, blue_ = 0, weight_ = 0, value_ = 0;
};

// The preview shows mask and top-byte values as greys.
uint32_t blur_preview_value(SampledBlurMode mode, uint32_t value);

// The results of a final pass, kept apart so that every sample reads the target as it was.
struct BlurScratchPlane {
  IPictureDatabase* db = nullptr;
  ~BlurScratchPlane();
};
// What a pass over rows width pixels wide works in: the row and a copy of it, and for a final
// pass (not a preview) the scratch plane the size of the target. False, with the out-of-memory
// message shown, when they cannot be had.
bool take_blur_buffers(const picture* target, int32_t width, bool preview, BlurScratchPlane* scratch,
                       std::vector<uint32_t>* row, std::vector<uint32_t>* copy);
// The finished rows of the scratch plane put into the target (into the mask channel's own
// values in that mode).
void copy_blur_scratch_back(const BlurScratchPlane& scratch, picture* target, SampledBlurMode mode,
                            const BlurMaskPlane& mask, const ShortRect& area, uint32_t* row);
// A blur of a layer's transparency reaches beyond its pixels: the working area (unless a mask
// selection limits the canvas), the target's operation rectangles and bounds, and the canvas's
// operation rectangle grow by the amounts (top, left, bottom, right), each cut to its picture.
void spread_blur_area(canvas* c, picture* target, ShortRect* area, const ShortRect& by);

// The end of a blur command's pass over its open undo step. A pass that failed before its end
// (no memory, no mask to blur) leaves no step behind, and neither does one whose rows the tile
// engine could not hold, which would leave the blur in bands: both are taken back whole. A pass
// that went through closes the step, is recorded by record and shown, and changes the document.
void finish_blur_pass(canvas* c, const TileLossWatch& watch, bool rendered, void (*record)());

// The rectangle moved outwards by the four amounts of by (top, left, bottom, right), cut to limit.
ShortRect grown_by(const ShortRect& r, const ShortRect& by, const ShortRect& limit);
