// The cascade filters of the focus commands: a blur of repeated [1 2 1]/4 passes whose hole
// spacing doubles from pass to pass (so the depth follows log2 of the radius), and sharpen and
// high pass against that blur. Each works in place on a rectangle of a picture's pixel plane
// (colour bytes, or the top byte alone) or of a packed 8-bit mask plane; the rectangle is held
// in memory while its passes run.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class IPictureDatabase;

using CascadeProgress = void (*)(float fraction);

// The working state of one filter call: made empty by the caller, used by one filter and then
// destroyed with whatever it kept.
struct CascadeFilter {
  ShortRect rect;
  std::vector<uint32_t> values;    // the rectangle being filtered, row by row
  std::vector<uint32_t> original;  // the rectangle as it was (sharpen, high pass)
};

// The margin a blur of the radius reaches: 0 for 0, otherwise floor(1.25 radius) + 1.
int16_t soften_margin(float radius);

// Reports offset + fraction * scale of the program-wide progress, with the abort check.
void report_scaled_progress(float fraction);
float& scaled_progress_offset();
float& scaled_progress_scale();

// Copies the rectangle from one plane to the other (mask values at byte 0 only when asked),
// reporting each row's share; nothing is copied when its row cannot be had.
void copy_database_rect(IPictureDatabase* source, IPictureDatabase* destination, const ShortRect& rect,
                        CascadeProgress progress, bool mask_only);
// Exchanges the pixels of the rectangle between the two planes, reporting each row's share;
// nothing is exchanged when the rows cannot be had.
void swap_database_rects(IPictureDatabase* first, IPictureDatabase* second, const ShortRect& rect,
                         CascadeProgress progress);

// A colour smoothing job: all four bytes of every pixel of the rectangle are blurred in place by
// the cascade of soften_cascade. It keeps the rectangle while it runs and gives it back when it
// goes.
class ColorAtrousBlur {
 public:
  void run(IPictureDatabase* pixels, const ShortRect& rect, float radius, CascadeProgress progress);

 private:
  CascadeFilter filter_;
};


// Colour bytes (the top byte too with alpha) of a pixel plane.
void soften_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                    CascadeProgress progress, bool alpha);
void soften_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                          CascadeProgress progress);
void soften_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                         CascadeProgress progress);
// Colour taps weighted by their opacity (255 minus the top byte); the top byte blurred plainly.
void soften_cascade_transparent(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                                CascadeProgress progress);

// Each enabled channel moves away from its blur: by highlight where it is brighter, by shadow
// elsewhere. Disabled channels keep their values.
void sharpen_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius, float highlight,
                     float shadow, bool red, bool green, bool blue, CascadeProgress progress, bool alpha);
void sharpen_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                           float highlight, float shadow, CascadeProgress progress);
void sharpen_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                          float highlight, float shadow, CascadeProgress progress);

// The value minus its blur, around 128.
void highpass_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                      CascadeProgress progress, bool alpha);
void highpass_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                            CascadeProgress progress);
void highpass_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                           CascadeProgress progress);
