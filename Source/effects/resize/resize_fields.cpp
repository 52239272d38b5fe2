/*
 * Works out what an edit to one resize field does to the others. The edit functions take the
 * shared ResizeFields, update the dependent values and return flags for what else has to be shown
 * again. Lengths are converted by way of pixels, so per_inch must agree with resolution and
 * resolution_unit once an edit is done. With keep_file_size set the canvas's pixel size stands and
 * the resolution absorbs a new length; otherwise the pixel size changes, and resize_scale_of
 * reduces it to one factor.
 */
#include <cmath>

#include "app/dialogs/unit_fields.h"
#include "app/values/roundings.h"
#include "effects/resize/resize_dialog.h"

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr int16_t kKilobytesItem = 83, kMegabytesItem = 84;
constexpr double kMegabyte = 1048576.0;

// A resolution of 10 per centimetre comes out as 25.4 per inch.
double per_inch_of(double shown, int16_t unit) { return unit == kPixelsPerCm ? shown * kCentimetresPerInch : shown; }

// The test is for greater than zero, not for the bad cases, because a comparison with a NaN is
// false and so falls back to the initial value too.
double or_initial(double typed, double initial) { return typed > 0 ? typed : initial; }

// One side's length in pixels at the shown resolution; the canvas side is 100 percent.
double side_pixels(const ResizeFields& f, double value, int16_t unit, int16_t reference) {
  return units_to_pixels(value, unit, f.per_inch, reference);
}

// Whether a typed length still names the canvas's own size: whole pixels, or 100 percent to two
// decimals. Other units carry no such claim, since the resolution follows them.
bool names_the_canvas_size(double value, int16_t unit, int16_t side) {
  // In percent, 99.996 becomes 9999.6 and rounds to 10000, so it still counts as the full size,
  // while 99.99 gives 9999 and does not.
  if (unit == kUnitPixels) return round_half_away_to_short(static_cast<float>(value)) == side;
  if (unit == kUnitPercent) return round_half_away_to_short(static_cast<float>(value * 100.0)) == 10000;
  return true;
}

// A side typed: the other follows with the aspect ratio; with the pixel size kept, the
// resolution follows instead of the size.
struct Side {
  // The pointers lead into the ResizeFields being edited, so side_typed writes its results
  // straight into it for either side.
  double* value;
  int16_t* unit;
  int16_t canvas;
  double* other_value;
  int16_t* other_unit;
  int16_t other_canvas;
  uint16_t other_show;
};

uint16_t side_typed(ResizeFields& f, const Side& s, double typed, double initial) {
  uint16_t shown = 0;
  *s.value = or_initial(typed, initial);
  // A length that contradicts the canvas size cannot be met by changing the resolution, so the
  // keep option gives way before the branches below test it.
  if (f.keep_file_size && !names_the_canvas_size(*s.value, *s.unit, s.canvas)) {
    f.keep_file_size = false;
    shown |= kResizeShowKeep;
  }
  // Measured at the resolution from before this edit; the other side is converted at that same
  // resolution, so per_inch may only change after both.
  const double pixels = side_pixels(f, *s.value, *s.unit, s.canvas);
  // With the size kept, another side shown in pixels already holds its final value.
  if (!(*s.other_unit == kUnitPixels && f.keep_file_size)) {
    *s.other_value =
        pixels_to_units(pixels * s.other_canvas / s.canvas, *s.other_unit, f.per_inch, s.other_canvas);
    shown |= s.other_show;
  }
  // Take a canvas 720 wide at 72 per inch and a typed width that comes to 360 pixels: the
  // resolution becomes 72 * 720 / 360 = 144, at which that width covers 720 pixels again. The test
  // for pixels above zero guards the division.
  if (f.keep_file_size && *s.unit != kUnitPixels && pixels > 0) {
    f.resolution = f.resolution * s.canvas / pixels;
    f.per_inch = per_inch_of(f.resolution, f.resolution_unit);
    shown |= kResizeShowResolution;
  } else {
    shown |= kResizeRefreshEstimate;
  }
  return shown;
}

// The caller has already stored the new unit in the fields; previous is needed to read the old
// number correctly.
uint16_t unit_chosen(ResizeFields& f, double* value, double* initial, int16_t unit, int16_t previous, int16_t canvas,
                     uint16_t show) {
  if (unit == previous) return 0;
  // With the size kept, the canvas side is used directly, which spares the value the rounding of a
  // trip through the old unit. The initial value is converted at start_resolution instead of the
  // current one, because it must stay paired with initial_resolution.
  const double pixels = f.keep_file_size ? canvas : units_to_pixels(*value, previous, f.per_inch, canvas);
  *initial = pixels_to_units(canvas, unit, f.start_resolution, canvas);
  *value = pixels_to_units(pixels, unit, f.per_inch, canvas);
  return show;
}

}  // namespace

ResizeFields resize_fields_for(int16_t canvas_width, int16_t canvas_height, double resolution, int16_t length_unit,
                               int16_t resolution_unit, bool keep_file_size) {
  ResizeFields f;
  // A preference from an older or damaged record names no unit: pixels then.
  if (length_unit < kUnitPixels || length_unit > kUnitPercent) length_unit = kUnitPixels;
  f.canvas_width = canvas_width;
  f.canvas_height = canvas_height;
  f.start_resolution = resolution;
  f.width_unit = f.height_unit = length_unit;
  // Whatever is not per centimetre counts as per inch.
  f.resolution_unit = resolution_unit == kPixelsPerCm ? kPixelsPerCm : kPixelsPerInch;
  f.keep_file_size = keep_file_size;
  f.width = f.initial_width = pixels_to_units(canvas_width, length_unit, resolution, canvas_width);
  f.height = f.initial_height = pixels_to_units(canvas_height, length_unit, resolution, canvas_height);
  // The resolution parameter is in pixels per inch, so 72 is shown as about 28.35 per centimetre,
  // while per_inch below keeps the 72.
  f.resolution = f.initial_resolution = f.resolution_unit == kPixelsPerInch ? resolution : resolution / 2.54;
  f.per_inch = resolution;
  return f;
}

double resize_width_pixels(const ResizeFields& f) {
  return side_pixels(f, f.width, f.width_unit, f.canvas_width);
}

double resize_height_pixels(const ResizeFields& f) {
  return side_pixels(f, f.height, f.height_unit, f.canvas_height);
}

uint16_t resize_width_typed(ResizeFields& f, double typed) {
  return side_typed(f,
                    Side{&f.width, &f.width_unit, f.canvas_width, &f.height, &f.height_unit, f.canvas_height,
                         kResizeShowHeight},
                    typed, f.initial_width);
}

uint16_t resize_height_typed(ResizeFields& f, double typed) {
  return side_typed(f,
                    Side{&f.height, &f.height_unit, f.canvas_height, &f.width, &f.width_unit, f.canvas_width,
                         kResizeShowWidth},
                    typed, f.initial_height);
}

uint16_t resize_resolution_typed(ResizeFields& f, double typed) {
  // Both pixel counts must be taken before per_inch changes, or the old lengths would be read at
  // the new resolution.
  const double width_pixels = resize_width_pixels(f), height_pixels = resize_height_pixels(f);
  f.resolution = or_initial(typed, f.initial_resolution);
  f.per_inch = per_inch_of(f.resolution, f.resolution_unit);
  // The sides in pixels keep their pixel size; the others keep it too only when the pixel
  // size is kept or the pixel side ties them to it.
  const bool any_in_pixels = f.width_unit == kUnitPixels || f.height_unit == kUnitPixels;
  // Here the lengths stand as typed and the pixel counts change with the resolution, so only the
  // estimate is out of date.
  if (!f.keep_file_size && !any_in_pixels) return kResizeRefreshEstimate;
  uint16_t shown = f.keep_file_size ? 0 : kResizeRefreshEstimate;
  // A width that came to 720 pixels at 72 per inch is shown as the length of 720 pixels at 144
  // once that is typed, which is half as long.
  if (f.width_unit != kUnitPixels) {
    f.width = pixels_to_units(width_pixels, f.width_unit, f.per_inch, f.canvas_width);
    shown |= kResizeShowWidth;
  }
  if (f.height_unit != kUnitPixels) {
    f.height = pixels_to_units(height_pixels, f.height_unit, f.per_inch, f.canvas_height);
    shown |= kResizeShowHeight;
  }
  return shown;
}

uint16_t resize_width_unit_chosen(ResizeFields& f, int16_t previous) {
  return unit_chosen(f, &f.width, &f.initial_width, f.width_unit, previous, f.canvas_width, kResizeShowWidth);
}

uint16_t resize_height_unit_chosen(ResizeFields& f, int16_t previous) {
  return unit_chosen(f, &f.height, &f.initial_height, f.height_unit, previous, f.canvas_height, kResizeShowHeight);
}

// Only the way the resolution is written changes, so per_inch and the lengths stay. The initial
// value is converted along with it, since a later fallback is read in the new unit.
uint16_t resize_resolution_unit_chosen(ResizeFields& f, int16_t previous) {
  if (f.resolution_unit == previous) return 0;
  const double factor = f.resolution_unit == kPixelsPerCm ? kInchesPerCentimetre : kCentimetresPerInch;
  f.resolution *= factor;
  f.initial_resolution *= factor;
  return kResizeShowResolution;
}

uint16_t resize_keep_file_size_toggled(ResizeFields& f) {
  f.keep_file_size = !f.keep_file_size;
  // Switching off leaves the values as they are; switching on returns to the initial ones, which
  // together describe the canvas's own pixel size.
  if (!f.keep_file_size) return kResizeShowKeep;
  f.width = f.initial_width;
  f.height = f.initial_height;
  f.resolution = f.initial_resolution;
  f.per_inch = per_inch_of(f.resolution, f.resolution_unit);
  return kResizeShowKeep | kResizeShowWidth | kResizeShowHeight | kResizeShowResolution | kResizeRefreshEstimate;
}

bool resize_scale_of(const ResizeFields& f, double* scale) {
  if (f.keep_file_size) {
    *scale = 1.0;
    return true;
  }
  // The factor is the square root of the ratio of areas, which evens out small differences between
  // the sides: 400 by 200 on a 200 by 100 canvas gives sqrt(80000 / 20000) = 2. On refusal scale
  // is left unwritten.
  const double w = resize_width_pixels(f), h = resize_height_pixels(f);
  if (w > kResizeLargestSide || h > kResizeLargestSide) return false;
  *scale = std::sqrt((w * h) / (static_cast<double>(f.canvas_width) * f.canvas_height));
  return true;
}

int32_t resize_memory_amount(double width_pixels, double height_pixels, int16_t* suffix_item) {
  // Four bytes are counted per pixel. 500 by 500 is 1000000 bytes, shown as 977 kilobytes; 512 by
  // 512 is exactly one megabyte and still shown as 1024 kilobytes; 600 by 600 is shown as 2
  // megabytes.
  const double bytes = width_pixels * height_pixels * 4.0;
  if (bytes > kMegabyte) {
    *suffix_item = kMegabytesItem;
    return static_cast<int32_t>(std::trunc((bytes + 1048575.0) / kMegabyte));
  }
  *suffix_item = kKilobytesItem;
  return static_cast<int32_t>(std::trunc((bytes + 1023.0) / 1024.0));
}
