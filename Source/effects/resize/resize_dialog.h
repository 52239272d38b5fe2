// The Resize dialog: the canvas's new width and height in a unit of choice and its resolution,
// optionally keeping the pixel size (then only the resolution changes). Width and height always
// change by one factor. The arithmetic of the fields lives in ResizeFields so that what each edit
// does to the other fields does not depend on the dialog's items.
#pragma once

#include <cstdint>

#include "effects/resize/picture_resize.h"

constexpr int16_t kResizeDialog = 62;
constexpr int16_t kResizeWidthUnitMenu = 57;
constexpr int16_t kResizeHeightUnitMenu = 58;
constexpr int16_t kResizeResolutionUnitMenu = 54;
constexpr int16_t kPixelsPerInch = 1;
constexpr int16_t kPixelsPerCm = 2;
constexpr double kResizeLeastValue = 0.2;
constexpr double kResizeGreatestValue = 10000.0;

// The dialog's values: the shown ones in their units, the ones the fields go back to, and the
// canvas they are measured against.
struct ResizeFields {
  int16_t canvas_width = 0, canvas_height = 0;  // pixels
  double start_resolution = 72.0;               // pixels per inch when the dialog opened
  int16_t width_unit = 1, height_unit = 1, resolution_unit = kPixelsPerInch;
  double width = 0, height = 0, resolution = 72.0;  // as shown
  double initial_width = 0, initial_height = 0, initial_resolution = 72.0;
  double per_inch = 72.0;  // the shown resolution in pixels per inch
  bool keep_file_size = true;
};

// What an edit changed besides the field being edited.
enum : uint16_t {
  kResizeShowWidth = 1,
  kResizeShowHeight = 2,
  kResizeShowResolution = 4,
  kResizeShowKeep = 8,
  kResizeRefreshEstimate = 16,
};

ResizeFields resize_fields_for(int16_t canvas_width, int16_t canvas_height, double resolution, int16_t length_unit,
                               int16_t resolution_unit, bool keep_file_size);
double resize_width_pixels(const ResizeFields& f);
double resize_height_pixels(const ResizeFields& f);
// typed: the field's number as read (zero, negative or not a number count as the initial value).
uint16_t resize_width_typed(ResizeFields& f, double typed);
uint16_t resize_height_typed(ResizeFields& f, double typed);
uint16_t resize_resolution_typed(ResizeFields& f, double typed);
// previous: the unit before the choice; nothing changes when it is the current one.
uint16_t resize_width_unit_chosen(ResizeFields& f, int16_t previous);
uint16_t resize_height_unit_chosen(ResizeFields& f, int16_t previous);
uint16_t resize_resolution_unit_chosen(ResizeFields& f, int16_t previous);
uint16_t resize_keep_file_size_toggled(ResizeFields& f);
// The factor of the new size to the canvas; false when a side would exceed the largest.
bool resize_scale_of(const ResizeFields& f, double* scale);

// Memory of a picture of that many pixels, rounded up: kilobytes up to 1 MB, megabytes above;
// suffix_item is the message list's item of the unit.
int32_t resize_memory_amount(double width_pixels, double height_pixels, int16_t* suffix_item);
// Appends the amount and its unit to the item's text (item: a text handle).
void show_resize_memory_estimate(void* item, double width, int16_t width_unit, double height, int16_t height_unit,
                                 double per_inch, double reference_width, double reference_height);
void draw_resize_dialog_frames(void* dialog, int16_t item);
void run_resize_dialog();
