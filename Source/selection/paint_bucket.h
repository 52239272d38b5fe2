// The paint bucket tool: with a selection a click fills the selection under it (or what lies
// outside it); without one, at the release, the region of pixels around the click whose colour
// lies within the tolerance of the clicked colour, limited by the rectangle dragged meanwhile
// when that is at least 16 window pixels wide or high. The fill tool routes its events here.
// Interface thread only.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

constexpr int16_t kBucketAntialiasControl = 91;
constexpr int16_t kBucketFeatherControl = 92;
constexpr int16_t kBucketToleranceControl = 93;
constexpr int16_t kBucketLimitMinimum = 16;
constexpr int16_t kBucketFillOperation = 48;

// The setting the options dialog records its mask threshold as ("mask_threshold_slider").
constexpr int16_t kMaskThresholdSetting = 50;
// The fill's mask threshold (0 to 255) is the setting divided by this.
constexpr int32_t kMaskThresholdDivisor = 257;

// The bucket's settings: tolerance and feather (whole values 0 to 255) and antialiasing; from
// the options dialog the lock-out colour, which a click never fills from, and the mask threshold
// (0 to 0x10000, as its slider holds it; the fill's threshold is that divided by 257).
struct BucketSettings {
  uint8_t antialias = 1;
  int32_t tolerance_slider = 32 << 16;  // 16.16, as the sliders hold them
  int32_t feather_slider = 0;
  int16_t layer_option = 0;  // 1: every click fills the region the layer's mask bounds
  uint8_t lock_out_enabled = 0;
  uint32_t lock_out_colour = 0;  // 0x00RRGGBB
  int32_t mask_threshold_setting = 0;
};
BucketSettings& bucket_settings();
// Controls 92 and 93 from the feather and tolerance (16.16), 91 from the flag.
void refresh_bucket_controls();
constexpr int16_t kBucketLayerOptionControl = 180;
constexpr int16_t kBucketFillSourceControl = 181;
// The options as the property bar, the context menu and the menu commands set them, each shown
// in its controls: tolerance and feather as 16.16 slider values (rounded to whole values for the
// fill), the layer option, the fill source (0 colour, 1 gradient, 2 clone source, 3 weave) and
// antialiasing.
void set_bucket_tolerance(int32_t value);
void set_bucket_feather(int32_t value);
void set_bucket_layer_option(int16_t value);
void set_bucket_fill_source(int16_t value);
// The data sources "current-fill-color" and "current-fill-gradient" follow the fill source, and
// the controls that show it are redrawn.
constexpr int16_t kFillSourcePreviewControl = 138;
constexpr int16_t kFillSourceSwatchControl = 365;
void set_bucket_antialias(bool on);

// The value cells (16.16) that the palettes' tolerance and feather sliders read and write, so
// that every slider shows the settings however they were changed.
int32_t* bucket_tolerance_slider_value();
int32_t* bucket_feather_slider_value();
// A palette slider moved: its value is already in its cell; the tolerance or feather follows it
// and the slider's controls show it at once. Both return 1.
int bucket_tolerance_slider_moved();
int bucket_feather_slider_moved();
// Links the "Set Bucket Tolerance" and "Set Bucket Color Feather" sliders to those cells and
// routines; once at start-up.
void register_bucket_slider_procedures();

// The options dialog (template 121): the mask threshold, and the lock-out colour with its
// check box. OK keeps what it shows and records the threshold; Cancel keeps nothing. Nothing
// happens without the template.
void run_bucket_options_dialog();

// The press: true when the fill waits for the release; a selection is filled at once (as is
// everything played back), false then and when nothing can be filled.
bool paint_bucket_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point, bool played_back);
// The rectangle that limits the fill follows the pointer (an inverted band).
void paint_bucket_drag(Vantyr::Brisal::Tools::DocMousePoint& point);
// The release: the fill, limited to the dragged rectangle when it is large enough.
void paint_bucket_mouse_up(Vantyr::Brisal::Tools::DocMousePoint& point);

// The fill tool knows the three handlers by these names; one routine each.
inline constexpr auto& bucket_mouse_down = paint_bucket_mouse_down;
inline constexpr auto& bucket_mouse_drag = paint_bucket_drag;
inline constexpr auto& bucket_mouse_up = paint_bucket_mouse_up;
