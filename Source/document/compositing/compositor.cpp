#include "document/compositing/compositor.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "brushes/wet_fringe.h"
#include "color/adjust/tonal_tables.h"
#include "composite_methods.h"
#include "depth_combine.h"
#include "direzazida.h"
#include "document/compositing/band_threads.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/mask_display.h"
#include "document/compositing/row_repeats.h"
#include "document/compositing/tile_rows.h"
#include "Tiles/reduced_copy.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_combine.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/LayerMask.h"
#include "files/movies/MovieRecord.h"
#include "files/raster_companion.h"
#include "paint/clone_points.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "shapes/shape_rendering.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_rect.h"
#include "text/text_rendering.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_manager.h"
#include "win32_user.h"
#include "windows/view_settings.h"

TbxRgnHandle window_drawing_region = nullptr;

namespace {

constexpr int32_t kColourScratch = 480;
constexpr int32_t kDepthScratch = 960;
constexpr uint32_t kEmptyDepth = 0xFF080000;
constexpr UINT kKeyOrButton = 5;  // QS_KEY | QS_MOUSEBUTTON

// One walk over the tiles of a rectangle of a picture, with the interruption bookkeeping of
// the call it belongs to.
struct TileWalk {
  const ViewTransform& view;
  const ShortRect& band;
  TbxRgnHandle pending;
  bool& interrupted;
  bool test_region;

  // Adds the window area of a skipped piece to the pending region.
  void skip(const ShortRect& window) {
    if (!pending) return;
    TbxRgnHandle piece = tbx_new_region();
    tbx_rect_region(piece, &window);
    if (window_drawing_region) tbx_intersect_region(piece, window_drawing_region, piece);
    tbx_union_region(pending, piece, pending);
    tbx_free_region(piece);
  }

  // Visits every piece of rect (picture coordinates) clipped to (0, 0, clip_h, clip_w) and to
  // limit (picture coordinates); draw(piece in tile coordinates, tile row, tile column, window
  // pixels to fill, piece in picture coordinates).
  template <typename Draw>
  void run(const ShortRect& rect, int16_t clip_h, int16_t clip_w, const ShortRect& limit,
           int16_t pos_v, int16_t pos_h, bool grow, Draw draw) {
    const ShortRect r = tbx_sect_rect(tbx_sect_rect(rect, ShortRect{0, 0, clip_h, clip_w}), limit);
    if (tbx_empty_rect(r)) return;
    for (int32_t row = r.top / RIP::kTileSide; row <= (r.bottom - 1) / RIP::kTileSide; ++row) {
      for (int32_t col = r.left / RIP::kTileSide; col <= (r.right - 1) / RIP::kTileSide; ++col) {
        const ShortRect tile_rect{static_cast<int16_t>(row * RIP::kTileSide),
                                  static_cast<int16_t>(col * RIP::kTileSide),
                                  static_cast<int16_t>(row * RIP::kTileSide + RIP::kTileSide),
                                  static_cast<int16_t>(col * RIP::kTileSide + RIP::kTileSide)};
        const ShortRect in_pic = tbx_sect_rect(tile_rect, r);
        if (tbx_empty_rect(in_pic)) continue;
        ShortRect window = doc_rect_to_window_rect(view, tbx_moved_rect(in_pic, pos_h, pos_v));
        if (grow) tbx_inset_rect(&window, -1, -1);
        if (test_region && window_drawing_region && !tbx_rect_in_region(&window, window_drawing_region))
          continue;
        const ShortRect fill = tbx_sect_rect(window, band);
        if (tbx_empty_rect(fill)) continue;
        if (pending && !interrupted && input_is_pending()) interrupted = true;
        if (interrupted) {
          skip(window);
          continue;
        }
        const ShortRect local = tbx_moved_rect(in_pic, static_cast<int16_t>(-col * RIP::kTileSide), static_cast<int16_t>(-row * RIP::kTileSide));
        draw(local, static_cast<int16_t>(row), static_cast<int16_t>(col), fill);
      }
    }
  }
};

// Tiles that collected combine work still reads: each counts the batches that read it on the
// entry (ITile::work_holds), and stays locked until the last of them has run (the lock is a
// flag, not a count). Only the thread that walks the tiles counts them. This is how many tiles
// are held so.
size_t& tiles_held_by_work() {
  static size_t tiles = 0;
  return tiles;
}

bool held_by_work(const ITile* tile) { return tile->work_holds > 0; }

void hold_for_work(ITile* tile) {
  if (tile->work_holds++ == 0) ++tiles_held_by_work();
}

// One batch's hold given up; the last one gives up the lock too.
void end_hold_for_work(ITile* tile) {
  if (tile->work_holds > 1) {
    --tile->work_holds;
    return;
  }
  if (tile->work_holds == 1) {
    tile->work_holds = 0;
    --tiles_held_by_work();
  }
  tile->Unlock();
}

// A tile held while it is drawn: locked, the next tile to the right asked for ahead.
struct HeldTile {
  ITile* tile = nullptr;
  HeldTile() = default;
  HeldTile(IPictureDatabase* db, int16_t row, int16_t col) {
    if (!db || !db->IsValid() || col < 0 || row < 0 || col >= db->GetXTiles() || row >= db->GetYTiles())
      return;
    tile = db->load_tile(col, row, false, false);
    if (!tile) return;
    tile->Lock();
    if (col + 1 < db->GetXTiles()) db->preload_tile(static_cast<int16_t>(col + 1), row);
  }
  HeldTile(const HeldTile&) = delete;
  HeldTile& operator=(const HeldTile&) = delete;
  ~HeldTile() {
    if (tile && !held_by_work(tile)) tile->Unlock();
  }
  // The caller keeps the lock from now on.
  ITile* keep() {
    ITile* t = tile;
    tile = nullptr;
    return t;
  }
  const uint32_t* pixels() const { return tile ? tile->pixels() : nullptr; }
  const uint8_t* bytes(int16_t eight_bit_column) const {
    return tile ? tile->GetData() + (eight_bit_column % 4) * RIP::kTileSide : nullptr;
  }
};

// A layer mask's bytes for the layer tile at canvas (v, h): read where they lie, in the mask's
// own tile held while they are drawn, when that tile holds the whole block (a mask tile is as
// wide as four layer tiles, and copying its bytes out for each of them in every redraw costs
// more than drawing them); else copied into the one block.
const uint8_t* layer_mask_bytes(const LayerMask* mask, int32_t v, int32_t h, HeldTile& held) {
  MaskTilePlace at;
  if (layer_mask_tile_at(mask, v, h, at)) {
    new (&held) HeldTile(mask->mask_plane.database(), at.row, at.col);
    if (held.tile) return held.tile->GetData() + at.offset;
  }
  return layer_mask_block(mask, v, h);
}

FixedPoint start_point(const ViewTransform& view, const ShortRect& fill, int16_t pos_v,
                       int16_t pos_h) {
  FixedPoint d = view_point_to_doc(view, ShortPoint{fill.top, fill.left});
  d.x -= static_cast<int32_t>(pos_h) << 16;
  d.y -= static_cast<int32_t>(pos_v) << 16;
  return d;
}

void setup_combine(picture* target) {
  setup_picture_combine(target, target->view_as_mask != 0);
}

FixedAffine band_mapping(const ViewTransform& view, const ShortRect& band) {
  FixedAffine a = view.toWindow;
  a.tx -= static_cast<int32_t>(band.left) << 16;
  a.ty -= static_cast<int32_t>(band.top) << 16;
  return a;
}

}  // namespace

int32_t compositing_threads() {
  const int32_t wanted = compositor_settings().threads;
  return wanted > 0 ? wanted : available_band_threads();
}

namespace {

// At most a quarter of the tiles the engine may hold stay locked for collected work at once, so
// that collecting never starves the loads that follow; a few thousand let every thread
// have a band of a wide view in hand.
size_t most_held_tiles() {
  constexpr uint64_t kTileBytes = 230432;
  const uint64_t tiles = IRIP::GetTotalMemForApp() / kTileBytes;
  return static_cast<size_t>(std::clamp<uint64_t>(tiles / 4, 8, 4096));
}

// Whether the view shows a document row in more than one window row, each as it shows the first:
// zoomed in and not turned.
bool rows_repeat_in(const ViewTransform& view) {
  int32_t dx = 0, dy = 0, row_dx = 0, row_dy = 0;
  view.toDocument.Get(&dx, &dy, &row_dx, &row_dy);
  return dy == 0 && row_dx == 0 && row_dy < 0x10000 && row_dy > -0x10000;
}

// The pieces of a band in stacking order. Pieces that read only locked tiles are collected and
// then run on every thread, each thread filling its own share of the band's rows with its own
// scratch row and combine set-up; a piece that reads a buffer meant to be used at once (wet
// paint, a layer-mask block) or calls into another subsystem (shapes, text) runs at once on the
// calling thread after everything collected before it. Walking, loading and the input checks
// stay on the calling thread. A deferred runner keeps what it collected for a thread that takes
// the whole band later (run_rows), while the calling thread walks the next band.
class BandRunner {
 public:
  // rows_repeat: the view shows each document row in more than one window row (zoomed in, not
  // turned), so that what is known of rows repeating the row above can spare comparing them.
  BandRunner(const ShortRect& band, int32_t threads, bool rows_repeat, bool deferred = false)
      : band_(band), threads_(threads), deferred_(deferred), rows_repeat_(rows_repeat), steps_(take_spare<Step>()),
        held_(take_spare<ITile*>()) {
    if (!parallel() && rows_repeat_) repeats_.start(band.top, band.bottom);
  }
  BandRunner(const BandRunner&) = delete;
  BandRunner& operator=(const BandRunner&) = delete;
  ~BandRunner() {
    if (!deferred_) flush();
    release();
    give_back(steps_);
    give_back(held_);
  }

  bool parallel() const { return threads_ > 1 || deferred_; }

  // The set-up runs here; the threads take over the state it left, not a set-up of their own.
  void setup(picture* target) {
    setup_combine(target);
    state_ = IRIP::GetCombineState();
    have_state_ = true;
    if (parallel()) steps_.push_back(Step{Step::setup, state_, {}, {}, {}});
  }
  // tile: the locked tile the job reads (given up when the job is run).
  void tile(const TileCombineJob& job, HeldTile& held) {
    if (!parallel()) {
      if (!rows_repeat_) {
        combine_tile_rows(job);
        return;
      }
      TileCombineJob told = job;
      told.repeats = &repeats_;
      combine_tile_rows(told);
      return;
    }
    begin_step();
    steps_.push_back(Step{Step::tile_rows, {}, job, {}, {}});
    keep(held);
  }
  void mask(const MaskCombineJob& job, HeldTile& held) {
    if (!parallel()) {
      combine_mask_rows(job);
      repeats_.forget();
      return;
    }
    begin_step();
    steps_.push_back(Step{Step::mask_rows, {}, {}, job, {}});
    keep(held);
  }
  // rect (inside the band) of buffer takes the colour.
  void fill(uint32_t* buffer, const ShortRect& rect, uint32_t colour) {
    const Fill f{buffer, rect, colour};
    if (!parallel()) {
      fill_rows(f, rect.top, rect.bottom, repeats_);
      return;
    }
    begin_step();
    steps_.push_back(Step{Step::fill_rows, {}, {}, {}, f});
  }
  // Everything collected is drawn first; the caller then draws on this thread, and what it
  // draws is not told.
  void now() {
    flush();
    repeats_.forget();
  }

  void flush() {
    if (steps_.empty()) return;
    const int32_t rows = band_.bottom - band_.top;
    const int32_t threads = std::max(1, std::min(threads_, rows));
    // Shares of a few rows are handed out as threads come free, so that a thread the system
    // holds back delays only its own share.
    const int32_t share = std::max<int32_t>(2, rows / (threads * 2));
    const int32_t shares = (rows + share - 1) / share;
    run_band_shares(threads, shares, [&](int32_t k) {
      const int16_t from = static_cast<int16_t>(band_.top + k * share);
      run_rows(from, static_cast<int16_t>(std::min<int32_t>(band_.bottom, from + share)));
    });
    // The calling thread goes on with the set-up of the picture being drawn.
    if (have_state_) IRIP::SetCombineState(state_);
    steps_.clear();
    release();
  }

  // Every collected step over the band's rows [from, to), on the calling thread.
  void run_rows(int16_t from, int16_t to) const {
    static thread_local std::vector<uint32_t> scratch;
    // Every thread reduces the tiles its rows read for the averaged display in room of its own.
    static thread_local ReductionRoom reduction_room;
    // What the steps make known of these rows repeating those above them, for the steps after.
    static thread_local RowRepeats repeats;
    if (rows_repeat_) repeats.start(from, to);
    const size_t width = static_cast<size_t>(band_.right - band_.left);
    if (scratch.size() < width) scratch.resize(width);
    // A job over the rows of this call, with this thread's scratch row.
    auto share_of = [&](auto job) {
      job.rows_from = from;
      job.rows_to = to;
      if (job.scratch) job.scratch = scratch.data();
      if constexpr (std::is_same_v<decltype(job), TileCombineJob>) {
        job.reduction_room = &reduction_room;
        if (rows_repeat_) job.repeats = &repeats;
      }
      return job;
    };
    // A piece is a tile high at most, so a share of a tall band meets only some of them: the
    // others are passed over before their set-up and clipping.
    auto meets = [&](const ShortRect& window) { return window.top < to && window.bottom > from; };
    for (const Step& step : steps_) {
      switch (step.kind) {
        case Step::setup:
          IRIP::SetCombineState(step.state);
          break;
        case Step::tile_rows:
          if (meets(step.tile_job.window_rect)) combine_tile_rows(share_of(step.tile_job));
          break;
        case Step::mask_rows:
          if (meets(step.mask_job.window_rect)) {
            combine_mask_rows(share_of(step.mask_job));
            repeats.forget();
          }
          break;
        case Step::fill_rows:
          fill_rows(step.fill, from, to, repeats);
          break;
      }
    }
  }

  // The tiles collected for a deferred band, once its rows are done.
  void release() {
    for (ITile* t : held_) end_hold_for_work(t);
    held_.clear();
  }

 private:
  struct Fill {
    uint32_t* buffer = nullptr;
    ShortRect rect;
    uint32_t colour = 0;
  };
  struct Step {
    enum Kind : uint8_t { setup, tile_rows, mask_rows, fill_rows } kind;
    IRIP::CombineState state;
    TileCombineJob tile_job;
    MaskCombineJob mask_job;
    Fill fill;
  };

  void fill_rows(const Fill& f, int32_t from, int32_t to, RowRepeats& repeats) const {
    const int32_t width = band_.right - band_.left;
    const int32_t n = f.rect.right - f.rect.left;
    if (n <= 0) return;
    const int32_t top = std::max<int32_t>(from, f.rect.top), bottom = std::min<int32_t>(to, f.rect.bottom);
    if (top >= bottom) return;
    uint32_t* first = f.buffer + static_cast<ptrdiff_t>(top - band_.top) * width + (f.rect.left - band_.left);
    // One row is filled and copied down: a fill of a four-byte value compiles to a store a
    // pixel, a copy to the library's wide one.
    std::fill(first, first + n, f.colour);
    for (int32_t y = top + 1; y < bottom; ++y)
      std::copy_n(first, n, first + static_cast<ptrdiff_t>(y - top) * width);
    repeats.drawn(top, f.rect.left, f.rect.right, bottom - top - 1);
  }

  // The lists of runners gone, kept for their room: a band of a large view collects hundreds of
  // steps, and growing the list afresh for every band took the walking thread longer than the
  // walk itself. Runners are made and ended on the walking thread, so each thread keeps its own,
  // up to a few megabytes of them.
  template <typename T>
  struct SpareLists {
    std::vector<std::vector<T>> lists;
    size_t bytes = 0;
  };
  template <typename T>
  static SpareLists<T>& spare_lists() {
    static thread_local SpareLists<T> spare;
    return spare;
  }
  template <typename T>
  static std::vector<T> take_spare() {
    SpareLists<T>& spare = spare_lists<T>();
    if (spare.lists.empty()) return {};
    std::vector<T> list = std::move(spare.lists.back());
    spare.lists.pop_back();
    spare.bytes -= list.capacity() * sizeof(T);
    return list;
  }
  template <typename T>
  static void give_back(std::vector<T>& list) {
    constexpr size_t kMostKeptBytes = size_t{4} << 20;
    SpareLists<T>& spare = spare_lists<T>();
    const size_t bytes = list.capacity() * sizeof(T);
    if (bytes == 0 || spare.bytes + bytes > kMostKeptBytes) return;
    list.clear();
    spare.lists.push_back(std::move(list));
    spare.bytes += bytes;
  }

  void begin_step() {
    if (held_.size() >= most_held_) flush();
    // A new batch starts with the set-up of the picture being drawn.
    if (steps_.empty() && have_state_) steps_.push_back(Step{Step::setup, state_, {}, {}, {}});
  }
  void keep(HeldTile& held) {
    if (ITile* t = held.keep()) {
      hold_for_work(t);
      held_.push_back(t);
    }
  }

  ShortRect band_;
  int32_t threads_;
  bool deferred_;
  bool rows_repeat_;
  size_t most_held_ = most_held_tiles();
  IRIP::CombineState state_;
  bool have_state_ = false;
  std::vector<Step> steps_;
  std::vector<ITile*> held_;
  // Drawing the steps at once, what they make known of the band's rows repeating those above.
  RowRepeats repeats_;
};

TileCombineJob tile_job(const ViewTransform& view, const ShortRect& fill, const ShortRect& band,
                        const ShortRect& piece, int16_t row, int16_t col, int16_t pos_v,
                        int16_t pos_h, uint32_t* buffer, int32_t zoom) {
  TileCombineJob job;
  job.window_to_doc = &view.toDocument;
  job.window_rect = fill;
  job.start = start_point(view, fill, pos_v, pos_h);
  job.source_top = static_cast<int16_t>(row * RIP::kTileSide);
  job.source_left = static_cast<int16_t>(col * RIP::kTileSide);
  job.piece = piece;
  job.buffer = buffer;
  job.band = band;
  job.zoom = zoom;
  return job;
}

// A tile at the picture's right or bottom edge holds the picture only in part: what lies past
// the picture is never sampled, and its reduced copy leaves it out.
void limit_to_picture(TileCombineJob& job, int16_t height, int16_t width) {
  job.source_bottom = static_cast<int16_t>(std::clamp<int32_t>(height - job.source_top, 0, RIP::kTileSide));
  job.source_right = static_cast<int16_t>(std::clamp<int32_t>(width - job.source_left, 0, RIP::kTileSide));
}

MaskCombineJob mask_job(const ViewTransform& view, const ShortRect& fill, const ShortRect& band,
                        const ShortRect& piece, int16_t row, int16_t col, int16_t pos_v,
                        int16_t pos_h, uint32_t* buffer) {
  MaskCombineJob job;
  job.window_to_doc = &view.toDocument;
  job.window_rect = fill;
  job.start = start_point(view, fill, pos_v, pos_h);
  job.tile_top = static_cast<int16_t>(row * RIP::kTileSide);
  job.tile_left = static_cast<int16_t>(col * RIP::kTileSide);
  job.piece = piece;
  job.buffer = buffer;
  job.band = band;
  return job;
}

// The wet paint of a picture over one tile piece: the tile that then stands for the pixels.
const uint32_t* with_wet_paint(canvas* c, picture* p, const uint32_t* pixels, int16_t row,
                               int16_t col, const ShortRect& piece, bool is_layer) {
  if (!p->wet_layer) return pixels;
  auto apply = is_layer ? apply_layer_wet_paint : apply_canvas_wet_paint;
  if (p->plane_database(plane_wet_1) && apply(c, p, pixels, row, col, piece, 0))
    pixels = wet_paint_tile(0);
  if (p->wet_layer && p->plane_database(plane_wet_2) && apply(c, p, pixels, row, col, piece, 1))
    pixels = wet_paint_tile(1);
  return pixels;
}

// The wet paint of a picture over one tile piece, for an averaged view that keeps the tile's
// means with its paint laid over it (kept.copy set then): the tile and its paint are laid together
// only over the rows whose means are made again, and not at all when every mean the job reads
// holds. What else went into the means (which wet planes hold paint there, the fringe) is kept with
// them, so that a plane taking paint, drying out or a new fringe makes them all again.
const uint32_t* with_kept_wet_paint(canvas* c, picture* p, ITile* tile, int16_t row, int16_t col,
                                    const ShortRect& piece, bool is_layer, const TileCombineJob& job,
                                    CombinedMeans& kept) {
  const uint32_t* pixels = tile->pixels();
  kept = CombinedMeans{};
  constexpr int16_t kWetPlanes = 2;
  ITile* wet[kWetPlanes] = {nullptr, nullptr};
  int32_t count = 0;
  int16_t last_plane = 0;
  uint64_t made_with = 1 | static_cast<uint64_t>(static_cast<uint32_t>(wet_fringe_value)) << 8;
  for (int16_t plane = 0; plane < kWetPlanes && p->wet_layer; ++plane) {
    IPictureDatabase* db = p->plane_database(plane == 0 ? plane_wet_1 : plane_wet_2);
    if (!db || col >= db->GetXTiles() || row >= db->GetYTiles()) continue;
    if (db->GetTileControl(row * db->GetXTiles() + col)->IsConstant()) continue;
    ITile* t = db->GetLoadTile(row, col, false, nullptr);
    if (!t) continue;
    wet[count++] = t;
    last_plane = plane;
    made_with |= uint64_t{2} << plane;
  }
  if (count) kept = combined_means_for_job(tile, wet, count, made_with, job);
  if (!kept.copy) return with_wet_paint(c, p, pixels, row, col, piece, is_layer);
  const SourceRows rows = rows_to_combine(kept, job);
  if (rows.bottom <= rows.top) {
    kept.may_make = false;
    return pixels;
  }
  ShortRect laid = piece;
  const ShortRect whole_rows{rows.top, 0, rows.bottom, RIP::kTileSide};
  tbx_union_rect(&laid, &whole_rows, &laid);
  const uint32_t* source = with_wet_paint(c, p, pixels, row, col, laid, is_layer);
  // Paint that could not be laid over (no scratch tile to lay it in) makes no means.
  if (source != wet_paint_tile(last_plane)) kept = CombinedMeans{};
  return source;
}

// The scratch tile that holds pixels laid over by wet paint (with_wet_paint's result).
ITile* wet_paint_scratch_tile(const uint32_t* pixels) {
  for (ITile* t : {compositor_grabbed_tiles[2], compositor_grabbed_tiles[3]})
    if (t && t->pixels() == pixels) return t;
  return nullptr;
}

bool wet_paint_in_tile(picture* p, int16_t row, int16_t col) {
  if (!p->wet_layer) return false;
  for (int16_t plane : {plane_wet_1, plane_wet_2}) {
    IPictureDatabase* db = p->plane_database(plane);
    if (!db || col >= db->GetXTiles() || row >= db->GetYTiles()) continue;
    if (!db->GetTileControl(row * db->GetXTiles() + col)->IsConstant()) return true;
  }
  return false;
}

std::vector<uint32_t>& onion_skin_block() {
  static std::vector<uint32_t> block(static_cast<size_t>(RIP::kTileSide) * RIP::kTileSide);
  return block;
}

// Combines the tile with the same tile of the earlier frames into the onion-skin block; null
// when a frame's tile cannot be had. Given a job of an averaged view that keeps means (kept, then
// kept.copy set), the means of the frames laid together are kept on the tile, and the frames are
// laid together only over the rows whose means are made again: the tile alone stands for them when
// every mean the job reads holds.
const uint32_t* onion_skin_tile(ITile* tile, int16_t mode, picture* const frames[4], int16_t row,
                                int16_t col, const ShortRect& piece, int32_t zoom, const TileCombineJob* job = nullptr,
                                CombinedMeans* kept = nullptr) {
  ViewTracingProc trace = IRIP::get_view_tracing(mode);
  if (!trace) return nullptr;
  HeldTile earlier[4];
  ITile* tiles[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int16_t i = 0; i < mode - 1; ++i) {
    IPictureDatabase* db = frames[i] ? frames[i]->plane_database(plane_colour) : nullptr;
    new (&earlier[i]) HeldTile(db, row, col);
    if (!earlier[i].tile) return nullptr;
    tiles[i] = earlier[i].tile;
  }
  // An averaged view averages whole blocks, also those the piece's edges cut: the frames are laid
  // together over all of them, else the block would take in what the block held for another tile.
  ShortRect laid = piece;
  snap_rect_to_zoom_step(laid, zoom);
  laid = tbx_sect_rect(laid, ShortRect{0, 0, RIP::kTileSide, RIP::kTileSide});
  if (job && kept) {
    *kept = combined_means_for_job(tile, tiles, mode - 1, uint64_t{1} | static_cast<uint64_t>(mode) << 1, *job);
    if (kept->copy) {
      const SourceRows rows = rows_to_combine(*kept, *job);
      if (rows.bottom <= rows.top) {
        kept->may_make = false;
        return tile->pixels();
      }
      const ShortRect whole_rows{rows.top, 0, rows.bottom, RIP::kTileSide};
      tbx_union_rect(&laid, &whole_rows, &laid);
    }
  }
  const Rect r{laid.top, laid.left, laid.bottom, laid.right};
  trace(tile, tiles[0], tiles[1], tiles[2], tiles[3], onion_skin_block().data(), RIP::kTileSide,
        RIP::kTileSide, 1, &r);
  return onion_skin_block().data();
}

// The movie's onion-skin mode (its slot count) and the pictures its other slots show, in slot
// order; 0 without two slots at least.
int16_t onion_skin_frames(const MovieRecord& movie, picture* frames[4]) {
  if (movie.slot_count < 2 || movie.slot_count > kMaxOnionSlots) return 0;
  int n = 0;
  for (int16_t i = 0; i < movie.slot_count && n < 4; ++i)
    if (i != movie.document_slot) frames[n++] = movie.slots[i].shown;
  return movie.slot_count;
}

bool is_drawn_from_pixels(int16_t kind) {
  return kind != kind_group && kind != kind_shape && kind != kind_text;
}

// The picture that stands for an item whose layer mask applies: a rasterised copy for the kinds
// that are not plain pixels (shapes and texts included), and for image layers being freely
// transformed or placed. Null for a shape or a text drawn as itself.
picture* masked_stand_in(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (!item->layer_mask || !item->layer_mask->enabled) return l;
  const bool needs_copy = (item->kind != kind_image_layer && item->kind != 4) ||
                          (l && item->kind == kind_image_layer && l->framed && l->transform_state > 0);
  if (!needs_copy) return l;
  // The native files' raster companion, kept with the item; made again once out of date.
  layer* copy = current_raster_companion(item);
  if (!copy && make_raster_companion(item)) copy = current_raster_companion(item);
  return copy ? copy : l;
}

void fit_mask(picture* target, canvas* c) {
  layer* l = dynamic_cast<layer*>(target);
  // A mask shown through other values is not the one to fit: the change showing them settles it.
  if (!l || !l->layer_mask || l->being_painted || layer_mask_values_shown(l->layer_mask)) return;
  fit_layer_mask_to_layer(l, c->bounds);
}

bool is_dragged(const cruiser* item, const LayerWalker& walker) {
  return item->selected || walker.effective_selected;
}

}  // namespace

const uint32_t* wet_paint_tile(int16_t plane) {
  ITile* t = compositor_grabbed_tiles[plane == 0 ? 2 : 3];
  return t ? t->pixels() : nullptr;
}

namespace {

bool apply_wet_paint(canvas* c, picture* p, const uint32_t* tile, int16_t row, int16_t column,
                     ShortRect piece, int16_t plane, bool is_layer) {
  if (!c || !p || !tile || !p->wet_layer) return false;
  ITile*& scratch = compositor_grabbed_tiles[plane == 0 ? 2 : 3];
  if (!scratch) scratch = ITileManager::instance().grab_tile();
  IPictureDatabase* wet = p->plane_database(plane == 0 ? plane_wet_1 : plane_wet_2);
  if (!scratch || !wet || column >= wet->GetXTiles() || row >= wet->GetYTiles()) return false;
  if (wet->GetTileControl(row * wet->GetXTiles() + column)->IsConstant()) return false;
  ITile* wet_tile = wet->GetLoadTile(row, column, false, nullptr);
  if (!wet_tile) return false;
  const int32_t fringe = plane == 0 ? wet_fringe_value : 0;
  if (is_layer) {
    // A reduced view samples up and to the left of the piece.
    const double zoom = c->view.zoom / 65536.0;
    const int16_t g = static_cast<int16_t>(zoom < 1.0 ? static_cast<int32_t>(1.0 / zoom) + 1 : 1);
    piece.top = static_cast<int16_t>(std::max(0, piece.top - g));
    piece.left = static_cast<int16_t>(std::max(0, piece.left - g));
  }
  snap_rect_to_zoom_step(piece, c->view.zoom);
  piece = tbx_sect_rect(piece, ShortRect{0, 0, RIP::kTileSide, RIP::kTileSide});
  uint32_t* out = scratch->pixels();
  const uint32_t* wet_pixels = wet_tile->pixels();
  const int32_t count = piece.right - piece.left;
  if (count <= 0) return true;
  for (int32_t y = piece.top; y < piece.bottom; ++y) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(y) * RIP::kTileSide + piece.left;
    std::copy(tile + at, tile + at + count, out + at);
    if (is_layer)
      DirezazIda::ApplyWetPaintLayer(out + at, wet_pixels + at, count, fringe);
    else
      DirezazIda::ApplyWetPaint(out + at, wet_pixels + at, count, fringe);
  }
  return true;
}

}  // namespace

bool apply_canvas_wet_paint(canvas* c, picture* p, const uint32_t* tile, int16_t row, int16_t column,
                            const ShortRect& piece, int16_t plane) {
  return apply_wet_paint(c, p, tile, row, column, piece, plane, false);
}

bool apply_layer_wet_paint(canvas* c, picture* p, const uint32_t* tile, int16_t row, int16_t column,
                           const ShortRect& piece, int16_t plane) {
  return apply_wet_paint(c, p, tile, row, column, piece, plane, true);
}

bool input_is_pending() { return GetInputState() && (GetQueueStatus(kKeyOrButton) & 0xFFFF) != 0; }

namespace {

// The part of the band whose every pixel samples a pixel of the canvas (empty when the view is
// turned or none does). Unturned, window columns map to document columns and rows to rows on
// their own and in order, so the pixels inside form one rectangle; its edges are first worked
// out from the steps and then settled by mapping the pixels beside them.
ShortRect canvas_cover_in_band(const canvas* c, const ViewTransform& view, const ShortRect& band) {
  int32_t dx = 0, dy = 0, row_dx = 0, row_dy = 0;
  view.toDocument.Get(&dx, &dy, &row_dx, &row_dy);
  if (dy != 0 || row_dx != 0 || dx <= 0 || row_dy <= 0 || tbx_empty_rect(band)) return ShortRect{};
  const FixedPoint origin = view_point_to_doc(view, ShortPoint{band.top, band.left});
  // [first, end) of the n window pixels of a row or column whose document coordinate lies in
  // [0, limit); at(i) maps the i-th of them.
  auto inside_run = [](int32_t start, int32_t step, int32_t limit, int32_t n, auto at) {
    const int64_t lo = 0, hi = static_cast<int64_t>(limit) << 16;
    auto ceil_div = [](int64_t a, int64_t b) { return a <= 0 ? int64_t{0} : (a + b - 1) / b; };
    auto in = [&](int32_t i) {
      const int32_t v = at(i);
      return v >= 0 && (v >> 16) < limit;
    };
    int32_t first = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(lo - start, step), 0, n));
    int32_t end = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(hi - start, step), 0, n));
    while (first > 0 && in(first - 1)) --first;
    while (first < n && !in(first)) ++first;
    end = std::max(end, first);
    while (end > first && !in(end - 1)) --end;
    while (end < n && in(end)) ++end;
    return std::pair<int32_t, int32_t>{first, end};
  };
  const auto [left, right] = inside_run(origin.x, dx, c->width, band.right - band.left, [&](int32_t i) {
    return view_point_to_doc(view, ShortPoint{band.top, static_cast<int16_t>(band.left + i)}).x;
  });
  const auto [top, bottom] = inside_run(origin.y, row_dy, c->height, band.bottom - band.top, [&](int32_t i) {
    return view_point_to_doc(view, ShortPoint{static_cast<int16_t>(band.top + i), band.left}).y;
  });
  if (left >= right || top >= bottom) return ShortRect{};
  return ShortRect{static_cast<int16_t>(band.top + top), static_cast<int16_t>(band.left + left),
                   static_cast<int16_t>(band.top + bottom), static_cast<int16_t>(band.left + right)};
}

// Visits the parts of rect inside and outside area (inside: true). A piece also samples up to
// two pixels before its left and top edges, so the parts go in an order in which that overlap
// is always drawn again by the part it belongs to: those below and right of area, the inside,
// then those left of and above it.
template <typename Visit>
void visit_split(const ShortRect& rect, const ShortRect& area, Visit visit) {
  const ShortRect in = tbx_sect_rect(rect, area);
  if (tbx_empty_rect(in)) {
    visit(rect, false);
    return;
  }
  const ShortRect below{in.bottom, rect.left, rect.bottom, rect.right};
  const ShortRect right{in.top, in.right, in.bottom, rect.right};
  const ShortRect left{in.top, rect.left, in.bottom, in.left};
  const ShortRect above{rect.top, rect.left, in.top, rect.right};
  for (const ShortRect& part : {below, right})
    if (!tbx_empty_rect(part)) visit(part, false);
  visit(in, true);
  for (const ShortRect& part : {left, above})
    if (!tbx_empty_rect(part)) visit(part, false);
}

// The walk of one band: everything drawn goes through the runner.
bool walk_band(canvas* c, uint32_t* buffer, const ShortRect& band, const ViewTransform& view,
               bool interrupted, TbxRgnHandle pending, picture* p, BandRunner& runner) {
  composited_band_pixels() += static_cast<uint64_t>(std::max(0, band.bottom - band.top)) *
                              static_cast<uint64_t>(std::max(0, band.right - band.left));
  const bool tables = tonal_tables_shown() && p == c && c == current_canvas;
  const bool hidden = (p->flags & kItemHidden) != 0;
  picture* frames[4] = {nullptr, nullptr, nullptr, nullptr};
  int16_t onion_mode = 0;
  if (!hidden && tracing_paper_shown && c->frame_stack) onion_mode = onion_skin_frames(*c->frame_stack, frames);
  if (onion_mode < 2 || onion_mode > 5) onion_mode = 0;
  MaskChannel* canvas_mask = hidden ? nullptr : first_visible_mask(c);
  const bool channel_alone = c->channel_view[0] && c->channel_view[1];
  const bool mask_view = !hidden && channel_alone && !c->channel_view[2] && canvas_mask;
  const bool channel_overlay = !hidden && c->channel_view[0] && c->channel_view[2];

  if (scratch_rows.capacity < kColourScratch && !alloc_scratch_rows(kColourScratch)) return true;
  const int32_t band_width = band.right - band.left;
  if (band_width > scratch_rows.capacity && !alloc_scratch_rows(band_width)) return true;
  const int32_t band_rows = band.bottom - band.top;
  const uint32_t background = surround_color();
  // Where the canvas's own pixels cover the band, the background would only be written over;
  // a canvas tile that cannot be had there gets the background instead. Averaged views too: each
  // window pixel goes to the tile its unreduced point lies in, as unaveraged.
  const ShortRect cover = mask_view || onion_mode ? ShortRect{} : canvas_cover_in_band(c, view, band);
  const bool covered = !tbx_empty_rect(cover);
  if (!interrupted && band_rows > 0) {
    // Only what lies beside the canvas (all of the band when it covers none of it).
    visit_split(band, cover, [&](const ShortRect& part, bool inside) {
      if (!inside) runner.fill(buffer, part, background);
    });
  }
  const ShortRect canvas_area{0, 0, c->height, c->width};
  // Far zoomed out, the whole band stands for more document pixels than a document rectangle can
  // hold: only the part of it that shows the canvas is taken into document coordinates, or no
  // piece of the canvas would be drawn and the band would show what its buffer held before.
  const ShortRect shown = window_part_showing(view, band, canvas_area);
  if (tbx_empty_rect(shown)) return interrupted;
  const ShortRect o = tbx_sect_rect(window_rect_to_doc_rect(view, shown), canvas_area);
  if (tbx_empty_rect(o)) return interrupted;
  TileWalk walk{view, band, pending, interrupted, true};
  const int32_t zoom = c->view.zoom;

  // The canvas's own pixels; its pieces are grown so that no seam shows between tiles. Shown
  // tables change only the part that applying them would change, so that the preview is what
  // confirming does.
  IPictureDatabase* pixels = p->plane_database(plane_colour);
  IPictureDatabase* canvas_mask_db = mask_view ? canvas_mask->mask_plane.database() : nullptr;
  const TonalPreviewArea toned = tables ? tonal_preview_area(c) : TonalPreviewArea{};
  const ShortRect canvas_toned = c->current_layer ? ShortRect{} : toned.area;
  auto canvas_pieces = [&](bool lookup) {
    return [&, lookup](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
             if (hidden) {
               TileCombineJob job = tile_job(view, fill, band, piece, row, col, 0, 0, buffer, zoom);
               job.mode = combine_checkerboard;
               HeldTile none;
               runner.tile(job, none);
               return;
             }
             if (mask_view) {
               HeldTile tile(canvas_mask_db, row, static_cast<int16_t>(col / 4));
               if (!tile.tile) return;
               MaskCombineJob job = mask_job(view, fill, band, piece, row, col, 0, 0, buffer);
               job.mode = lookup ? combine_mask_grey_lookup : combine_mask_grey;
               job.mask = tile.bytes(col);
               runner.mask(job, tile);
               return;
             }
             HeldTile tile(pixels, row, col);
             if (!tile.pixels()) {
               if (covered) runner.fill(buffer, fill, background);
               return;
             }
             const uint32_t* source = tile.pixels();
             const bool immediate = onion_mode || wet_paint_in_tile(p, row, col);
             TileCombineJob job = tile_job(view, fill, band, piece, row, col, 0, 0, buffer, zoom);
             job.mode = lookup ? combine_copy_lookup : combine_copy;
             job.lookup_by_own_mask = lookup && toned.by_selection;
             job.lookup_outside = toned.outside;
             CombinedMeans kept;
             if (immediate) {
               runner.now();
               if (onion_mode) {
                 // The frames lie under the canvas as it shows, its wet paint too. Means kept on the
                 // tile would not see the paint change, so a tile with paint is laid together anew.
                 const uint32_t* painted = with_wet_paint(c, p, source, row, col, piece, false);
                 ITile* shown = painted == source ? tile.tile : wet_paint_scratch_tile(painted);
                 if (!shown) return;
                 const bool keeps = shown == tile.tile;
                 source = onion_skin_tile(shown, onion_mode, frames, row, col, piece, zoom, keeps ? &job : nullptr,
                                          &kept);
                 if (!source) return;
               } else {
                 source = with_kept_wet_paint(c, p, tile.tile, row, col, piece, false, job, kept);
               }
             }
             job.source = source;
             if (immediate) {
               if (kept.copy) job.combined = &kept;
               combine_tile_rows(job);
               return;
             }
             limit_to_picture(job, c->height, c->width);
             job.reduced = reduced_copy_for_job(tile.tile, job, held_by_work(tile.tile));
             runner.tile(job, tile);
    };
  };
  visit_split(o, canvas_toned, [&](const ShortRect& part, bool inside) {
    walk.run(part, c->height, c->width, canvas_area, 0, 0, true, canvas_pieces(inside));
  });

  // Layers from the bottom of the stack up; layers being dragged show at their new place.
  const int16_t drag_v = drag_offset_v, drag_h = drag_offset_h;
  const bool layer_mask_on_view = has_visible_layer_mask(c);
  const MaskChannel* edited_mask = mask_being_edited(c);
  LayerWalker walker;
  walker.Init(&p->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    // While a mask is shown alone only the layer that owns it is drawn (as that mask).
    if ((layer_mask_on_view && item != c->current_layer) || (!layer_mask_on_view && channel_alone)) {
      if (is_drawn_from_pixels(item->kind)) fit_mask(dynamic_cast<picture*>(item), c);
      continue;
    }
    if (item->flags & kItemHidden) continue;
    if (item->kind == kind_group) continue;
    const bool dragged = (drag_v || drag_h) && is_dragged(item, walker);
    const int16_t dv = dragged ? drag_v : 0, dh = dragged ? drag_h : 0;
    // A masked shape or text shows through its copy, as the other kinds drawn from pixels do.
    picture* e = masked_stand_in(item);
    if (!e && (item->kind == kind_shape || item->kind == kind_text)) {
      const ShortRect extent = tbx_sect_rect(tbx_moved_rect(item->bounds, dh, dv), o);
      if (tbx_empty_rect(extent) || interrupted) continue;
      runner.now();
      FixedAffine to_band = band_mapping(view, band);
      if (dragged)
        to_band.OffsetOrigin(FixedPoint{-(static_cast<int32_t>(dh) << 16), -(static_cast<int32_t>(dv) << 16)});
      const int16_t rows = static_cast<int16_t>(band_rows), width = static_cast<int16_t>(band_width);
      if (item->kind == kind_shape) {
        if (item->flags & SHAPE_FILL) render_shape_with_affine(item, to_band, kFillPass, buffer, rows, width);
        if (item->flags & SHAPE_STROKE) render_shape_with_affine(item, to_band, kStrokePass, buffer, rows, width);
      } else if (item->kind == kind_text) {
        render_text_to_buffer(item, to_band, buffer, rows, width);
      }
      continue;
    }
    if (!e) e = dynamic_cast<picture*>(item);
    if (!e) continue;
    // Extent: the whole canvas while the mask is shown everywhere; an image layer's wet paint
    // may reach beyond its bounds.
    MaskChannel* shown = first_visible_mask(e);
    ShortRect extent = e->bounds;
    if (e->view_as_mask && shown) {
      extent = c->bounds;
    } else if (e->kind == kind_image_layer && e->wet_layer) {
      const Rect w = e->wet_layer->GetWetRect();
      const ShortRect wet{w.top, w.left, w.bottom, w.right};
      if (!tbx_empty_rect(wet)) tbx_union_rect(&extent, &wet, &extent);
    }
    extent = tbx_sect_rect(tbx_moved_rect(extent, dh, dv), o);
    if (tbx_empty_rect(extent)) continue;

    const uint8_t saved_view = e->view_as_mask;
    const bool as_mask = e->layer_mask && e->layer_mask->shown && e->layer_mask == edited_mask;
    e->view_as_mask = item == c->current_layer && as_mask ? 1 : 0;
    fit_mask(e, c);
    runner.setup(e);
    shown = first_visible_mask(e);
    const bool draw_mask = e->view_as_mask && shown;
    IPictureDatabase* shown_db = draw_mask && shown != e->layer_mask ? shown->mask_plane.database() : nullptr;
    const bool mask_in_use = e->layer_mask && e->layer_mask->enabled;
    IPictureDatabase* db = e->plane_database(plane_colour);
    const int16_t pos_v = static_cast<int16_t>(e->origin_v + dv);
    const int16_t pos_h = static_cast<int16_t>(e->origin_h + dh);
    const ShortRect local = tbx_moved_rect(extent, static_cast<int16_t>(-pos_h), static_cast<int16_t>(-pos_v));
    // A layer piece must stay inside the canvas once placed.
    const ShortRect inside = tbx_moved_rect(canvas_area, static_cast<int16_t>(-pos_h), static_cast<int16_t>(-pos_v));
    const bool current = c->current_layer == e || c->current_layer == item;
    // Shown changed, the current layer is blended by the canvas's selection as confirming does.
    IPictureDatabase* toned_selection =
        tables && current && toned.by_selection ? c->plane_database(plane_colour) : nullptr;
    walk.run(local, e->height, e->width, inside, pos_v, pos_h, false,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               if (draw_mask) {
                 MaskCombineJob job = mask_job(view, fill, band, piece, row, col, pos_v, pos_h, buffer);
                 job.mode = tables && !c->current_layer ? combine_mask_grey_lookup_combine
                                                        : combine_mask_grey_combine;
                 job.scratch = scratch_rows.rows[0];
                 if (shown == e->layer_mask) {
                   runner.now();
                   HeldTile mask_tile;
                   job.mask = layer_mask_bytes(e->layer_mask, row * RIP::kTileSide + e->origin_v,
                                               col * RIP::kTileSide + e->origin_h, mask_tile);
                   combine_mask_rows(job);
                   return;
                 }
                 HeldTile tile(shown_db, row, static_cast<int16_t>(col / 4));
                 if (!tile.tile) return;
                 job.mask = tile.bytes(col);
                 runner.mask(job, tile);
                 return;
               }
               HeldTile tile(db, row, col);
               if (!tile.pixels()) return;
               TileCombineJob job = tile_job(view, fill, band, piece, row, col, pos_v, pos_h, buffer, zoom);
               job.mode = tables && current ? combine_lookup : combine_masked;
               job.lookup_limited = true;
               job.lookup_area = tbx_moved_rect(toned.area, static_cast<int16_t>(-e->origin_h),
                                                static_cast<int16_t>(-e->origin_v));
               job.lookup_selection = toned_selection;
               job.lookup_outside = toned.outside;
               job.selection_offset_v = e->origin_v;
               job.selection_offset_h = e->origin_h;
               job.source = tile.pixels();
               job.scratch = scratch_rows.rows[0];
               const bool immediate = mask_in_use || toned_selection || wet_paint_in_tile(e, row, col);
               if (!immediate) {
                 limit_to_picture(job, e->height, e->width);
                 job.reduced = reduced_copy_for_job(tile.tile, job, held_by_work(tile.tile));
                 runner.tile(job, tile);
                 return;
               }
               runner.now();
               CombinedMeans kept;
               job.source = with_kept_wet_paint(c, e, tile.tile, row, col, piece, true, job, kept);
               if (kept.copy) job.combined = &kept;
               HeldTile mask_tile;
               if (mask_in_use)
                 job.mask = layer_mask_bytes(e->layer_mask, row * RIP::kTileSide + e->origin_v,
                                             col * RIP::kTileSide + e->origin_h, mask_tile);
               // A masked tile, and one shown changed through the selection, keeps its means as any
               // other: the mask's bytes are reduced beside them and the changed colours and their
               // blend are worked out from the means, so neither a new mask nor a new preview or
               // selection touches them. With wet paint laid over it, it keeps those with the paint.
               if (!kept.copy) job.reduced = reduced_copy_for_job(tile.tile, job, held_by_work(tile.tile));
               combine_tile_rows(job);
             });
    // What was collected for this layer carries its own set-up and runs with the layers after
    // it, so that a band is handed to the threads once rather than once a layer.
    e->view_as_mask = saved_view;
  }

  // The shown channels laid over the image in their colours.
  if (channel_overlay) {
    walk.run(o, c->height, c->width, canvas_area, 0, 0, true,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               for (ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next) {
                 MaskChannel* m = reinterpret_cast<MaskChannel*>(n);
                 if (!m->shown) continue;
                 HeldTile tile(m->mask_plane.database(), row, static_cast<int16_t>(col / 4));
                 if (!tile.tile) continue;
                 MaskCombineJob job = mask_job(view, fill, band, piece, row, col, 0, 0, buffer);
                 job.mode = combine_mask_colour_overlay;
                 job.mask = tile.bytes(col);
                 job.colour = m->overlay_colour;
                 job.opacity = m->overlay_opacity;
                 runner.mask(job, tile);
               }
             });
  }
  return interrupted;
}

}  // namespace

uint64_t& composited_band_pixels() {
  static uint64_t pixels = 0;
  return pixels;
}

bool composite_band(canvas* c, uint32_t* buffer, const ShortRect& band, const ViewTransform& view,
                    bool interrupted, TbxRgnHandle pending, picture* p) {
  if (!c || !buffer || !p) return interrupted;
  BandRunner runner(band, compositing_threads(), rows_repeat_in(view));
  interrupted = walk_band(c, buffer, band, view, interrupted, pending, p, runner);
  runner.flush();
  return interrupted;
}

namespace {

// Bands in hand at once: enough that a share a loaded machine holds back, or the calling thread
// put aside between two bands, leaves the other threads bands to draw rather than all of them
// waiting for it; but their buffers stay within the last-level cache, since buffers beyond it
// send every pixel drawn out to memory and back. A 4096-pixel-wide window measured slower with
// 64 MB of bands in hand than with 16, and faster with 32 (eight bands a tile high) than with
// 16 on a machine whose other work kept every core busy.
constexpr int32_t kMostBandsInFlight = 32;
constexpr size_t kBandBufferBytes = size_t{32} << 20;
// While a thread the system put aside holds back the oldest band, bands go on being walked past
// it into buffers of up to this much in all (a buffer is only touched once a band is drawn in it):
// on a machine with twice as many threads wanting to run as cores, every redraw of a large view
// met such a band, and the other threads waited for it with nothing to draw.
constexpr size_t kHeldBackBandBufferBytes = size_t{96} << 20;
constexpr int32_t kLeastShareRows = 16;
// The rows of a band's pieces: a thread takes a share's worth of them at once, but the last of a
// redraw go a few at a time, so that a thread the system puts aside there holds back only those
// few rows (on a machine with three threads wanting every core, a thread was put aside inside a
// share for tens of milliseconds). Every run walks the band's steps again, so pieces are not cut
// finer than this.
constexpr int32_t kPieceRows = 8;

// Whether some part of the picture is drawn at once on the calling thread (wet paint, layer
// masks, shapes and text, onion skins): its bands then go one at a time, each shared out by rows.
bool drawn_on_calling_thread(canvas* c, picture* p) {
  if (p->wet_layer) return true;
  picture* frames[4] = {nullptr, nullptr, nullptr, nullptr};
  if (tracing_paper_shown && c->frame_stack && onion_skin_frames(*c->frame_stack, frames)) return true;
  LayerWalker walker;
  walker.Init(&p->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if ((item->flags & kItemHidden) || item->kind == kind_group) continue;
    if (item->kind == kind_shape || item->kind == kind_text) return true;
    const picture* e = dynamic_cast<picture*>(item);
    if (e && (e->wet_layer || e->layer_mask)) return true;
  }
  return false;
}

// The buffers of the bands in flight, kept from one call to the next.
uint32_t* band_buffer(int32_t slot, size_t words) {
  struct Buffer {
    std::unique_ptr<uint32_t[]> pixels;
    size_t words = 0;
  };
  static std::vector<Buffer> buffers(kMostBandsInFlight);
  Buffer& b = buffers[static_cast<size_t>(slot)];
  if (b.words < words) {
    b.pixels.reset(new (std::nothrow) uint32_t[words]);
    b.words = b.pixels ? words : 0;
  }
  return b.pixels.get();
}

}  // namespace

bool composite_bands(canvas* c, uint32_t* buffer, const ShortRect& area, int32_t band_rows,
                     const ViewTransform& view, TbxRgnHandle pending, picture* p,
                     const BandShow& show) {
  if (!c || !buffer || !p || band_rows <= 0 || tbx_empty_rect(area)) return false;
  const int32_t threads = compositing_threads();
  const int32_t height = area.bottom - area.top;
  bool interrupted = false;
  auto band_at = [&](int32_t k, int32_t rows) {
    const int32_t top = area.top + k * rows;
    return ShortRect{static_cast<int16_t>(top), area.left,
                     static_cast<int16_t>(std::min<int32_t>(top + rows, area.bottom)), area.right};
  };
  auto one_at_a_time = [&] {
    for (int32_t k = 0; k * band_rows < height; ++k) {
      const ShortRect band = band_at(k, band_rows);
      interrupted = composite_band(c, buffer, band, view, interrupted, pending, p);
      show(band, buffer, interrupted);
    }
    return interrupted;
  };
  // The band buffers serve one call at a time: a call made while bands are in hand (from what is
  // done with a band) goes one band at a time in its own buffer.
  static bool bands_in_hand = false;
  if (bands_in_hand || height <= band_rows || drawn_on_calling_thread(c, p)) return one_at_a_time();
  // Bands of a tile's height at least, so that walking them meets each tile about once rather
  // than once for every band of the redraw buffer's height. An averaged view samples each piece
  // from its own start scaled down with rounding, so its pixels depend on where the bands are
  // cut: its bands keep the redraw's height, and are walked while the bands before them are drawn.
  const int32_t rows = averages_at_zoom(c->view.zoom) ? band_rows : std::max(band_rows, RIP::kTileSide);
  const int32_t count = (height + rows - 1) / rows;
  const size_t width = static_cast<size_t>(area.right - area.left);
  const size_t words = static_cast<size_t>(rows) * width;
  struct InHand {
    InHand() { bands_in_hand = true; }
    ~InHand() { bands_in_hand = false; }
  };
  if (threads <= 1) {
    // On the calling thread alone, the taller bands go one after another through a buffer of
    // their own: a piece of a tile then is set up, clipped and started once, where the redraw's
    // bands cut most tiles in two, and zoomed out the tile's rows are read in one run. The first
    // redraw at 33 % after every tile was taken for writing, one thread, measured 4 % quicker.
    uint32_t* pixels = rows > band_rows ? band_buffer(0, words) : nullptr;
    if (!pixels) return one_at_a_time();
    InHand in_hand;
    for (int32_t k = 0; k < count; ++k) {
      const ShortRect band = band_at(k, rows);
      interrupted = composite_band(c, pixels, band, view, interrupted, pending, p);
      show(band, pixels, interrupted);
    }
    return interrupted;
  }
  // The bands in hand are cut into row shares that go out as threads come free.
  const int32_t affordable = static_cast<int32_t>(std::max<size_t>(2, kBandBufferBytes / (words * sizeof(uint32_t))));
  const int32_t ahead = std::min({count, kMostBandsInFlight, affordable});
  const int32_t most_ahead = std::min<int32_t>(
      {count, kMostBandsInFlight, static_cast<int32_t>(std::max<size_t>(ahead, kHeldBackBandBufferBytes / (words * sizeof(uint32_t))))});
  // Two shares for every thread among the bands in hand. (Shares cut to the second-level cache's
  // size, 16 rows of a 4096-pixel row, measured no faster: every share walks its pieces' set-up
  // and clips again.)
  const int32_t pieces = std::clamp((2 * threads + ahead - 1) / ahead, 1, std::max(1, rows / kLeastShareRows));
  const int32_t share_rows = (rows + pieces - 1) / pieces;
  const int32_t share_pieces = (share_rows + kPieceRows - 1) / kPieceRows;
  for (int32_t i = 0; i < most_ahead; ++i)
    if (!band_buffer(i, words)) return one_at_a_time();
  struct Slot {
    std::unique_ptr<BandRunner> runner;
    ShortRect band;
    uint32_t* pixels = nullptr;
    bool cut_short = false;
  };
  std::vector<Slot> slots(static_cast<size_t>(most_ahead));
  const size_t most_held = most_held_tiles();
  const bool rows_repeat = rows_repeat_in(view);
  InHand in_hand;
  run_band_pipeline(
      threads, count, ahead, most_ahead, share_pieces,
      [&](int32_t k) {
        Slot& s = slots[static_cast<size_t>(k % most_ahead)];
        s.band = band_at(k, rows);
        s.pixels = band_buffer(k % most_ahead, words);
        s.runner = std::make_unique<BandRunner>(s.band, threads, rows_repeat, true);
        interrupted = walk_band(c, s.pixels, s.band, view, interrupted, pending, p, *s.runner);
        s.cut_short = interrupted;
        return s.cut_short ? 0 : (s.band.bottom - s.band.top + kPieceRows - 1) / kPieceRows;
      },
      [&](int32_t k, int32_t from, int32_t to) {
        const Slot& s = slots[static_cast<size_t>(k % most_ahead)];
        s.runner->run_rows(static_cast<int16_t>(s.band.top + from * kPieceRows),
                           static_cast<int16_t>(std::min<int32_t>(s.band.top + to * kPieceRows, s.band.bottom)));
      },
      // A band drawn gives its tiles back at once, before the bands ahead of it are: then a band
      // that a thread put aside holds back keeps only its own tiles from the walk.
      [&](int32_t k) { slots[static_cast<size_t>(k % most_ahead)].runner->release(); },
      [&](int32_t k) {
        Slot& s = slots[static_cast<size_t>(k % most_ahead)];
        s.runner.reset();
        show(s.band, s.pixels, s.cut_short);
      },
      [&] { return tiles_held_by_work() >= most_held; });
  return interrupted;
}

bool composite_depth_band(canvas* c, uint32_t* depth, const ShortRect& chunk,
                          const ViewTransform& identity, bool interrupted, TbxRgnHandle pending,
                          picture* p) {
  if (!c || !depth || !p) return interrupted;
  if (scratch_rows.capacity < kDepthScratch && !alloc_scratch_rows(kDepthScratch)) return true;
  const int32_t width = chunk.right - chunk.left;
  if (!interrupted)
    std::fill(depth, depth + static_cast<ptrdiff_t>(chunk.bottom - chunk.top) * width, kEmptyDepth);
  const ShortRect o = tbx_sect_rect(window_rect_to_doc_rect(identity, chunk), c->bounds);
  if (tbx_empty_rect(o)) return interrupted;
  TileWalk walk{identity, chunk, pending, interrupted, false};
  const bool hidden = (p->flags & kItemHidden) != 0;
  IPictureDatabase* canvas_depth = p->plane_database(plane_depth);
  if (!hidden && canvas_depth) {
    walk.run(o, c->height, c->width, c->bounds, 0, 0, true,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               HeldTile tile(canvas_depth, row, col);
               if (!tile.pixels()) return;
               TileCombineJob job;
               job.mode = combine_canvas_depth;
               job.window_to_doc = &identity.toDocument;
               job.window_rect = fill;
               job.start = start_point(identity, fill, 0, 0);
               job.source = tile.pixels();
               job.source_top = static_cast<int16_t>(row * RIP::kTileSide);
               job.source_left = static_cast<int16_t>(col * RIP::kTileSide);
               job.piece = piece;
               job.buffer = depth;
               job.band = chunk;
               job.scratch = scratch_rows.rows[0];
               combine_tile_rows(job);
             });
  }
  const int16_t drag_v = drag_offset_v, drag_h = drag_offset_h;
  LayerWalker walker;
  walker.Init(&p->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if ((item->flags & kItemHidden) || item->kind == kind_group || item->kind == kind_text) continue;
    // Shapes contribute nothing to the depth rows.
    if (item->kind == kind_shape) continue;
    picture* e = dynamic_cast<picture*>(item);
    if (!e) continue;
    const bool dragged = (drag_v || drag_h) && is_dragged(item, walker);
    const int16_t dv = dragged ? drag_v : 0, dh = dragged ? drag_h : 0;
    const int16_t pos_v = static_cast<int16_t>(e->origin_v + dv);
    const int16_t pos_h = static_cast<int16_t>(e->origin_h + dh);
    const ShortRect extent = tbx_sect_rect(tbx_moved_rect(e->bounds, dh, dv), o);
    if (tbx_empty_rect(extent)) continue;
    IPictureDatabase* ddb = e->plane_database(plane_depth);
    if (!ddb || !ddb->IsValid()) continue;
    layer* el = dynamic_cast<layer*>(e);
    const int16_t method = el ? el->depth_composite_method : 0;
    depth_combine_setup(method);
    IPictureDatabase* colour = method == 3 ? e->plane_database(plane_colour) : nullptr;
    const ShortRect local = tbx_moved_rect(extent, static_cast<int16_t>(-pos_h), static_cast<int16_t>(-pos_v));
    const ShortRect inside = tbx_moved_rect(c->bounds, static_cast<int16_t>(-pos_h), static_cast<int16_t>(-pos_v));
    walk.run(local, e->height, e->width, inside, pos_v, pos_h, false,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               HeldTile tile(ddb, row, col);
               if (!tile.pixels()) return;
               HeldTile colours(colour, row, col);
               TileCombineJob job;
               job.mode = combine_layer_depth;
               job.window_to_doc = &identity.toDocument;
               job.window_rect = fill;
               job.start = start_point(identity, fill, pos_v, pos_h);
               job.source = tile.pixels();
               job.depth_colour = colours.pixels();
               job.source_top = static_cast<int16_t>(row * RIP::kTileSide);
               job.source_left = static_cast<int16_t>(col * RIP::kTileSide);
               job.piece = piece;
               job.buffer = depth;
               job.band = chunk;
               job.scratch = scratch_rows.rows[0];
               combine_tile_rows(job);
             });
  }
  return interrupted;
}

void setup_picture_combine(picture* target, bool mask_view) {
  if (!target) return;
  const uint8_t shown = target->view_as_mask;
  target->view_as_mask = mask_view ? 1 : 0;
  setup_layer_combine_for_document(target, 0);
  target->view_as_mask = shown;
}
