// The brush engine's entry points. The host hands over its globals and procedures once with
// BEInit and then calls these on its interface thread; the engine calls the host back only from
// inside these calls.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"
#include "brush_save_pnt.h"
#include "engine_point.h"
#include "global_context.h"
#include "global_functions.h"
#include "stroke_params.h"
#include "structured_clone_params.h"

class TQZStringUTF8;

// A 16.16 position, horizontal first.
struct DabPosition {
  int32_t h;
  int32_t v;
};

// Results of build_brush other than 0 (built).
enum BuildBrushResult : int16_t {
  kBuildOk = 0,
  kBuildUnsupportedDabType = 1,     // a dab type outside the table
  kBuildUnsupportedMethod = 2,      // the digital wet and plug-in methods
  kBuildUnsupportedStrokeType = 3,  // plug-in stroke types
  kBuildUnsupportedOption = 4,      // the wet flag of a dry brush (digital wet paint)
  kBuildNoCapturedDab = 5,          // a captured dab type without a captured dab
  kBuildNoMemory = 6,
  kBuildNotInitialised = 7,         // no hand-over yet
};

// The stroke direction reported while a stroke has none yet (100.0 in 16.16).
inline constexpr int32_t kNoStrokeDirection = 0x640000;

void BEInit(BrisalGlobalContext& context, BrisalGlobalFunctions& functions);

void set_pen_type();
// The built dab's transform (size, angle, squeeze) from the current record, for live slider
// drags; no rebuild.
void update_transform();
// Reinstalls the standard paint-storing routine in context slot 52.
void set_standard_store_level_procs();
// The committed grain and opacity (16.16) for the next stroke.
void set_brush_state_grain(int32_t grain);
void set_brush_state_opacity(int32_t opacity);
// Forgets both commits: they were made for a brush record that another one has replaced.
void drop_brush_state_commits();
uint32_t well_init(BrushSavePnt* points, uint32_t colour, bool clone_sample, bool replay);
bool use_pixel_well();
bool use_pixel_well_depth();
void pixel_well_init(EnginePoint point);
void pixel_well_depth_init(EnginePoint point);
// Whether the current brush loads several colours at once; the dropper then sets up the load
// at a document point instead of picking a colour.
bool use_multi_color_loading();
void multi_color_loading_setup(EnginePoint document_point);

void Dabworks_brush_first_point(BrushSavePnt* sample, StrokeParams& params,
                                StructuredCloneParams& clone, bool option);
void Dabworks_brush_next_point(BrushSavePnt* sample, StrokeParams& params,
                               StructuredCloneParams& clone, bool option);
void Dabworks_brush_draw_end();
// The tiles the dabs of the step under way have painted handed back, so that a redraw in the
// middle of it reads their zoomed-out copies made good (each step hands its tiles back at its
// end anyway).
void hand_back_painted_tiles();

bool test_brush_buffers_allocated();
int16_t build_brush(uint8_t** captured_dab, const TQZStringUTF8* progress_label);
void dispose_brush();
void allocate_brush_buffers();

void refigure_clone_mapping();
void map_clone_point(const EnginePoint* destination, EnginePoint* source);
void map_clone_short_short(int16_t h, int16_t v, int16_t* source_h, int16_t* source_v);
// Runs of clone-source colour (0x00RRGGBB) and of its luminance as grey, in canvas coordinates.
void clone_get(int16_t row, int16_t first_column, int16_t count, uint32_t* out);
void clone_get_lum(int16_t row, int16_t first_column, int16_t count, uint32_t* out);

// One dab of the current brush. The seven values are 16.16 expression inputs in [0, 1]: size,
// angle, opacity, a reserved factor, the two jitter draws (distance and direction), and a
// reserved colour value; a size of 0 or less means full size. With absolute_angle the second
// value is the dab angle in 16.16 radians instead. The brush's own colour variability applies.
void dab_of_paint(DabPosition position, Rect* out, int32_t size, int32_t angle, int32_t opacity,
                  int32_t reserved, int32_t jitter_h, int32_t jitter_v, int32_t colour,
                  bool absolute_angle, StructuredCloneParams& clone);
void dab_max_rect(Rect* out, int16_t cell_width, int16_t cell_height);

// Draws a dab centred into a host buffer, darker where it deposits more paint.
void display_brush_dab(void* captured_dab, int32_t size, int32_t angle, uint32_t* pixels,
                       int16_t rows, int16_t columns, int16_t row_bytes);
// The preview's profile view and its squeeze-and-angle view of the current brush, drawn into a
// host buffer like the dab; zoom is the view's 16.16 zoom.
void brush_fpu(uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes, int32_t zoom);
void display_brush_squeeze(uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes,
                           int32_t zoom);
int32_t GetCurrentDirection();

// The dab random generator: the host records the seed and reseeds before a replay.
void reseed_dab_random(uint32_t seed);
uint32_t dab_random_seed();
// Starts the sequence the colour variation draws from outside a stroke (an effect that lays
// items in the brush's varied colours): a seeded run varies its colours the same way each time.
// A stroke starts its own sequence and is not changed by it.
void reseed_colour_variation(uint32_t seed);
// Where that sequence stands: reseeding with it later goes on from the same place.
uint32_t colour_variation_state();

void set_brush_state_cur_color(uint32_t colour);
void set_brush_state_bkg_color(uint32_t colour);
void brush_color_change();
// The colour-variation hook (context slot 50): message 1 asks whether variation works on packed
// HLS, 2 whether it is active, 3 varies the colour in place and answers whether it did.
bool jitter_hsvcolor(int16_t message, void* tracking_state, uint32_t* colour);

// The standard store stage (context slot 52).
void standard_store(uint32_t* pixels, const uint16_t* coverage, int32_t count);
