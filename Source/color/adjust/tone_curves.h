// The four tone curves (0 red, 1 green, 2 blue, 3 master, applied after the other three) that
// Correct Colors shapes, the ways of shaping one, and their composition into the tonal tables.
// The curves are working storage of one dialog or one call of set_tone_curve_params; the current
// channel, the point width and the black and white points last the whole run.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "color/adjust/ToneCurve.h"

constexpr int16_t kToneChannels = 4;
constexpr int16_t kMasterTone = 3;

struct ToneCurveState {
  ToneCurve curves[kToneChannels];
  int16_t channel = kMasterTone;   // the current channel
  int16_t point_width = 128;       // W of a point drag, 1 ... 256
  uint32_t black_point = 0x000000;
  uint32_t white_point = 0xFFFFFF;
  uint8_t curve_changed = 0;       // set when a stored level changes; the dialog clears it
  // The point drag under way.
  int16_t drag_channel = -1;
  int16_t drag_level = 0, drag_low = 0, drag_high = 0;
  int32_t drag_saved[256] = {};
};
ToneCurveState& tone_curve_state();

void make_identity_curve(ToneCurve& curve);
// An identity curve with both parameters 50 and no knot offsets.
void reset_tone_curve(ToneCurve& curve);
// All four reset and the tables' identity flag set (the tables are rebuilt at the next change).
void reset_tone_curves();

void build_contrast_brightness_curve(ToneCurve& curve);
// Red, green and blue from the black-point and white-point colours; the tables composed, the
// canvas shown again, the identity flag brought up to date. The master curve stays.
void build_levels_curves();
// The black and white points of each channel from the operation area's histogram (0.5 % of the
// pixels clipped at each end); false without a canvas or a usable layer, or after message 11.
bool auto_levels();

void begin_curve_point_drag(int16_t channel, ToneCurve& curve, int16_t level);
// d: the vertical drag as a 16.16 fraction of full output.
void drag_curve_point(int32_t d);

// Freehand drawing in the curve area (column left + x is level x, row bottom - 1 - y output y);
// the points are clamped into it.
void freehand_curve_point(int16_t channel, ShortPoint point, const ShortRect& area);
void freehand_curve_line(int16_t channel, ShortPoint from, ShortPoint to, const ShortRect& area);

// The knots' natural cubic spline, for one channel or (-1) red, green and blue; never the master.
void build_knot_spline_curves(int16_t channel);

void compose_tonal_tables();
void update_tonal_tables_identity();
// The canvas drawn again where the preview shows: the mask bounds under a selection, else all.
void refresh_tone_preview();

// A contrast and brightness correction (0 ... 100, 50 neutral) of the current channel written at
// once into the operation area, without an undo step or progress.
void set_tone_curve_params(int16_t brightness, int16_t contrast);
