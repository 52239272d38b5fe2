// The colour mixer's pad: one program-wide record holding the 1600 by 1600 ARGB pad image, its
// view (scale and pan), its background, the two painting tools, the current pad tool and the
// dirty-brush colours. The pad is made the first time it is drawn or clicked. Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "color/mixer/mixer_tools.h"
#include "shapes/raster/scan_bitmap.h"
#include "tbx_basics.h"

class palette_obj;
class quickdraw_rect_object;
struct TbxEventRecord;

constexpr int32_t kMixerPadSide = 1600;
constexpr int32_t kCleanRowFirst = 2147483647;
constexpr int32_t kCleanRowLast = -1;
constexpr uint32_t kDefaultMixerBackground = 0xFFFFFFFB;
constexpr int16_t kMixerPadControl = 225;
constexpr int16_t kCurrentMixerToolControl = 227;
constexpr int16_t kMixerSwatchesControl = 480;
constexpr int16_t kPickupColorControl = 395;
constexpr int16_t kMixerBrushSizeControl = 60;

enum MixerToolType : int16_t {
  kNoMixerTool = -1,
  kOilPaintTool = 0,
  kSmearTool = 1,
  kMixerDropper = 2,
  kColorSampler = 3,
  kMixerZoom = 4,
  kMixerHand = 5
};

struct MixerPadState {
  MixerPadState();
  ~MixerPadState();
  MixerPadState(const MixerPadState&) = delete;
  MixerPadState& operator=(const MixerPadState&) = delete;

  bool initialised = false;
  int32_t current_tool = kNoMixerTool;
  float scale = 1.0f;
  float pan_x = 0.5f, pan_y = 0.5f;
  CColorMixOilPaint oil;
  CColorMixSmearTool smear;
  int32_t width = 0, height = 0;
  uint8_t busy = 0;
  uint8_t fast_draw = 0;
  bool redraw_needed = true;
  ScanBitmap* image = nullptr;  // &bitmap once made, else null
  ScanBitmap bitmap;
  std::vector<uint32_t> pixels;  // the image's pixels, 0xAARRGGBB, rows top-down
  std::vector<int32_t> first_column, last_column;
  int32_t first_dirty_row = kCleanRowFirst, end_row = kCleanRowLast;
  uint32_t background = kDefaultMixerBackground;
  gCRandom random;
  // The dirty brush: a row of colours across the brush and a grid over its footprint.
  std::array<uint32_t, 100> dirty_row{};
  std::vector<uint32_t> dirty_grid = std::vector<uint32_t>(100 * 100, 0);  // row-major
  bool row_valid = false;
  bool grid_valid = false;
  bool dirty_mode = false;
  uint8_t dirty_mirror = 0;
};
MixerPadState& mixer_pad_state();

// Program-wide beside the record.
bool& mixer_changed();
bool& mixer_loaded();
int32_t& saved_mixer_tool();

// The pad image, or null before it was made.
ScanBitmap* mixer_pad_image();
bool mixer_pad_valid();

// Tools.
int32_t select_mixer_tool(int16_t tool);
int16_t current_mixer_tool();
int16_t mixer_tool_cursor_id();
int16_t mixer_pad_cursor();
bool mixer_pad_click(quickdraw_rect_object* area, const TbxEventRecord* event);

// View.
void zoom_mixer_in();
void zoom_mixer_out();
void reset_mixer_zoom();
float mixer_scale();
void mixer_pan(float* x, float* y);
void set_mixer_view(float scale, float pan_x, float pan_y, uint32_t background, bool now);
void set_mixer_background(uint32_t argb);
uint32_t mixer_background();

void clear_mixer_pad(bool now);
void reset_mixer_dirty_rows();
void new_color_set_from_mixer_pad();
void set_mixer_tools_brush_size(float size);
void toggle_mixer_subtractive_mixing();
bool mixer_subtractive_mixing_on();
void reset_mixer_for_workspace();
// A double click on a tool of the Mixer palette: the zoom tool (4) shows the pad at 1:1.
void mixer_tool_control_callback(int16_t value);

// The pad store and the routines behind the pad control.
int32_t InitMixerPad(MixerPadState& pad);
int32_t SelectMixerTool(MixerPadState& pad, int16_t type);
// The tool's sample history is carried from its last dab towards the click (at most six points one
// unit apart), so that the new stroke starts with a direction and the curve does not jump.
int32_t PrimeMixerStroke(CColorMixToolBase& tool, MixerPadState& pad, MixerPoint click);
int32_t TrackMixerClick(palette_obj* control, ShortPoint local, uint16_t modifiers);
// area: the part of the control to draw, in control pixels; bounds: the control's rectangle.
int32_t DrawMixerPad(MixerPadState& pad, TbxHandle offscreen, const ShortRect& area, const ShortRect& bounds);
void SampleMixerArea(MixerPadState& pad, MixerPoint point, float radius);
// The hand tool's drag of the view, until the button goes up.
void TrackMixerPan(palette_obj* control, ShortPoint local);
// The pen in the control's window port: 0 a tablet sample, 1 the mouse. The drained form reads
// until the newest queued packet (or a settled mouse position) within two ticks.
int32_t ReadPenSampleDrained(palette_obj* control, MixerPenSample& sample);
int32_t ReadPenSample(palette_obj* control, MixerPenSample& sample);

// View mapping of one axis: extent is the control's width or height in window pixels.
float mixer_window_to_pad(float local, float scale, float pan, float extent);
float mixer_pad_to_window(float pad, float scale, float pan, float extent);
// The pad colour under a point as shown (background under thin paint), 0x00RRGGBB.
uint32_t mixer_shown_colour(const MixerPadState& pad, float x, float y);
// A pad rectangle as the control's window rectangle.
ShortRect mixer_pad_rect_in_window(const MixerPadState& pad, const palette_obj* control, const LongRect& rect);
// The paint laid over the background as the pad shows it.
uint32_t over_mixer_background(uint32_t paint, uint32_t background);
