#include "engine.h"

#include <algorithm>
#include <array>
#include <emmintrin.h>
#include <cmath>
#include <cstring>

#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "brush_parameters.h"
#include "color_converter.h"
#include "dabworks.h"
#include "pixel_routines.h"
#include "wide_rows.h"

namespace dabworks {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kSide = RIP::kTileSide;
constexpr int32_t kPackedColumns = RIP::kMaskTileRowBytes;   // mask columns per 32-bit tile

}  // namespace

Engine& Engine::instance() {
  static Engine engine;
  return engine;
}

void Engine::bind(const BrisalGlobalContext& context, const BrisalGlobalFunctions& functions) {
  context_ = context;
  functions_ = functions;
  bound_ = true;
  in_stroke_ = false;
  has_direction_ = false;
  turn_pending_ = false;
  well_primed_ = false;
  multi_loaded_ = false;
  drop_commits();
  direction_out_ = nullptr;
  ColorConverter::Initialize();
}

uint32_t& Engine::colour_word(int index) {
  static uint32_t spare[2] = {0, 0xFFFFFF};
  return context_.engine_colour_pair ? context_.engine_colour_pair[index] : spare[index];
}

int16_t Engine::support_of(const BrushVariantRecord& b) {
  if (b.dab_type < 0 || b.dab_type >= brush::kDabTypeCount) return kBuildUnsupportedDabType;
  // Plug-in stroke types belong to the plug-in brushes.
  if (b.stroke_type >= brush::kStrokePluginFirst || b.stroke_type < 0) return kBuildUnsupportedStrokeType;
  // A plug-in method paints once its plug-in has installed a procedure for it.
  if (is_plugin_method(b.pen_type)) return plugin_brush_installed() ? kBuildOk : kBuildUnsupportedMethod;
  const MethodInfo& m = method_info(b.pen_type);
  // Plug-in methods belong to the plug-in brushes. The watercolour methods deposit into a
  // watercolour layer's planes, the digital wet methods (and the wet flag on other brushes) into
  // the picture's wet plane.
  if (m.family == MethodFamily::kNone) return kBuildUnsupportedMethod;
  return kBuildOk;
}

void Engine::take_brush() {
  steady_.ready = false;
  if (!bound_ || !context_.current_brush) {
    refusal_ = kBuildNotInitialised;
    method_ = &method_info(0);
    return;
  }
  std::memcpy(&brush_, context_.current_brush, sizeof brush_);
  sanitise_brush_record(brush_);
  refusal_ = support_of(brush_);
  method_ = refusal_ == kBuildOk && is_plugin_method(brush_.pen_type) ? &plugin_method_info()
                                                                      : &method_info(refusal_ == kBuildOk ? brush_.pen_type : 0);
  water_colour_ = refusal_ == kBuildOk && (brush::is_water_colour_dab(brush_.dab_type) || method_->family == MethodFamily::kWet);
  liquid_ink_ = refusal_ == kBuildOk && brush::is_liquid_ink_dab(brush_.dab_type);
  digital_wet_ = refusal_ == kBuildOk && !water_colour_ && !liquid_ink_ &&
                 (method_->family == MethodFamily::kDigitalWet || brush_.wet != 0);
  clone_colour_ = method_->clone;
  const int32_t entry = dab_model_entry(brush_.dab_type);
  model_ = entry >= 0 ? dab_model_table()[entry] : nullptr;
  if (model_) model_->ensure_built(brush_);
}

BuiltDab* Engine::look_up_dab() const {
  if (!context_.built_dab_handle) return nullptr;
  auto* dab = static_cast<BuiltDab*>(*context_.built_dab_handle);
  // The host swaps handles in and out around substitutions; only a dab this engine made and
  // has not freed is used.
  // The dab found last stays until it is freed: a stroke asks for it at every dab.
  if (dab && dab == known_live_) return dab;
  if (!live_dabs_.count(dab)) return nullptr;
  known_live_ = dab;
  return dab;
}

void Engine::forget_dab(BuiltDab* dab) {
  live_dabs_.erase(dab);
  if (known_live_ == dab) known_live_ = nullptr;
  delete dab;
}

int16_t Engine::build(uint8_t** captured) {
  take_brush();
  if (refusal_ != kBuildOk) return refusal_;
  const uint8_t* bytes = nullptr;
  int32_t cw = 0, ch = 0;
  if (brush_.dab_type == brush::kDabCaptured) {
    if (!captured || !*captured || !context_.captured_dab_width || !context_.captured_dab_height)
      return kBuildNoCapturedDab;
    bytes = *captured;
    cw = *context_.captured_dab_width;
    ch = *context_.captured_dab_height;
    if (cw <= 0 || ch <= 0) return kBuildNoCapturedDab;
  }
  // A dab model is rebuilt from the record; its built dab is the round dab of its size, which
  // gives the previews and the extent.
  if (model_) {
    model_->rebuild();
    model_->ensure_built(brush_);
    DabModelHolder& holder = dab_model_holder();
    holder.current = model_;
  }
  BrushVariantRecord shape = brush_;
  if (model_) shape.dab_type = brush::kDabCircular;
  BuiltDab* dab = BuiltDab::build(shape, bytes, cw, ch);
  if (!dab) return kBuildNoMemory;
  if (!context_.built_dab_handle) {
    delete dab;
    return kBuildNotInitialised;
  }
  if (BuiltDab* old = current_dab()) forget_dab(old);
  *context_.built_dab_handle = dab;
  live_dabs_.insert(dab);
  const Rect extent = dab->extent(dab->radius());
  auto put = [](int16_t* slot, int32_t value) {
    if (slot) *slot = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  };
  put(context_.built_value1, extent.right - extent.left);
  put(context_.built_value2, extent.bottom - extent.top);
  put(context_.built_value3, -extent.left);
  put(context_.built_value4, -extent.top);
  put(context_.built_value5, static_cast<int32_t>(std::lround(dab->radius())));
  put(context_.built_value6, static_cast<int32_t>(std::lround(dab->angle() * 180.0 / kPi)));
  if (context_.built_dab_rect) *context_.built_dab_rect = extent;
  if (context_.last_built_variant)
    std::memcpy(context_.last_built_variant, context_.current_brush, sizeof(BrushVariantRecord));
  allocate_buffers();
  return kBuildOk;
}

void Engine::dispose() {
  if (BuiltDab* dab = current_dab()) {
    forget_dab(dab);
    *context_.built_dab_handle = nullptr;
  }
  buffers_ = false;
}

void Engine::allocate_buffers() {
  BuiltDab* dab = current_dab();
  buffers_ = dab != nullptr;
  if (!dab) return;
  const Rect e = dab->extent(dab->radius());
  const size_t n = static_cast<size_t>(e.right - e.left) * (e.bottom - e.top);
  const size_t capped = std::min<size_t>(n, static_cast<size_t>(kSide) * kSide);
  footprint_.coverage.reserve(n);
  weight_scratch_.reserve(capped);
  row_scratch_.reserve(kSide);
}

bool Engine::buffers_ready() const {
  // The image hose paints with the nozzle that comes with each stroke, the dab models with
  // themselves.
  if ((brush_.stroke_type == brush::kStrokeImageHose || model_) && refusal_ == kBuildOk) return true;
  return buffers_ && current_dab() != nullptr;
}

bool Engine::can_paint() const { return can_paint(model_ || brush_.stroke_type == brush::kStrokeImageHose ? nullptr : current_dab()); }

void Engine::open_undo_once() {
  if (undo_opened_) return;
  undo_opened_ = true;
  if (functions_.begin_stroke_undo_callback) functions_.begin_stroke_undo_callback();
}

bool Engine::saved_this_stroke(const IPictureDatabase* db, int32_t column, int32_t row) const {
  return stroke_to_ready_ && db == stroke_to_.db && !touched_tiles_.empty() &&
         touched_tiles_[static_cast<size_t>(row) * stroke_to_.db->GetXTiles() + static_cast<size_t>(column)] != 0;
}

void Engine::touch(IPictureDatabase* db, int16_t column, int16_t row, bool dedupe) {
  // The stroke's own destination keeps a flag a tile; any other database a set.
  const bool own = stroke_to_ready_ && db == stroke_to_.db && !touched_tiles_.empty();
  const size_t index = own ? static_cast<size_t>(row) * db->GetXTiles() + static_cast<size_t>(column) : 0;
  if (own) {
    if (dedupe && touched_tiles_[index]) return;
    touched_tiles_[index] = 1;
  } else {
    const auto key = std::make_tuple(db, column, row);
    if (dedupe && touched_.count(key)) return;
    touched_.insert(key);
  }
  const bool save = context_.stroke_undo_open && *context_.stroke_undo_open != 0;
  // The save takes the tile to hand back itself, and its hand-back would let go of a hold this
  // engine's dabs still have to make good: theirs is handed back first. (Only this tile's: the
  // dab under way may have taken others that earlier dabs of the step hold, and paints them
  // after this.)
  hand_back_tile_at(db, column, row);
  if (functions_.touch_tile_for_undo) functions_.touch_tile_for_undo(db, column, row, save, nullptr);
}

void Engine::refigure_clone_mapping() {
  if (!bound_) return;
  BrushVariantRecord b{};
  if (context_.current_brush) {
    std::memcpy(&b, context_.current_brush, sizeof b);
    sanitise_brush_record(b);
  }
  const int32_t type = b.clone_type;
  int32_t pairs = context_.clone_point_count ? *context_.clone_point_count : 0;
  pairs = std::clamp(pairs, 0, 4);
  mapping_.fit(type, context_.clone_dest_points, context_.clone_source_points, pairs);
  if (type == 0 || mapping_.kind() == 0) {
    if (context_.clone_offset_h) *context_.clone_offset_h = 0;
    if (context_.clone_offset_v) *context_.clone_offset_v = 0;
    if (context_.clone_second_offset_h) *context_.clone_second_offset_h = 0;
    if (context_.clone_second_offset_v) *context_.clone_second_offset_v = 0;
    return;
  }
  const ClonePoint o = mapping_.offset();
  if (context_.clone_offset_h) *context_.clone_offset_h = static_cast<int16_t>(std::lround(o.x));
  if (context_.clone_offset_v) *context_.clone_offset_v = static_cast<int16_t>(std::lround(o.y));
  ClonePoint second = o;
  if (pairs >= 2 && context_.clone_dest_points) {
    const ClonePoint d1 = context_.clone_dest_points[1];
    const ClonePoint s1 = mapping_.map(d1);
    second = {s1.x - d1.x, s1.y - d1.y};
  }
  if (context_.clone_second_offset_h) *context_.clone_second_offset_h = static_cast<int16_t>(std::lround(second.x));
  if (context_.clone_second_offset_v) *context_.clone_second_offset_v = static_cast<int16_t>(std::lround(second.y));
}

ClonePoint Engine::clone_source_point(ClonePoint destination) const {
  return (brush_.clone_flags & brush::kClone4PtTiling) != 0 ? mapping_.map_tiled(destination) : mapping_.map(destination);
}

void Engine::refresh_clone_source() {
  clone_db_ = nullptr;
  clone_picture_ = nullptr;
  clone_width_ = clone_height_ = 0;
  picture* source = context_.clone_source ? *context_.clone_source : nullptr;
  if (!source || !functions_.get_plane_database) return;
  IPictureDatabase* db = functions_.get_plane_database(source, 0);
  if (!db || !db->IsValid()) return;
  int16_t height = 0, width = 0;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(source, &height, &width);
  if (height <= 0 || width <= 0) return;
  clone_db_ = db;
  clone_picture_ = source;
  clone_width_ = width;
  clone_height_ = height;
}

uint32_t Engine::clone_colour_at(double doc_h, double doc_v, bool through_mapping) {
  if (!clone_db_) return paint_colour_;
  const int64_t width = clone_width_, height = clone_height_;
  const ClonePoint s = through_mapping ? clone_source_point(ClonePoint{doc_h, doc_v}) : ClonePoint{doc_h, doc_v};
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return paint_colour_;
  int64_t sx = static_cast<int64_t>(std::floor(std::clamp(s.x, -1e9, 1e9) + 0.5));
  int64_t sy = static_cast<int64_t>(std::floor(std::clamp(s.y, -1e9, 1e9) + 0.5));
  if ((brush_.clone_flags & brush::kClone4PtTiling) != 0) {
    sx = ((sx % width) + width) % width;
    sy = ((sy % height) + height) % height;
  } else if (functions_.get_picture_pixel && clone_picture_) {
    // The host's picture reader repeats a pattern by its own tiling (the current pattern is the
    // clone source a pattern fill reads) and holds any other picture at its edges.
    const auto to16 = [](int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767)); };
    return functions_.get_picture_pixel(clone_picture_, to16(sx), to16(sy)) & 0x00FFFFFFu;
  } else {
    sx = std::clamp<int64_t>(sx, 0, width - 1);
    sy = std::clamp<int64_t>(sy, 0, height - 1);
  }
  return clone_db_->GetPixel(static_cast<int16_t>(sy), static_cast<int16_t>(sx)) & 0x00FFFFFFu;
}

ColourSources Engine::colour_sources(bool build_ramp) const {
  ColourSources out;
  // The colour variability and the two gradient sources take their colours from the ramp.
  const bool uses_ramp = brush_.color_variability_type == 2 || brush_.brush_source == 1 || brush_.brush_source == 2;
  if (build_ramp && uses_ramp && functions_.build_gradient_ramp) functions_.build_gradient_ramp();
  out.ramp = context_.gradient_ramp ? *context_.gradient_ramp : nullptr;
  // The slot is the host's handle variable, read anew each time: a colour set opened or made
  // since comes in another block.
  char** handle = context_.colour_set_entries ? *context_.colour_set_entries : nullptr;
  out.set_entries = handle && *handle ? reinterpret_cast<const uint8_t*>(*handle) : nullptr;
  out.set_count = context_.colour_set_count ? *context_.colour_set_count : 0;
  return out;
}

bool Engine::colour_varies() const {
  BrushVariantRecord b{};
  if (!context_.current_brush) return false;
  std::memcpy(&b, context_.current_brush, sizeof b);
  sanitise_brush_record(b);
  // Asked from outside a stroke (the swatch's preview, the effects that paint with the brush's
  // colour): the gradient's colours are made ready as a stroke's start makes them.
  return dabworks::colour_varies(b, colour_sources(true));
}

bool Engine::vary_colour(uint32_t* colour) {
  if (!colour || !context_.current_brush) return false;
  BrushVariantRecord b{};
  std::memcpy(&b, context_.current_brush, sizeof b);
  sanitise_brush_record(b);
  colour_sources(true);
  return vary_colour(colour, b);
}

bool Engine::vary_colour(uint32_t* colour, const BrushVariantRecord& b) {
  if (!dabworks::colour_may_vary(b)) return false;
  uint32_t out = *colour;
  if (!dabworks::vary_colour(&out, b, colour_sources(false), stroke_random_)) return false;
  uint32_t printable = out & 0x00FFFFFFu;
  if (functions_.clamp_to_printable_color) functions_.clamp_to_printable_color(&printable);
  const bool changed = printable != (*colour & 0x00FFFFFFu);
  *colour = (*colour & 0xFF000000u) | (printable & 0x00FFFFFFu);
  return changed;
}

void Engine::update_transform() {
  take_brush();
  BuiltDab* dab = current_dab();
  if (!dab) return;
  dab->set_transform(brush_.radius, brush_.base_angle, brush_.thinness);
  auto put = [](int16_t* slot, int32_t value) {
    if (slot) *slot = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  };
  put(context_.built_value5, static_cast<int32_t>(std::lround(dab->radius())));
  put(context_.built_value6, static_cast<int32_t>(std::lround(dab->angle() * 180.0 / kPi)));
}

}  // namespace dabworks
