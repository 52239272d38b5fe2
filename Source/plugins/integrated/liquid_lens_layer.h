// The liquid lens dynamic layer: its pixels show the image beneath it pushed around by a field
// of per-pixel displacements that the user paints on the canvas while the lens's editor is open.
// The layer's source picture holds the field (horizontal displacements in plane 0, vertical ones
// in the work plane, single-precision floats in pixels); the layer's own pixels are rendered from
// it. The settings of the editor's tools are shared by every lens and stored with each one.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "plugins/integrated/integrated_frame.h"
#include "plugins/liquid_lens_state.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"
#include "tools/delegates/event_delegate.h"

class canvas;
class picture;
struct TbxWindowRecord;

namespace LiquidLens {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW TWQ Liquid Lens";
constexpr char kUiKey[] = "Plugins|Liquid_Lens";
constexpr int16_t kResourceId = 15200;
constexpr int16_t kUndoNameItem = 1;  // string list 15200: the step that changes a lens
constexpr int16_t kLayerNameItem = 2;
constexpr int16_t kDialogId = 15201;
constexpr int16_t kLabelList = 15201;
constexpr int16_t kCircleCursor = 15203;
constexpr int16_t kBrushCursor = 15204;
// A source picture for the field, an active rectangle (the plug-in held while the layer lives)
// and refused by the host's own resize commands.
constexpr uint32_t kLayerFlags = kFloaterOwnSource | kFloaterLive | kFloaterFixedSize;
constexpr int32_t kHorizontalPlane = kPictureSuiteColour;
constexpr int32_t kVerticalPlane = kPictureSuiteWet;
constexpr uint32_t kEmptyPixel = 0xFF000000;
constexpr int kMostDabsPerSegment = 101;
constexpr float kSmallestStrokeRadius = 1.41421354f;

// The kernels a dab applies to the field inside its footprint.
enum DabKind : uint8_t { kPushDab = 1, kRelaxDab = 2, kTwirlDab = 3, kTwirlBackDab = 4, kBulgeDab = 5, kPinchDab = 6 };

// The dab kind of each tool; tool 1 (the circle) pushes once.
constexpr uint8_t kToolDabKinds[7] = {kPushDab, kRelaxDab, kPushDab, kTwirlDab, kTwirlBackDab, kBulgeDab, kPinchDab};

// One change of the field: set by the caller down to kind, the rest by prepare_lens_dab.
struct LensDab {
  float cx = 0.0f, cy = 0.0f;  // centre, layer pixels
  float vx = 0.0f, vy = 0.0f;  // push vector
  float radius = 0.0f;
  float smoothness = 0.0f;
  uint8_t option = 0;  // 1 reverses the kernel
  uint8_t kind = kPushDab;
  float left_f = 0.0f, top_f = 0.0f, right_f = 0.0f, bottom_f = 0.0f;
  float inner = 0.0f, outer = 0.0f;
  float inner_sq = 0.0f, outer_sq = 0.0f;
  float falloff = 0.0f;
  ShortRect window_rect;  // the outer rectangle in window coordinates, for the redraw
};

// Where a stroke is: its modifiers, its spacing as a fraction of the radius, the distance still
// to go before the next dab, and its start and last points in 16.16 layer coordinates.
struct LensStroke {
  uint32_t modifiers = 0;
  float spacing = 0.0f;
  float to_next_dab = 0.0f;
  int32_t start_x = 0, start_y = 0;
  int32_t last_x = 0, last_y = 0;
};

// What the editor and a render work on; filled when either starts.
struct LensState {
  cruiser_plugin* floater = nullptr;
  picture* floater_picture = nullptr;
  picture* source = nullptr;
  canvas* document = nullptr;
  TbxWindowRecord* document_port = nullptr;
  int16_t rows = 0, columns = 0;
  ShortRect bounds;  // (0, 0, rows, columns)
  int16_t top = 0, left = 0;  // the floater's position in the document
  uint32_t* dx_row = nullptr;  // the field's floats, bit for bit
  uint32_t* dy_row = nullptr;
  uint32_t* out_row = nullptr;
  uint32_t* scratch = nullptr;  // a dab rectangle's dx values, then its dy values
  int32_t scratch_bytes = 0;
  uint8_t busy = 0;
  LensStroke stroke;
  TbxDialogPtr dialog = nullptr;
};
LensState& lens_state();
FloaterPluginFrame& frame();

// The working values from a lens's stored record (kept big-endian), with the working copies of
// smoothness and size; 0.
int32_t load_lens_params(TbxHandle handle);
// A new record of the working values, null when it cannot be had.
TbxHandle save_lens_params();
// Sets smoothness or size and its working copy, which a value of zero leaves as it was.
void set_lens_smoothness(int32_t value);
void set_lens_size(int32_t value);

int32_t liquid_lens_menu_hit(PluginMessage* message);
int32_t liquid_lens_options(PluginMessage* message);
int32_t liquid_lens_render(PluginMessage* message);
int32_t liquid_lens_update_rect(PluginMessage* message);

// Fills the state's pictures, sizes and position for the floater; false for a floater whose
// pictures cannot be had.
bool fill_lens_state(cruiser_plugin* floater);
// The three row buffers; 0 or the allocator's code (those made are kept for free_lens_buffers).
int32_t allocate_lens_rows();
void free_lens_buffers();

// Rendering: a rectangle in layer coordinates, and one in window coordinates that is redrawn.
void render_lens_rect(ShortRect rect);
void render_and_invalidate_lens(ShortRect rect);
void lens_point_to_window(ShortPoint in, ShortPoint* out);
// The whole layer as the window rectangle render_and_invalidate_lens takes.
ShortRect lens_window_bounds();
// No displacement anywhere and every pixel empty.
void clear_lens_field();

void prepare_lens_dab(LensDab& dab);
void apply_lens_dab(const LensDab& dab);
// The stored field's bilinear value at a layer position, both planes.
void sample_lens_field(float sx, float sy, float* dx, float* dy);
// prepare, apply, then render the dab's rectangle.
void lay_lens_dab(LensDab& dab);

// Receives the presses on the canvas while the editor is open.
class LiquidLensEventDelegate : public IEventDelegate {
 public:
  ~LiquidLensEventDelegate() override;
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override { return HandleMouseDown(&point); }
  int32_t HandleMouseDown(Vantyr::Brisal::Tools::DocMousePoint* point);
};

void lens_stroke_first_point(BrushSavePnt* p, uint32_t modifiers);
void lens_stroke_next_point(BrushSavePnt* p);
void track_circle_tool(const TbxEventRecord* event);
// Drops of the push kernel at random places until the mouse is pressed.
void rain_lens();
// The circle tool's dab once its drag is known: from (x0, y0) by (dx, dy), layer pixels.
void circle_tool_dab(float x0, float y0, float dx, float dy, uint32_t modifiers);

// The modal editor: 0 accepted, 'STOP' cancelled, 'CANT' without its dialog, or an allocation
// error.
int32_t run_lens_editor(cruiser_plugin* floater, bool is_new);
void lens_scratch_presize();
void draw_lens_dialog_item(TbxDialogPtr dialog, int16_t item);

}  // namespace LiquidLens
