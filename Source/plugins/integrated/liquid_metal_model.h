// The liquid metal dynamic layer's model: soft round drops (metaballs) whose contributions add
// up in a float height field kept in the layer's second picture, the small-block pool the drops
// live in, the options stored with the layer, the record they are stored in, the environment
// maps the metal reflects, and the one working state every operation of the plug-in shares.
#pragma once

#include <cstdint>

#include "plugins/integrated/liquid_metal_params.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_menu.h"

class canvas;
class cruiser_plugin;
class picture;
struct LegacySlider;
struct TbxWindowRecord;

namespace LiquidMetal {

// One drop. Coordinates are the layer's own pixel grid (column x, row y) unless "window" is said.
struct MetaBall {
  MetaBall* next;
  MetaBall* prev;
  float centre_x, centre_y;
  uint32_t reserved;  // carried with the drop and stored, never interpreted
  float radius;
  float falloff;  // relative width of the soft edge
  float weight;   // what the drop adds inside its core
  uint8_t negative;
  uint8_t selected;
  // Derived by compute_drop_geometry; every reader relies on them being current.
  float min_x, min_y, max_x, max_y;
  float inner_radius, outer_radius;
  float inner_radius_sq, outer_radius_sq;
  float inv_band;
  ShortRect nominal_window_rect;
  ShortRect nominal_rect;
  ShortRect outer_window_rect;  // the drop's damage rectangle
  ShortRect handle_window_rect;
  ShortRect handle_rect;
  ShortPoint centre_window;
};
using MetalDrop = MetaBall;

// The pool's cells: 116 bytes where pointers are 32-bit, the record itself where they are wider.
constexpr int16_t kDropCellBytes = sizeof(MetaBall) > 116 ? static_cast<int16_t>(sizeof(MetaBall)) : 116;
constexpr int16_t kEditorPoolCells = 1000;
constexpr int16_t kRenderPoolCells = 200;

struct DropPool;
struct DropPoolChunk {
  DropPoolChunk* next;
  DropPoolChunk* prev;
  DropPool* pool;
  void* block;
  uint8_t* bitmap;
  uint8_t* cells;
};
struct DropPool {
  DropPoolChunk* first_chunk;
  DropPoolChunk* current_chunk;
  int16_t next_index;
  int16_t cells_per_chunk;
  int16_t stride;
  DropPoolChunk embedded;
};

DropPool* drop_pool_create(int16_t cell_size, int16_t cells_per_chunk);
void* drop_pool_alloc(DropPool* pool);
// 0 freed; 1 the cell belongs to another pool; 2 its index is outside the chunk; 3 it was free.
int32_t drop_pool_free(DropPool* pool, void* cell);
void drop_pool_dispose(DropPool* pool);

// The options stored with a layer; the 16.16 values are the dialog sliders' own.
struct LiquidMetalOptions {
  uint8_t show_guides = 0;
  int8_t tool_mode = 3;  // 1 circle tool, 2 select tool, 3 brush tool
  uint8_t signed_root = 1;
  int16_t env_index = 1;
  int32_t surface_scale = 0x10000;
  int32_t falloff_default = 39322;
  int32_t size_default = 0;
  int32_t weight_default = 0x10000;
  int32_t spacing = 52953;
  int32_t refraction = 0;
  int16_t dialog_h = 100, dialog_v = 100;
};
using MetalParams = LiquidMetalOptions;

enum : int8_t { kCircleTool = 1, kSelectTool = 2, kBrushTool = 3 };

// The values new drops take while no drop is selected, and per slider the largest value among
// the selected drops with whether one was found, which the sliders scale the selection by.
struct SelectionScale {
  float default_value;
  float maximum = 0;
  bool any_selected = false;
};

// Where a stroke of the brush tool has got to.
struct StrokeState {
  uint16_t modifiers = 0;
  float spacing_factor = 0;
  float distance_to_next = 0;
  int32_t last_x = 0, last_y = 0;  // 16.16 layer coordinates
  float last_pressure = 0;
};

struct LiquidMetalState {
  cruiser_plugin* floater = nullptr;
  canvas* canvas_ = nullptr;
  picture* layer_picture = nullptr;
  picture* field_picture = nullptr;
  TbxWindowRecord* window_port = nullptr;
  int16_t resource_file = 0;
  int16_t height = 0, width = 0;
  ShortRect bounds{};
  ShortRect clip{};
  ShortRect update_rect{};
  MetaBall ball_list{};  // the head of the circular list
  DropPool* node_pool = nullptr;
  // The environment map (rows, cols, pixels in native order) with the scratch rows at its end.
  TbxHandle env_handle = nullptr;
  int16_t env_loaded = 0;
  uint8_t env_fallback = 0;
  int16_t env_count = 0;
  int16_t custom_env_item = 1;
  TbxMenuHandle env_menu = nullptr;
  float* field_row_a = nullptr;
  float* field_row_b = nullptr;
  uint32_t* pixel_row = nullptr;
  uint32_t guide_colour = 0;
  LiquidMetalOptions options;
  SelectionScale size{10.0f}, falloff{1.0f}, weight{0.83f};
  StrokeState stroke;
  LegacySlider* sliders[6] = {};
  bool busy = false;
};
using LiquidMetalRenderState = LiquidMetalState;

LiquidMetalState& metal_state();

// Empties the list (the drops' cells stay in the pool until it goes).
void init_ball_list();
bool list_is_empty();
void append_ball(MetaBall* ball);
void insert_ball_before(MetaBall* ball, MetaBall* before);
void unlink_ball(MetaBall* ball);
void free_all_balls();
void free_all_drops();

// Layer point to the document window and back, through the current view (the identity when
// there is none, so that a layer rendered without a window still gets its pixels).
void layer_point_to_window(const ShortPoint& point, ShortPoint* out);
ShortPoint window_point_to_layer(const ShortPoint& window);
ShortRect layer_rect_to_window(const ShortRect& r);
ShortRect window_rect_to_layer(const ShortRect& r);

void compute_drop_geometry(MetaBall* ball);
// Adds the drop's contribution to the stored field, subtracting it when sign is negative.
void stamp_drop(const MetaBall* ball, bool inverted = false);
void add_ball_field(const MetaBall* ball);
void remove_ball_field(const MetaBall* ball);
// The contribution of one drop at a sample, sign included.
float ball_contribution(const MetaBall* ball, float x, float y);
void sum_balls_into_run(int16_t y, int16_t x0, int16_t n, float* samples);
MetaBall* find_ball_at(const ShortPoint& window_point);

// The parameter block stored as the layer's data (liquid_metal_params.h): the reader rebuilds the
// options and appends the drops to the list, 0 or '!MEM' when the pool runs out; the writer gives
// a new block of the current options and drops, or null.
int32_t read_liquid_metal_params(TbxHandle block);
TbxHandle write_liquid_metal_params();

// Environment maps: resources 'ENVM' 1, 2, ... and the custom map after them.
constexpr uint32_t kEnvMapType = 0x454E564D;  // 'ENVM'
int16_t count_map_resources(bool build_menu);
void build_environment_menu();
void check_environment_menu();
int32_t load_environment_map(int16_t index);
void forget_environment_map();
// Gives the map block back; the layer never holds it.
void release_environment_map();
// The map's pixel at (row, column), clamped to the map.
uint32_t env_pixel(int16_t row, int16_t column);

// Sets the state up for one layer, as the render and the editor both need it.
bool set_up_for_layer(cruiser_plugin* layer);

}  // namespace LiquidMetal
