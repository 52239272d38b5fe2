// The host's procedures handed to the engine: one pointer-sized slot each, in this order.
// Slots 75 to 78 extend the table with the questions about the host's pictures that the engine
// must ask to reach their planes and their wet paint (it has no headers of the host).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Tiles/rip_rect.h"
#include "engine_point.h"

class DirezazIda;
class IPictureDatabase;
class TQZStringUTF8;
class picture;
class canvas;
struct LongRect;

namespace host_proc {
using Notify = void (*)();
using Query = bool (*)();
using TileWalk = void (*)(int32_t b, int32_t c, int32_t a);
using PictureSize = void (*)(picture* p, int16_t* height, int16_t* width);
using PixelAt = void (*)(picture* p, int16_t plane, uint32_t* out, int16_t h, int16_t v);
using GetRow = void (*)(picture* p, int16_t plane, int16_t v, int16_t h, int16_t count,
                        uint32_t* out);
using SetRow = void (*)(picture* p, int16_t plane, int16_t v, int16_t h, int16_t count,
                        const uint32_t* row);
using AtPoint = void (*)(EnginePoint point);
using CombineRun = void (*)(uint32_t* dst, const uint32_t* src, int16_t amount);
using PlanePixel = uint32_t (*)(picture* p, int16_t plane, int32_t h, int32_t v);
using MaskPixel = uint32_t (*)(picture* p, void* mask, int32_t h, int32_t v);
using PutPlanePixel = void (*)(picture* p, int16_t plane, int16_t h, int16_t v, uint32_t value);
using PicturePixel = uint32_t (*)(picture* p, int16_t h, int16_t v);
using CanvasPixel = uint32_t (*)(canvas* c, int16_t h, int16_t v);
using AreaSample = uint32_t (*)(picture* p, int16_t h, int16_t v, int32_t size16);
using PictureRow = void (*)(picture* p, int16_t v, int16_t h, int16_t count, uint32_t* out);
// A row of a picture with its wet paint and the items above it up to a stop item (null: all).
using RowBelowLayer = void (*)(picture* p, picture* stop, int16_t v, int16_t h, int16_t count, uint32_t* out);
using Origin = int16_t (*)();
using GhostFeedback = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using RectProc = void (*)(const Rect* rect);
using Checkpoint = bool (*)(canvas* c);
using MethodCategory = int16_t (*)(int16_t pen_type);
using PositionSample = uint32_t (*)(picture* p, int32_t h16, int32_t v16);
// The visible colour below a stop layer of the document (null: the whole stack), at an integer
// or a 16.16 point.
using BelowLayerPixel = uint32_t (*)(picture* document, picture* stop, int16_t h, int16_t v);
using BelowLayerSample = uint32_t (*)(picture* document, picture* stop, int32_t h16, int32_t v16);
// The colour a brush of the given size (16.16) picks up at a point of a picture's plane.
using PickupSample = uint32_t (*)(picture* p, int16_t plane, int16_t h, int16_t v, int32_t size16);
// One pixel combined over a destination pixel the way the layer combines.
using LayerPixelCombine = void (*)(picture* layer, uint32_t* destination, uint32_t source);
// The two-by-two block around a 16.16 position and its 15-bit weights; bounds (16.16) or null.
using QuadFetch = void (*)(picture* p, int16_t plane, int32_t h16, int32_t v16, uint32_t* upper,
                           uint32_t* lower, uint16_t* weight_h, uint16_t* weight_v,
                           const LongRect* bounds, int32_t brick_offset16);
using QuadBlend = uint32_t (*)(const uint32_t* upper, const uint32_t* lower, uint16_t weight_h,
                               uint16_t weight_v);
using Progress = void (*)(int32_t done, int32_t total);
using BeginProgress = void (*)(const TQZStringUTF8* label);
using Alert = void (*)(int16_t number);
using GrainRow = void (*)(int16_t row, int16_t column, int16_t count, uint8_t* out);
using TouchTile = void (*)(IPictureDatabase* db, int16_t column, int16_t row, bool save,
                           IPictureDatabase* undo_copy);
using AlertText = void (*)(const char* text);
using ClampColour = void (*)(uint32_t* colour);
using MixerCopyRow = bool (*)(uint32_t* a, uint32_t* b, bool* mirror);   // 100 colours into each
using MixerStoreRow = void (*)(const uint32_t* colours, bool mirror);
using MixerSetGrid = void (*)(const uint32_t* grid);
using MixerSample = uint32_t (*)(float u, float v);
using PrepareMemory = uint8_t (*)(uint64_t bytes);
using ReportDabRect = void (*)(const Rect* rect, int32_t unused, bool force);
using TiltResponse = double (*)(double tilt_fraction);
using PlaneDatabase = IPictureDatabase* (*)(picture* p, int16_t plane);
using SelectionState = IPictureDatabase* (*)(canvas* c, int16_t* draw_mode);
using ChannelMask = IPictureDatabase* (*)(void* channel_entry, int32_t* kind);
// The picture's wet paint, made with its wet plane when it has none; null when memory is short.
using PrepareWetPaint = DirezazIda* (*)(picture* p);
// A picture's tiling mode (0 when it does not tile, else 1 to 3) and its brick offset in pixels.
using PictureTiling = int16_t (*)(picture* p, uint16_t* offset);
// Whether a picture's top bytes are a selection to keep to: a document's only while it has one
// (without one its mask bytes all say "not selected"), any other picture's always.
using PictureSelectionKept = bool (*)(picture* p);
}  // namespace host_proc

// Selection draw modes answered by get_selection_state. The selection mask byte measures how
// unselected a pixel is (0 fully selected, 255 not selected): mode 1 paints outside the
// selection, where the byte is above 0, and mode 2 inside it, where the byte is below 255, each
// in proportion.
inline constexpr int16_t kDrawAnywhere = 0;
inline constexpr int16_t kDrawOutsideSelection = 1;
inline constexpr int16_t kDrawInsideSelection = 2;

struct BrisalGlobalFunctions {
  host_proc::Notify plugin_document_changed_callback;       // 0
  host_proc::TileWalk plugin_for_tiles_callback;            // 1
  host_proc::PictureSize plugin_picture_size_callback;      // 2
  host_proc::PixelAt plugin_get_pixel_callback;             // 3
  host_proc::PixelAt plugin_sample_pixel_callback;          // 4
  host_proc::GetRow plugin_get_row_callback;                // 5
  host_proc::SetRow plugin_set_row_callback;                // 6
  host_proc::AtPoint clone_marker_engine_callback;          // 7
  host_proc::CombineRun fc_max_mask_flat;                   // 8
  host_proc::CombineRun fc_max_mask_norm;                   // 9
  host_proc::CombineRun fc_max_mask_inv;                    // 10
  host_proc::CombineRun fc_opacity_mask_flat;               // 11
  host_proc::CombineRun fc_opacity_mask_norm;               // 12
  host_proc::CombineRun fc_opacity_mask_inv;                // 13
  host_proc::PlanePixel get_plane_pixel;                    // 14
  host_proc::PicturePixel get_picture_pixel;                // 15
  host_proc::AreaSample sample_color_area;                  // 16
  host_proc::AreaSample sample_depth_area;                  // 17
  host_proc::AreaSample sample_composited_area;             // 18
  host_proc::MaskPixel mask_pixel_at;                       // 19
  host_proc::PicturePixel sample_composited_pixel;          // 20
  host_proc::BelowLayerPixel composite_below_layer;         // 21
  host_proc::PickupSample sample_pickup_color;              // 22
  host_proc::LayerPixelCombine combine_layer_pixel;         // 23
  host_proc::PutPlanePixel put_plane_pixel;                 // 24
  host_proc::PositionSample sample_database_bilinear;       // 25
  host_proc::PositionSample sample_picture_bilinear;        // 26
  host_proc::PositionSample sample_composited_bilinear;     // 27
  host_proc::BelowLayerSample sample_below_layer_bilinear;  // 28
  host_proc::PositionSample sample_depth_bicubic;           // 29
  host_proc::PositionSample sample_picture_bicubic;         // 30
  host_proc::RowBelowLayer get_picture_row_with_wet_paint;  // 31
  host_proc::QuadFetch fetch_bilinear_quad;                 // 32
  host_proc::PictureRow get_composited_row;                 // 33
  host_proc::Origin paint_target_origin_h;                  // 34
  host_proc::Origin paint_target_origin_v;                  // 35
  host_proc::Notify restore_tool_cursor;                    // 36
  host_proc::Notify set_pointer_cursor;                     // 37
  host_proc::GhostFeedback ghost_engine_feedback;           // 38
  host_proc::RectProc update_canvas_area;                   // 39
  host_proc::Checkpoint checkpoint_canvas_pixels;           // 40
  host_proc::Checkpoint checkpoint_current_layer;           // 41
  host_proc::Notify end_undo_checkpoint;                    // 42
  host_proc::Notify record_dry_callback;                    // 43
  host_proc::AtPoint add_clone_destination_point;           // 44
  host_proc::Notify reset_layer_pick_cache;                 // 45
  host_proc::Query set_paint_target;                        // 46
  host_proc::Notify build_gradient_ramp;                    // 47
  host_proc::MethodCategory get_method_category;            // 48
  host_proc::QuadBlend interpolate_quad;                    // 49
  host_proc::Progress set_progress;                         // 50
  host_proc::Notify broadcast_brush_change_callback;        // 51
  host_proc::BeginProgress begin_progress;                  // 52
  host_proc::Notify end_progress;                           // 53
  host_proc::Query load_variant_captured_dab;               // 54
  host_proc::Notify setup_layer_combine_for_document;       // 55
  host_proc::Notify begin_stroke_undo_callback;             // 56
  host_proc::Alert error_alert;                             // 57
  host_proc::GrainRow read_paper_grain_row;                 // 58
  host_proc::Query paper_grain_inverted;                    // 59
  host_proc::TouchTile touch_tile_for_undo;                 // 60
  host_proc::AlertText alert_message_text;                  // 61
  host_proc::RectProc redraw_canvas_rect;                   // 62
  host_proc::ClampColour clamp_to_printable_color;          // 63
  host_proc::Query get_straight_line_strokes;               // 64
  host_proc::Notify mixer_pickup_reset;                     // 65
  host_proc::MixerCopyRow mixer_pickup_get_record;          // 66
  host_proc::MixerStoreRow mixer_pickup_set_record;         // 67
  host_proc::MixerSetGrid mixer_pickup_set_grid;            // 68
  host_proc::Query mixer_pickup_grid_ready;                 // 69
  host_proc::MixerSample mixer_pickup_sample;               // 70
  host_proc::PrepareMemory prepare_tile_memory;             // 71
  host_proc::Notify flush_stroke_redraw;                    // 72
  host_proc::ReportDabRect report_dab_rect;                 // 73
  host_proc::TiltResponse tilt_response_callback;           // 74
  host_proc::PlaneDatabase get_plane_database;              // 75: a picture's plane, or null
  host_proc::SelectionState get_selection_state;            // 76: the canvas plane holding the selection
  host_proc::ChannelMask get_channel_mask;                  // 77: a channel entry's packed mask plane
  host_proc::PrepareWetPaint prepare_wet_paint;             // 78: a picture's wet paint and plane
  host_proc::CanvasPixel sample_canvas_shown;               // 79: what the canvas shows at a point
  host_proc::PictureTiling picture_tiling;                  // 80: whether painting wraps round a picture
  host_proc::PictureSelectionKept picture_selection_kept;   // 81: whether a clone keeps to the source's selection
};

inline constexpr int32_t kHostFunctionSlots = 82;
static_assert(sizeof(BrisalGlobalFunctions) == kHostFunctionSlots * sizeof(void*));
static_assert(offsetof(BrisalGlobalFunctions, begin_stroke_undo_callback) == 56 * sizeof(void*));
static_assert(offsetof(BrisalGlobalFunctions, touch_tile_for_undo) == 60 * sizeof(void*));
static_assert(offsetof(BrisalGlobalFunctions, report_dab_rect) == 73 * sizeof(void*));
static_assert(offsetof(BrisalGlobalFunctions, tilt_response_callback) == 74 * sizeof(void*));
