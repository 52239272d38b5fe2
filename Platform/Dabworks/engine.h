// The engine behind the exported calls: what the host handed over, the sanitised brush, the
// built dab, and the state of the stroke being painted.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "brush_save_pnt.h"
#include "brush_variant_record.h"
#include "built_dab.h"
#include "dabs/nozzle_cell.h"
#include "structured_clone_params.h"
#include "clone_mapping.h"
#include "dab_random.h"
#include "global_context.h"
#include "global_functions.h"
#include "colour/colour_variability.h"
#include "dab_models.h"
#include "dabworks.h"
#include "run_forms.h"
#include "models/model_context.h"
#include "target/patch.h"
#include "grain/paper_grain.h"
#include "methods/cover_rows.h"
#include "methods/method_table.h"
#include "well/paint_well.h"
#include "plugin/brush_plugin_engine.h"

class IPictureDatabase;
class ITile;

namespace dabworks {

// The pen state at one point of the path; pen values in [0, 1]. A sample without pen data (the
// tools send a mouse's samples with time -1 and every pen value 0) takes the brush's mouse values.
struct PenState {
  double x = 0, y = 0;
  double pressure = 1, tilt = 0, bearing = 0, wheel = 0, rotation = 0;
  int32_t time = 0;
  bool mouse = false;
};

// The expression inputs of one dab outside a stroke (dab_of_paint); negative = not given.
struct DabInputs {
  double size = -1, angle = -1, opacity = -1, jitter_h = -1, jitter_v = -1;
  bool absolute_angle = false;
  double absolute = 0;
};

// Everything one dab is laid with, after the expressions.
struct DabParams {
  PenState pen;                 // the pen at the dab's place on the path
  double x = 0, y = 0;          // the dab's centre (target pixels), jitter included
  double radius = 1;
  double angle = 0;
  double opacity = 1;           // 0 ... 1
  double squeeze_x = 1, squeeze_y = 1;   // hard media: the dab's axes, squeezed by the tilt
  double grain = 1;             // the grain level, 0 ... 1
  double resat = 1, bleed = 0;  // the well's, after their expressions
  double flow = 1, feature = 1, volume = 1, depth = 1;   // expression shares of the models
  int32_t ranks[3] = {0, 0, 0}; // image-hose cell indices
  double direction = 0;         // the stroke's direction at the dab
  double cross_angle = 0;       // the direction across which a two-dimensional well's strips lie
  double cross_half = 1;        // half the width of the dab across that direction
  double motion_x = 0, motion_y = 0;   // the centre's move since the previous dab
  double travelled = 0;         // the path's length up to the dab
  double colour_position = 1;   // the colour expression's value
  uint32_t colour = 0;          // 0x00RRGGBB, before the well
};

// Where a stroke's pixels go.
struct Destination {
  IPictureDatabase* db = nullptr;
  bool mask = false;            // the selection mask or a channel instead of pixels
  bool packed = false;          // a channel of packed mask bytes
  int32_t off_h = 0, off_v = 0; // target pixel -> database position
  bool on_layer = false;
  bool preserve = false;        // keep a layer's transparency
  IPictureDatabase* selection = nullptr;   // the canvas plane whose top byte limits painting
  int16_t draw_mode = kDrawAnywhere;
  int32_t columns = 0, rows = 0;           // of the database, in pixels (or mask bytes)
};

struct PluginBrushOps;

// A value last brought to its grid, kept with the value it came from.
struct GridMemo {
  uint64_t from = 0;   // the bits of the value as it came
  double to = 0.0;     // that value on its grid
};

class Engine : private ModelServices {
 public:
  static Engine& instance();
  // Every engine's dabs through the given form of their chain (the plain one where the processor
  // lacks it; for the tests, which hold every form to the others); returns the form before.
  static RunForm use_dab_chain(RunForm form);

  void bind(const BrisalGlobalContext& context, const BrisalGlobalFunctions& functions);
  bool bound() const { return bound_; }
  const BrisalGlobalContext& context() const { return context_; }
  const BrisalGlobalFunctions& functions() const { return functions_; }

  // Brush.
  void take_brush();                         // sanitise the current record, choose the method
  int16_t build(uint8_t** captured);
  void dispose();
  // (The dab found last is answered inline: a stroke asks for it at every dab.)
  BuiltDab* current_dab() const {
    if (context_.built_dab_handle && known_live_ && *context_.built_dab_handle == known_live_) return known_live_;
    return look_up_dab();
  }
  bool buffers_ready() const;
  void allocate_buffers();
  // The refusal build_brush would give for a sanitised record (0 when supported).
  static int16_t support_of(const BrushVariantRecord& brush);

  // The transform of the built dab (size, angle and squeeze) from the current record.
  void update_transform();
  // Committed grain and opacity for the next stroke (16.16).
  void commit_grain(int32_t grain) { committed_grain_ = grain; }
  void commit_opacity(int32_t opacity) { committed_opacity_ = opacity; }
  void drop_commits() { committed_grain_ = committed_opacity_ = -1; }
  // What the next stroke will take in place of the record's own value; -1 for none.
  int32_t committed_grain() const { return committed_grain_; }
  int32_t committed_opacity() const { return committed_opacity_; }

  // Stroke.
  uint32_t prime_well(BrushSavePnt* points, uint32_t colour, bool clone_sample);
  bool picks_up_canvas() const;              // use_pixel_well
  bool picks_up_depth() const;               // use_pixel_well_depth
  void load_pixel_well(EnginePoint at);
  void load_pixel_well_depth(EnginePoint at);
  bool loads_several_colours();              // use_multi_color_loading
  void set_up_multi_colour_loading(EnginePoint document_point);
  void colours_changed();                    // brush_color_change
  void first_point(const PenState& p, uint32_t replay_colour, bool replaying, int32_t* direction_out,
                   bool option, const StructuredCloneParams& nozzle);
  void next_point(const PenState& p, int32_t* direction_out, const StructuredCloneParams& nozzle);
  void draw_end();
  Rect single_dab(const PenState& p, const DabInputs& inputs);
  // Every tile the dabs of this step painted and still hold handed back, with all they wrote,
  // so that their zoomed-out copies are good again: at the end of each step, and ahead of
  // whatever may read a copy in between (the host's redraw, undo's save of a tile).
  void hand_back_tiles();
  // (Inline: the host is told the direction after every dab. A dab's direction is settled by the
  // thread that lays it, before anything can ask for it from another.)
  int32_t direction16() const {
    if (turn_pending_) settle_turn();
    return has_direction_ ? direction16_ : kNoStrokeDirection;
  }

  // Clone.
  void refigure_clone_mapping();
  // The source point a destination point clones from: through the quad tiling when the brush
  // tiles four points.
  ClonePoint clone_source_point(ClonePoint destination) const;
  ClonePoint map_clone(ClonePoint destination) const { return mapping_.map(destination); }
  // Whether the brush places its picture by the clone reference points: the cloning brushes, and
  // the dab types whose brush source is the pattern (the clone source).
  bool follows_clone_points() const {
    return clone_colour_ || brush_.clone_sample ||
           ((brush_.dab_type == 12 || brush_.dab_type == 13) && brush_.brush_source >= 3 && brush_.brush_source <= 5);
  }
  // The clone source's colour at a document point through the mapping (the source as last
  // refreshed), nearest pixel.
  uint32_t clone_colour_at(double doc_h, double doc_v, bool through_mapping = true);
  void refresh_clone_source();

  // Randomness: the dab random generator is the dab-model holder's.
  void reseed(uint32_t seed) { dab_model_holder().random.reseed(seed); }
  uint32_t seed() const { return dab_model_holder().random.seed; }
  void reseed_colour_variation(uint32_t seed) {
    if (!in_stroke_) stroke_random_.reseed(seed);
  }
  uint32_t colour_variation_state() const { return stroke_random_.state(); }

  // Dab models.
  DabModel* model() const { return model_; }
  // The grain form the current brush answers with (none for dab types that ignore the paper).
  GrainForm grain_form() const;
  // Draws one dab of the current model into a footprint around (x, y), as a preview.
  bool preview_model_dab(double x, double y, double radius, const Rect& clip, Footprint& out);

  // Colours.
  uint32_t& colour_word(int index);
  const BrushVariantRecord& brush() const { return brush_; }
  const MethodInfo& method() const { return *method_; }
  ColourSources colour_sources(bool build_ramp) const;
  bool colour_varies() const;
  bool vary_colour(uint32_t* colour);
  bool vary_colour(uint32_t* colour, const BrushVariantRecord& brush);
  const PaintWell& well() const { return well_; }

 private:
  Engine() = default;

  // What the dab models ask of the engine (ModelServices).
  uint32_t canvas_at(int32_t x, int32_t y) override;
  DabRandom& random() override { return stroke_random_; }
  const uint32_t* gradient_ramp() override;
  bool pattern_at(int32_t x, int32_t y, uint32_t* value) override;
  int32_t origin_h() override { return origin_h_of(); }
  int32_t origin_v() override { return origin_v_of(); }
  bool dirty_row(uint32_t* row, bool* mirror) override;
  bool dirty_grid_sample(double u, double v, uint32_t* value) override;
  void store_dirty_row(const uint32_t* row, bool mirror) override;
  void ghost_feedback(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) override;
  void stamp_model(DabParams& dab, const Rect& clip);

  // The spacing after a dab of this radius (inline: it is asked after every dab).
  double step_for(double radius) const {
    double step = brush_.advance * 2.0 * radius;
    step = std::max(step, static_cast<double>(brush_.min_advance));
    if (!(step >= 0.05)) step = 0.05;   // also catches NaN
    return step;
  }
  double expression(int8_t source, uint32_t invert_bit, double direction_weight, const PenState& p,
                    double x, double y);
  // The dab's chain in the form the engine runs (dab_chain.h): a dab laid, and a segment's dabs.
  void lay_dab(const PenState& p, const DabInputs* inputs) { (this->*chain_.lay)(p, inputs); }
  void walk_to(const PenState& p);
  void walk_segment(const PenState& from, const PenState& to);
  void walk_segment(const PenState& from, const PenState& to, double length) {   // length: their distance
    (this->*chain_.walk)(from, to, length);
  }
  // Each form of them (dab_chain_body.h); dab_params fills in everything but d.pen, which the
  // caller has set.
  template <RunForm F>
  void dab_params_in(DabParams& d, const DabInputs* inputs);
  template <RunForm F>
  void lay_dab_in(const PenState& p, const DabInputs* inputs);
  template <RunForm F>
  void lay_dab_body(const PenState& p, const DabInputs* inputs);   // lay_dab_in's, inline
  // What a dab of a whole steady brush works out for itself (steady_.whole): its size, place and
  // colour, onto the steady values it started from.
  template <RunForm F>
  void steady_dab_params_in(DabParams& d, double sx, double sy);   // sx, sy: the pen's place snapped
  // A dab whose values are all worked out: stamped and painted, and the walk's step after it.
  template <RunForm F>
  void lay_dab_params_in(DabParams& d, BuiltDab* dab, const DabInputs* inputs);
  template <RunForm F>
  void walk_segment_in(const PenState& from, const PenState& to, double length);
  struct DabChain {
    void (Engine::*lay)(const PenState&, const DabInputs*);
    void (Engine::*walk)(const PenState&, const PenState&, double);
    RunForm form;
  };
  static DabChain chain_;   // (the plain form until the widest the processor has is chosen at load)
  void follow(const PenState& p, double length);  // the speed; length: the step from the last sample
  void lay_for_time(const PenState& p);           // continuous-time deposition
  double damping_length() const;
  void take_up_canvas(const DabParams& dab);      // the well's step for one dab
  // A pixel at (h, v) of what the well's cells are taken from.
  using CellReader = std::function<uint32_t(int32_t h, int32_t v)>;
  void sample_cells(EnginePoint at, std::array<uint32_t, PaintWell::kCells>& out, bool depth,
                    std::array<uint16_t, PaintWell::kCells>* depths);
  void sample_cells_with(const CellReader& read, EnginePoint at, std::array<uint32_t, PaintWell::kCells>& out,
                         std::array<uint16_t, PaintWell::kCells>* depths);
  // What the front document shows at a document point, its layers over it; empty without one.
  CellReader shown_colours() const;
  void colour_from_well(DabParams& dab);
  // A brush with the dryout on runs dry over its taper distance, held in pixels; one with it off
  // never does. The share of its paint (and of its resaturation) left after travelling so far.
  bool dries_out() const { return brush_.tapering_resat != 0; }
  double dryout_left(double travelled) const {
    if (!dries_out()) return 1.0;
    // Below a pixel, as the dryout's least value gives, the brush is dry at its first step.
    const double distance = std::max(1.0, static_cast<double>(brush_.resat_taper_dist));
    return std::clamp(1.0 - travelled / distance, 0.0, 1.0);
  }
  // (These three are answered inline: a stroke asks them at every dab.)
  bool well_applies() const {
    switch (method_->family) {
      case MethodFamily::kCover:
      case MethodFamily::kBuildup:
      case MethodFamily::kMarkerCover:
      case MethodFamily::kMarkerBuildup:
      case MethodFamily::kColorize: return !method_->clone;
      default: return false;
    }
  }
  // A stroke's dabs (a single dab's never) take their paint from the well: a method the well
  // serves, and neither the image hose nor a model, which bring their own.
  bool dabs_take_from_well() const {
    return well_applies() && brush_.stroke_type != brush::kStrokeImageHose && !model_;
  }
  // The stamp carries neither the opacity nor the hard edge: the cut form's grain stage applies
  // both, and a plug-in's procedure takes the opacity from the dab state.
  bool stamps_plain() const { return stroke_grain_form() == GrainForm::kCut || method_->family == MethodFamily::kPlugin; }
  bool can_paint() const;                         // a dab source is there to paint with
  // The same, the current dab looked up already.
  bool can_paint(const BuiltDab* dab) const {
    if (model_) return true;
    if (brush_.stroke_type == brush::kStrokeImageHose) return nozzle_.nozzle != nullptr;
    return dab != nullptr;
  }
  void stamp_rake(DabParams& dab, BuiltDab* built, const Rect& clip, StampStrength strength);
  bool stamp_nozzle(const DabParams& dab, const Rect& clip);
  void choose_cell(DabParams& dab, const PenState& p);
  // The image of a rank of count images that the stroke's direction picks.
  int32_t direction_cell(int32_t count, bool inverted) const;
  // Moves the dab to the middle of its square of the brush grid; false when the stroke's last
  // image already lies in that square.
  bool onto_brush_grid(DabParams& dab);

  // Painting one footprint (engine_paint.cpp).
  void paint_footprint(const DabParams& dab, bool single);
  // Every dab but the small ones painted from their small weights.
  void paint_footprint_tiles(const Destination& to, bool single);
  // A small cover's weights painted where they lie; false for a dab they cannot serve so.
  bool paint_small_weights(const Destination& to, bool single);
  // A watercolour dab: water and pigment into the planes of the watercolour layer painted on.
  void paint_water_colour(const DabParams& dab, bool single);
  // A liquid-ink dab: ink and its colour into the planes of the liquid-ink layer painted on.
  void paint_liquid_ink(const DabParams& dab, bool single);
  void paint_digital_wet(const DabParams& dab, bool single);
  template <size_t N, typename PerPixel>
  void deposit_into_planes(IPictureDatabase* const (&planes)[N], bool single, PerPixel per_pixel);
  // The same a run of a tile row at a time: per_run(weights, values, count).
  template <size_t N, typename PerRun>
  void deposit_runs_into_planes(IPictureDatabase* const (&planes)[N], bool single, PerRun per_run);
  template <size_t N>
  bool wet_planes(const int16_t (&members)[N], IPictureDatabase* (&out)[N]);
  // A depth-drawing dab: the relief of the depth plane of the picture painted on.
  void paint_depth(const DabParams& dab, bool single);
  // The stroke's undo record opened (a single dab asks the host itself) before a tile's save.
  void open_dab_undo(bool single);
  bool find_destination(Destination& out);    // the stroke's, once it has begun
  // The same in place: the stroke's own, or else the one looked up into scratch; null for none.
  // (A dab's painting reads it so: a copy's overlapping stores hold up the reads of it just after.)
  const Destination* destination_in(Destination& scratch);
  bool look_up_destination(Destination& out);
  // Whether the footprint's weights over columns x0 to x1 and rows y0 to y1 of the destination
  // (weights from its first, a row stride apart) hold any paint.
  bool tile_takes_paint(const Destination& to, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const uint16_t* weights,
                        size_t stride) const;
  // The destination's tile at column tc, row tr, saved for undo before its first change (null
  // when it cannot be had).
  ITile* tile_to_paint(const Destination& to, bool single, int32_t tc, int32_t tr);
  // Every tile_to_paint handed back once its dab has painted columns x0 to x1 and rows y0 to y1
  // of the destination in it (on every thread), so that the tile's zoomed-out copy is made good
  // over them.
  void tile_painted(const Destination& to, ITile* tile, int32_t tc, int32_t tr, int32_t x0, int32_t x1, int32_t y0,
                    int32_t y1);
  // A tile whose copy is held kept for the step's end with what the dab wrote in it.
  void keep_held(const Destination& to, ITile* tile, int32_t tc, int32_t tr, int32_t x0, int32_t x1, int32_t y0,
                 int32_t y1);
  void shape_by_grain(const DabParams& dab);
  bool fill_clone_colours(const DabParams& dab);
  void read_clone_patch(int32_t left, int32_t top, int32_t right, int32_t bottom, bool wrap, Patch& out);
  void fill_drip_colours(const Destination& to, const DabParams& dab);
  // Whether what a brush picks up on this destination is the colour under the layer: painting a
  // layer with the pick-up-underlying-colour option on.
  bool picks_up_underlying(const Destination& to) const;
  // The destination's pixels over [left, right) x [top, bottom) in database positions, as a brush
  // that moves or picks up paint sees them: with pick-up of the underlying colour, each is the
  // layer over what lies below it, so a blender on a clear layer moves the picture beneath.
  void read_pickup_patch(const Destination& to, int32_t left, int32_t top, int32_t right, int32_t bottom, Patch& out);
  void paint_tile_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                       int32_t y0, int32_t y1, const uint16_t* weights, size_t stride);
  // The cover's block of rows x0 ... x1, y0 ... y1 of a tile's pixels (the footprint's spans
  // and colours), and its painting.
  CoverRows cover_rows_of(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                          int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) const;
  static void cover_rows(const Destination& to, const CoverRows& rows);
  // The rows of paint_tile_rows: the plain cover's, and every method's.
  void cover_tile_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                       int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) const;
  void paint_rows_by_method(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                            int32_t y0, int32_t y1, const uint16_t* weights, size_t stride);
  void paint_mask_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                       int32_t y0, int32_t y1, const uint16_t* weights, size_t stride);
  // Whether nothing between a dab's stamp and its painting reads the stamp (its weights go
  // straight to the method's rows), so that a big round dab's rows can be stamped by the
  // threads that paint them; the destination's selection is told apart when it is found.
  bool paints_rows_as_stamped() const;
  // The rows a stamp left to the painting, stamped now for something that reads them first.
  void stamp_left_rows();
  // A big round dab whose rows the stamp left (BuiltDab::leave_shared_rows) handed to the
  // threads once: each piece stamps its rows, then paints them. A tile's undo save and load stay
  // on this thread, done for a helper that asks as soon as this thread is between pieces.
  void stamp_and_paint_shared(const Destination& to, const BuiltDab& dab, bool single);
  // The dab whose rows its stamp left painted that way (true), or its rows stamped for the usual
  // way where something reads them first (false).
  bool paint_left_rows(const DabParams& dab, bool single);
  // The footprint's box in the destination, clipped to it, and its first and last tile columns
  // (none when the box is empty).
  struct DestinationBox {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t first_column = 0, last_column = -1;
  };
  DestinationBox box_in(const Destination& to) const;
  struct MarkerTile {
    std::vector<uint32_t> start;     // the tile as the stroke found it
    std::vector<uint16_t> most;      // the strongest weight the stroke laid on each pixel
  };
  MarkerTile& marker_tile(IPictureDatabase* db, int32_t column, int32_t row, const uint32_t* pixels);
  void touch(IPictureDatabase* db, int16_t column, int16_t row, bool dedupe);
  // Whether the stroke has saved the tile of its own destination for undo already.
  bool saved_this_stroke(const IPictureDatabase* db, int32_t column, int32_t row) const;
  void open_undo_once();
  // (Inline: every dab asks, and within a stroke the frame has them.)
  int16_t origin_h_of() const { return frame_.ready ? frame_.origin_h : host_origin_h(); }
  int16_t origin_v_of() const { return frame_.ready ? frame_.origin_v : host_origin_v(); }
  int16_t host_origin_h() const;
  int16_t host_origin_v() const;

  bool bound_ = false;
  BrisalGlobalContext context_{};
  BrisalGlobalFunctions functions_{};

  BrushVariantRecord brush_{};
  int16_t refusal_ = 7;
  const MethodInfo* method_ = &method_info(0);
  bool clone_colour_ = false;          // each pixel's paint comes from the clone source
  std::unordered_set<const BuiltDab*> live_dabs_;
  bool buffers_ = false;

  // Stroke state.
  bool in_stroke_ = false;
  // Set while draw_end lays the last dabs: the host has already taken the clone-source
  // marker down, and moving it then would leave a cross on the source's window.
  bool lifting_pen_ = false;
  bool water_colour_ = false;            // the brush deposits into a watercolour layer's planes
  bool liquid_ink_ = false;              // the brush deposits into a liquid-ink layer's planes
  bool digital_wet_ = false;             // the brush lays wet paint into the picture's wet plane
  bool option_ = false;
  PenState last_{};
  double since_ = 0, cur_step_ = 1;
  // The direction the stroke took, in radian; worked out from the step last measured only
  // when something asks for it (most brushes never do), while the host is told direction16_.
  mutable double direction_ = 0;
  mutable bool direction_known_ = true;
  double direction() const {
    if (!direction_known_) {
      if (!turned_known_) {
        turned_ = std::atan2(std::bit_cast<double>(turned_dy_), std::bit_cast<double>(turned_dx_));
        turned_known_ = true;
      }
      direction_ = turned_;
      direction_known_ = true;
    }
    return direction_;
  }
  bool has_direction_ = false;
  double anchor_x_ = 0, anchor_y_ = 0;    // where the direction was last measured from
  // A dab that turns with the stroke cannot know its angle at the pen's first touch: laid there
  // at once it lies as for a stroke drawn to the right, a tab across the start of a stroke drawn
  // any other way. It waits at the start until the pen has moved off, or is laid as it is when
  // the pen lifts where it touched.
  bool first_dab_waits_ = false;
  PenState first_pen_{};
  void lay_waiting_first_dab(const PenState& toward);
  // Between two pen samples most pen values hold still, and the centre snapped for the
  // direction is the dab's own: each dab rounds only what changed.
  std::array<GridMemo, 5> pen_grid_{};   // pressure, tilt, bearing, wheel, rotation (1/65536)
  GridMemo snap_x_{}, snap_y_{};         // the dab's centre (1/256)
  // The last step the direction was measured over (the bits of its two sides) and its angle: a
  // steady hand steps alike from dab to dab.
  uint64_t turned_dx_ = 0, turned_dy_ = 0;
  mutable double turned_ = 0.0;          // std::atan2(0, 0), when turned_known_
  mutable bool turned_known_ = true;
  mutable int32_t turned16_ = 0;         // turned_ in 1/65536 radian, as the host is told it
  mutable int32_t direction16_ = 0;      // direction_ so
  // A dab's new direction16_ is worked out at its end, when the host is told it, not where its
  // step is measured: the arc tangent's chain then runs beside the next dab's walk instead of
  // holding up this dab's set-up. Anything that asks before (the host from its callbacks, a
  // plug-in's procedure) settles it first.
  mutable bool turn_pending_ = false;    // direction16_ is to come from turned16_
  mutable bool turn_stale_ = false;      // turned16_ is to come from turned_dx_, turned_dy_
  void settle_turn() const;
  // The dab's opacity in 1/65535 and the bits of the share it came from (+0, whose opacity is
  // 0): a stroke's share mostly holds from dab to dab.
  uint64_t opacity_share_ = 0;
  uint16_t opacity16_ = 0;
  // The speed expression's value, the power of the biased speed (velocity_v_) to the host's
  // tracking power, worked out when asked.
  double velocity_e_ = 0;
  double velocity_v_ = 0, velocity_power_ = 1;
  bool velocity_known_ = true;
  double velocity_e() {
    if (!velocity_known_) {
      velocity_e_ = velocity_v_ > 0 ? std::pow(velocity_v_, velocity_power_) : 0.0;
      if (!std::isfinite(velocity_e_)) velocity_e_ = 0;
      velocity_known_ = true;
    }
    return velocity_e_;
  }
  double speed_ = 0;                     // damped pen speed, pixels per time unit
  PenState raw_{};                       // the last sample as it came
  PenState damped_{};                    // where the damped path has got to
  double travelled_ = 0;
  int32_t last_emit_time_ = -1;          // continuous-time deposition
  bool laid_this_segment_ = false;
  PaintWell well_;
  bool multi_loaded_ = false;            // a multi-colour load waits for the next strokes
  std::array<uint32_t, PaintWell::kCells> multi_colours_{};
  int32_t committed_grain_ = -1, committed_opacity_ = -1;
  DabModel* model_ = nullptr;            // the current record's dab model (dab types 5 to 26)
  Patch model_patch_;                    // the canvas under a model's dab, before it
  bool model_patch_ready_ = false;
  bool smear_dab_ = false;               // the dab moves paint (the palette knife)
  uint32_t dab_index_ = 0;
  bool undo_opened_ = false;
  std::set<std::tuple<IPictureDatabase*, int16_t, int16_t>> touched_;
  // The stroke's destination, found once at its start, and which of its tiles were saved.
  Destination stroke_to_{};
  bool stroke_to_ready_ = false;
  std::vector<uint8_t> touched_tiles_;
  std::unordered_map<uint64_t, MarkerTile> marker_tiles_;
  DabRandom stroke_random_;
  uint32_t paint_colour_ = 0;
  uint32_t dab_colour_ = 0;            // the colour of the dab being painted
  bool well_primed_ = false;
  int32_t* direction_out_ = nullptr;
  bool have_last_centre_ = false;
  double last_centre_x_ = 0, last_centre_y_ = 0;

  // Clone.
  CloneMapping mapping_;
  IPictureDatabase* clone_db_ = nullptr;
  picture* clone_picture_ = nullptr;   // the clone source whose colour plane clone_db_ is
  int32_t clone_width_ = 0, clone_height_ = 0;
  double clone_jitter_x_ = 0, clone_jitter_y_ = 0;
  uint32_t clone_jitter_age_ = 0;

  StructuredCloneParams nozzle_{};       // the image hose's nozzle, as the last point call gave it
  NozzleCell nozzle_cell_;
  bool grid_square_known_ = false;       // the brush-grid square the stroke's last image went to
  int64_t grid_column_ = 0, grid_row_ = 0;
  Footprint part_;                       // one bristle of a rake
  PaperGrain grain_;
  int32_t grain_shift_h_ = 0, grain_shift_v_ = 0;
  // The last grain response and the setting it was made for: dabs of a stroke mostly ask the same.
  GrainSetting response_setting_;
  GrainResponse response_{};
  bool response_made_ = false;
  Footprint footprint_;
  // A liquid-ink dab's weights as its smoothness spreads them (kept, so that its buffer is too).
  Footprint smoothed_ink_;
  // A small round dab's weights, where its stamp put them instead of footprint_'s (the plain
  // cover of a dab within the destination paints them from here, tile by tile); anything else
  // that reads the weights has them put into footprint_ first (footprint_from_small). While
  // small_.taken, footprint_ holds the dab's rectangle, but its weights and spans are an
  // earlier dab's.
  alignas(64) std::array<uint16_t, SmallWeights::kSide * SmallWeights::kSide> small_weights_{};
  SmallWeights small_{small_weights_.data()};
  void footprint_from_small();
  // The small weights of a dab across a tile's edge painted into each tile they cover (a plain
  // cover, over [left, right) x [top, bottom) of the destination, its tile columns and rows given;
  // weights is the row at top).
  void paint_small_across_tiles(const Destination& to, bool single, const uint16_t* weights, int32_t left, int32_t right,
                                int32_t top, int32_t bottom, int32_t first_column, int32_t last_column, int32_t first_row,
                                int32_t last_row);
  // Whether the dab's painting reads its weights only where the small weights serve.
  bool paints_small_weights() const;
  uint16_t dab_opacity_ = 65535;
  std::vector<uint16_t> weight_scratch_;
  struct TileJob {
    ITile* tile;
    bool locked_here;
    int32_t tc, tr, x0, x1, y0, y1;
    const uint16_t* weights;
    size_t stride;
  };
  struct Band {
    size_t job;
    int32_t y0, y1;
  };
  std::vector<TileJob> jobs_;
  std::vector<Band> bands_;
  // The dab whose rows its stamp left to the painting, until the painting has them.
  const BuiltDab* rows_left_by_ = nullptr;
  // A shared dab's tiles (row by row of its tiles): each, once this thread has seen to it, with
  // whether this dab locked it, and each one's state (SharedTile, read and written atomically).
  std::vector<ITile*> shared_tiles_;
  std::vector<uint8_t> shared_locked_, shared_states_;
  std::vector<std::vector<uint16_t>> job_weights_;
  std::vector<uint32_t> row_scratch_;
  std::vector<uint8_t> texel_scratch_;

  // Brush plug-ins (plugin/brush_plugin_engine.cpp): the installed procedure paints the dab.
  friend struct PluginBrushOps;
  DabState plugin_state(const DabParams& dab, const Destination& to) const;
  void paint_plugin_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                         int32_t y0, int32_t y1, const uint16_t* weights, size_t stride);
  // A dab procedure's dab; false when no dab procedure is installed.
  bool paint_plugin_dab(const DabParams& dab, bool single);
  DabState plugin_state_{};
  double plugin_size_ = 0;
  std::vector<uint8_t> plugin_bytes_;
  std::vector<uint32_t> plugin_dab_buffer_;
  std::vector<uint32_t> plugin_run_buffer_;

  // What cannot change while a stroke is painted, asked of the host once at its start rather
  // than at every dab: the target picture's size and its origin in the document.
  struct StrokeFrame {
    bool ready = false;
    int16_t height = 0, width = 0;
    int16_t origin_h = 0, origin_v = 0;
    int16_t tiling = 0;           // the target's tiling mode while a stroke runs, else 0
    uint16_t tiling_offset = 0;   // its brick offset in pixels
  };
  StrokeFrame frame_;
  // A tiling target shows itself again past each edge, so a dab reaching over an edge is laid
  // again where that part of it lands inside the picture.
  // (Out of the dab's own path, so that nothing of it is kept across the painting for the few
  // strokes that wrap.)
  [[gnu::noinline, gnu::cold]] void lay_wrapped_copies(const DabParams& d, StampStrength strength, bool single);
  void take_stroke_frame();
  Rect picture_clip() { return frame_.ready ? Rect{0, 0, frame_.height, frame_.width} : host_picture_clip(); }
  Rect host_picture_clip();

  // The parts of a stroke's dabs that only the brush decides, worked out once when the stroke
  // starts (and again by the full path after anything takes the brush anew): a property whose
  // expression has no source has the same value at every dab.
  struct SteadyDabValues {
    bool ready = false;
    bool hard = false;             // hard media: the tilt squeezes the dab
    GrainForm form = GrainForm::kNone;
    bool colour_may_vary = false;
    // The well holds nothing but the dab's colour: no cells across the brush, no bleed, full
    // resaturation and no dryout, so each dab only renews it.
    bool renews_well = false;
    bool grain = false, resat = false, bleed = false, flow = false, feature = false, volume = false, depth = false;
    bool late = false;             // all seven of them
    // The angle follows neither the pen nor the path, the opacity has no source, and the brush
    // has no jitter reach: each the same for every dab of the stroke.
    bool angle = false, opacity = false, no_jitter = false;
    // Something besides the expressions (which ask for themselves) reads the dab's direction:
    // the rake, a two-dimensional or many-coloured well.
    bool reads_direction = true;
    // The small weights go to the pixels as stamped (paints_small_weights): nothing between the
    // stamp and the cover reads or reshapes them.
    bool small_cover = false;
    // dabs_take_from_well and stamps_plain, and the method's hard edge.
    bool well = false, plain = false, hard_edge = false;
    // Everything of a dab but its place, its size and the pen there the same for every dab: the
    // late values, the angle and opacity, no jitter, no colour of its own, and a size from the
    // pressure or from nothing. Such a dab starts from values and works out only the rest.
    bool whole = false;
    bool size_from_pressure = false;
    DabParams values;              // the steady ones among grain ... depth, the angle and opacity
  };
  SteadyDabValues steady_;
  void take_steady_dab_values();
  // Grain ... depth of a dab, each from steady (when given and the value is steady there) or
  // from expr(source, invert bit, direction weight).
  template <typename Expr>
  void late_dab_values(DabParams& d, const SteadyDabValues* steady, Expr expr) const;
  // A dab's angle before the tilt's squeeze turns it, from the brush, the pen (p) and the
  // single dab's inputs, and its rounding to the brush's least angle.
  template <typename Expr>
  double dab_angle(const PenState& p, const DabInputs* in, Expr expr) const;
  double least_angle(double angle) const;
  // A dab's opacity from the brush and its expression.
  template <typename Expr>
  double dab_opacity(const DabInputs* in, Expr expr) const;
  // Whether a dab of this brush can have a jitter reach (none laid at a fixed place, none
  // without jitter).
  template <typename Expr>
  bool may_jitter(Expr expr) const;
  GrainForm stroke_grain_form() const { return steady_.ready ? steady_.form : grain_form(); }

  // The live dab current_dab found last (a dab this engine made and has not freed), and the
  // freeing of one.
  mutable BuiltDab* known_live_ = nullptr;
  BuiltDab* look_up_dab() const;
  void forget_dab(BuiltDab* dab);

  // The tile of the stroke's destination that the last dab saw saved: a dab that falls in it
  // again has nothing to open or save.
  struct SavedTile {
    IPictureDatabase* db = nullptr;
    int32_t column = -1, row = -1;
  };
  SavedTile last_saved_;

  // The tiles whose zoomed-out copies the dabs of this step hold, each with the union of what
  // they wrote in it (tile columns left to right, rows top to bottom). The dabs of a step overlap
  // heavily: a tile is let go, and its copy brought up to date, once a step rather than once a
  // dab. Only tiles with a held copy are kept: a tile without one has nothing to hand back.
  struct HeldTile {
    ITile* tile;
    const IPictureDatabase* db;
    int32_t column, row;
    int32_t left, top, right, bottom;
  };
  // The held tile at column, row of db handed back, if the step holds it.
  void hand_back_tile_at(const IPictureDatabase* db, int32_t column, int32_t row);
  static constexpr size_t kMostHeldTiles = 32;
  std::array<HeldTile, kMostHeldTiles> held_{};
  size_t held_count_ = 0;
};

}  // namespace dabworks
