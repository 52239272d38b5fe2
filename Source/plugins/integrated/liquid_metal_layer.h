// The liquid metal dynamic layer: drops of shiny metal laid on the layer with a brush, as
// circles or as rain, melting into one surface that reflects an environment map and refracts
// the image beneath. The plug-in's selectors, its rendering and guides, its editing tools and
// its editor dialog; the model lives in liquid_metal_model.h.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "plugins/integrated/liquid_metal_model.h"
#include "brush_save_pnt.h"
#include "plugin/brush_plugin_suite.h"
#include "tbx_basics.h"
#include "tools/delegates/event_delegate.h"
#include "TbxEventRecord.h"

namespace LiquidMetal {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW TWQ Liquid Metal";
constexpr char kUiKey[] = "Plugins|Liquid_Metal";
constexpr int16_t kResourceId = 15320;      // picture, layer strings, map menu
constexpr int16_t kDialogId = 15321;        // dialog and slider titles
constexpr int16_t kCustomMapList = 15322;
constexpr int16_t kDropToolCursor = 15323;
constexpr int16_t kBrushToolCursor = 15324;
constexpr int16_t kUndoNameItem = 1, kLayerNameItem = 2;
constexpr int16_t kStartFailedItem = 7;
constexpr uint32_t kNewLayerFlags = kFloaterOwnSource | kFloaterLive | kFloaterFixedSize;
constexpr uint32_t kEmptyPixel = 0xFF000000u;
constexpr float kEmptyField = -0.5f;
constexpr float kSmallestRadius = 0.7071067f;

FloaterPluginFrame& frame();
int32_t liquid_metal_plugin_entry(const char* selector, void* message);

// The suites the plug-in acquires, in order, each into the global the rest of it calls through
// (frame().suites and brush_suite).
constexpr size_t kLiquidMetalSuiteCount = 6;
extern const PluginSuiteEntry liquid_metal_suite_table[kLiquidMetalSuiteCount];
extern const AIBrushSuite* brush_suite;

// What the host keeps for the plug-in between calls (note the art material suite before the
// picture suite, unlike the table).
struct LiquidMetalGlobals {
  const BlockSuite* block_suite = nullptr;
  const FloaterSuite* floater_suite = nullptr;
  const ArtMaterialSuite* art_material_suite = nullptr;
  const PictureSuite* picture_suite = nullptr;
  const AIBrushSuite* brush_suite = nullptr;
  const KmwUserSuite* user_suite = nullptr;
};

// Releases the table's acquired suites in order, each global cleared; a refusal stops the walk.
void release_liquid_metal_suites(const BasicSuite* basic_suite);
// Registers the liquid metal layer kind, once the suites and the globals block exist.
int32_t liquid_metal_startup(PluginMessage* message);
// 0, after releasing the suites.
int32_t liquid_metal_shutdown(PluginMessage* message);

int32_t liquid_metal_menu_hit(PluginMessage* message);
int32_t liquid_metal_options(PluginMessage* message);
int32_t liquid_metal_render(PluginMessage* message);
int32_t liquid_metal_update_rect(PluginMessage* message);

// Rendering a window rectangle of the layer from the stored field.
void render_liquid_metal(const ShortRect& window_rect);
// The same for a rectangle of the layer's own pixels.
void render_layer_rect(const ShortRect& layer_rect);
bool rects_disjoint(const ShortRect& a, const ShortRect& b);
void fill_layer_rect(const ShortRect& rect);
void frame_layer_rect(const ShortRect& rect);
void draw_layer_ring(const ShortRect& rect);
void refresh_window_rect(const ShortRect& window_rect);
void refresh_all_balls();
void render_whole_metal_layer();
// The surface's colour for a gradient, from the environment map.
uint32_t sample_environment(float gx, float gy);

// Laying drops: one drop with the current defaults, strokes of the brush tool and rain.
MetaBall* lay_drop(float x, float y, float radius, bool negative, bool selected);
// The brush tool's procedures for the host's stroke tracker: a sample's h and v are 16.16
// document coordinates (made the layer's, in place), its pressure 16.16 with 65536 full.
void metal_stroke_first_point(BrushSavePnt* sample, uint32_t modifiers);
void metal_stroke_next_point(BrushSavePnt* sample);
void rain_drops(uint16_t modifiers);

// The selection and the sliders that follow it.
void deselect_all_balls();
void sync_ball_sliders();
void sync_sliders_to_selection();
int apply_size_to_selection();
int apply_smoothness_to_selection();
int apply_weight_to_selection();
void delete_selected_drops();
void select_tool_click(const TbxEventRecord& event);
void circle_tool_click(const TbxEventRecord& event);

class LiquidMetalEventDelegate final : public IEventDelegate {
 public:
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override { return mouse_down(point); }
  int32_t mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
};

// The editor: 0 (OK), 'STOP' (Cancel) or '!MEM'.
int32_t run_metal_editor(cruiser_plugin* layer, bool new_layer, uint32_t kind);
void draw_options_item(TbxDialogPtr dialog, int16_t item);

}  // namespace LiquidMetal
