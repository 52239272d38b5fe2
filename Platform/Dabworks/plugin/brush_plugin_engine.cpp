/*
 * Lets installed brush procedures paint through the engine, and answers the calls they make back
 * while a dab is in progress. The suite's setters store one procedure; after that the engine
 * either hands a pixel procedure runs of a tile's pixels or calls a dab procedure once for a whole
 * dab. A dab procedure gets its working data through the suite's slots, which take no engine
 * argument and reach the single Engine instance, its current footprint and its plug-in buffers.
 * Those slots therefore depend on paint_plugin_dab having set the state, the size and the buffers
 * before it makes the call.
 */
#include "plugin/brush_plugin_engine.h"

#include <algorithm>
#include <cmath>

#include "PicDB/picture_database.h"
#include "Tiles/tile_constants.h"
#include "engine.h"
#include "exact_round.h"

namespace dabworks {

namespace {

constexpr int32_t kSide = RIP::kTileSide;
constexpr uint8_t kNeutralGrain = 128;

// The one record of what is installed, built on first use. Both setters replace it whole, so a
// pixel and a dab procedure are never installed together.
InstalledBrushProcs& procs() {
  static InstalledBrushProcs p;
  return p;
}

// The dab's weights come as 0 ... 65535; procedures see coverage bytes.
uint8_t coverage_byte(uint32_t w) { return static_cast<uint8_t>((w * 255 + 32767) / 65535); }

// A setting of 0 ... 1 as a 16-bit field whose high byte 128 is the middle.
uint16_t centred_field(double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

}  // namespace

const InstalledBrushProcs& installed_brush_procs() { return procs(); }

bool plugin_brush_installed() { return procs().pixel || procs().dab; }

const MethodInfo& plugin_method_info() {
  static const MethodInfo info{100, "", MethodFamily::kPlugin, GrainForm::kNone, false, false};
  return info;
}

// The operations the suite's engine slots lead to; they reach into the engine's dab in progress.
struct PluginBrushOps {
  static Engine& engine() { return Engine::instance(); }

  static ShortRect dab_rect() {
    const Rect& r = engine().footprint_.rect;
    return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                     static_cast<int16_t>(r.right)};
  }

  // Each out pointer may be null when the caller does not want that value. The run offset equals
  // the width because the run buffer is allocated as two rows, so its second half begins there.
  // The buffers are reassigned for each dab, so the pointers must not be kept from one dab to the
  // next.
  static int32_t get_dab_buffers(uint32_t** dab, int32_t* first, int32_t* second, uint32_t** run,
                                 int16_t* run_offset) {
    Engine& e = engine();
    const int32_t w = e.footprint_.width(), h = e.footprint_.height();
    if (dab) *dab = e.plugin_dab_buffer_.empty() ? nullptr : e.plugin_dab_buffer_.data();
    if (first) *first = w;
    if (second) *second = h;
    if (run) *run = e.plugin_run_buffer_.empty() ? nullptr : e.plugin_run_buffer_.data();
    if (run_offset) *run_offset = static_cast<int16_t>(w);
    return 0;
  }

  // The diameter in 16.16: a radius of 10 gives a size of 20 and an answer of 1310720.
  static int32_t brush_size() { return static_cast<int32_t>(std::lround(engine().plugin_size_ * 65536.0)); }

  static int32_t start_dab() {
    Engine& e = engine();
    std::fill(e.plugin_dab_buffer_.begin(), e.plugin_dab_buffer_.end(), 0u);
    return 0;
  }

  // The dab buffer takes the paint colour wherever the dab covers.
  static int32_t prepare_dab() {
    Engine& e = engine();
    const Footprint& f = e.footprint_;
    const uint32_t colour = e.plugin_state_.colour & 0x00FFFFFFu;
    for (size_t i = 0; i < e.plugin_dab_buffer_.size() && i < f.coverage.size(); ++i)
      if (f.coverage[i]) e.plugin_dab_buffer_[i] = colour;
    return 0;
  }

  // With the option key the dab starts from the pixels under it instead.
  static int32_t prepare_dab_option() {
    Engine& e = engine();
    Destination to;
    if (!e.find_destination(to) || to.mask) return 0;
    const Rect& r = e.footprint_.rect;
    const int32_t w = e.footprint_.width();
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const int32_t dy = y + to.off_v;
      // The footprint may hang over the target's edge, so only columns inside it are read. With
      // r.left -3, no offset and a width of 10, a is 0 and b is 7, and the pixels land from buffer
      // column 3 on; the columns cut off keep what they held.
      const int32_t a = std::max(r.left + to.off_h, 0), b = std::min(r.right + to.off_h, to.columns);
      if (dy < 0 || dy >= to.rows || b <= a) continue;
      to.db->pb_get(static_cast<int16_t>(dy), static_cast<int16_t>(a), static_cast<int16_t>(b - a),
                    e.plugin_dab_buffer_.data() + static_cast<size_t>(y - r.top) * w + (a - to.off_h - r.left));
    }
    return 0;
  }

  // Hands the footprint's coverage to the caller as runs without gaps: setup once, then for each
  // row that has coverage row_start, then row for each run. Returns before setup when the
  // footprint is empty, a callback is null or the bounds miss the dab.
  static int32_t walk(const ShortRect* bounds, void* context, DabRowSetup setup, DabRowStart row_start, DabRowProc row) {
    Engine& e = engine();
    const Footprint& f = e.footprint_;
    if (f.empty() || !setup || !row_start || !row) return 0;
    const Rect& r = f.rect;
    const int32_t top = std::max<int32_t>(r.top, bounds ? bounds->top : r.top);
    const int32_t left = std::max<int32_t>(r.left, bounds ? bounds->left : r.left);
    const int32_t bottom = std::min<int32_t>(r.bottom, bounds ? bounds->bottom : r.bottom);
    const int32_t right = std::min<int32_t>(r.right, bounds ? bounds->right : r.right);
    if (bottom <= top || right <= left) return 0;
    const ShortRect area{static_cast<int16_t>(top - r.top), static_cast<int16_t>(left - r.left),
                         static_cast<int16_t>(bottom - r.top), static_cast<int16_t>(right - r.left)};
    // Left goes in the high half and top in the low half. Both pass through uint16_t first, so
    // that a negative top cannot spread its sign bits over left: left 5 and top -2 pack to
    // 0x0005FFFE.
    const int32_t offsets = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(r.left)) << 16) |
                                                 static_cast<uint16_t>(r.top));
    setup(0, &area, offsets, 0, 0, context);
    const int32_t w = f.width();
    e.plugin_bytes_.resize(static_cast<size_t>(w));
    uint8_t* cov = e.plugin_bytes_.data();
    for (int32_t y = area.top; y < area.bottom; ++y) {
      const uint16_t* ws = f.coverage.data() + static_cast<size_t>(y) * w;
      bool started = false;
      for (int32_t x = area.left; x < area.right;) {
        while (x < area.right && coverage_byte(ws[x]) == 0) ++x;
        const int32_t a = x;
        while (x < area.right && (cov[x] = coverage_byte(ws[x])) != 0) ++x;
        // Only the end of the row leaves a run empty here, since the skip above otherwise stops on
        // a covered pixel.
        if (x == a) continue;
        // Deferred until the first run, so a row without coverage never reaches row_start.
        if (!started) {
          row_start(static_cast<int16_t>(y), context);
          started = true;
        }
        row(cov + a, static_cast<int16_t>(x - a), static_cast<int16_t>(a), 0, context);
      }
    }
    return 0;
  }
};

namespace {

int32_t set_pixel_proc(BrushPixelProc proc, int32_t kind) {
  procs() = InstalledBrushProcs{proc, kind, nullptr};
  // The brush may have been taken while nothing was installed.
  if (Engine::instance().bound()) Engine::instance().take_brush();
  return 0;
}

int32_t set_dab_proc(BrushDabProc proc) {
  procs() = InstalledBrushProcs{nullptr, 0, proc};
  if (Engine::instance().bound()) Engine::instance().take_brush();
  return 0;
}

int32_t get_dab_rect(void*, void*, ShortRect* out) {
  if (!out) return 0;
  *out = PluginBrushOps::dab_rect();
  return 0;
}

// The clone source comes first; without one the paint target serves as its own source. The result
// can still be null, and offsets that the context does not supply are given as 0.
int32_t get_brush_source_picture(picture** out, int32_t* a, int32_t* b, int32_t* c) {
  const BrisalGlobalContext& cx = Engine::instance().context();
  picture* source = cx.clone_source && *cx.clone_source ? *cx.clone_source : nullptr;
  if (!source && cx.paint_target) source = *cx.paint_target;
  if (out) *out = source;
  if (a) *a = cx.clone_offset_h ? *cx.clone_offset_h : 0;
  if (b) *b = cx.clone_offset_v ? *cx.clone_offset_v : 0;
  if (c) *c = 0;
  return 0;
}

int32_t get_brush_size() { return PluginBrushOps::brush_size(); }
int32_t get_stroke_direction() { return Engine::instance().direction16(); }
int32_t prepare_dab_option(void*) { return PluginBrushOps::prepare_dab_option(); }
int32_t prepare_dab() { return PluginBrushOps::prepare_dab(); }
int32_t start_dab(void*, int32_t) { return PluginBrushOps::start_dab(); }
int32_t walk_dab_rows(void*, void*, const ShortRect* bounds, void* context, DabRowSetup setup, DabRowStart row_start,
                      DabRowProc row) {
  return PluginBrushOps::walk(bounds, context, setup, row_start, row);
}
int32_t unprovided() { return kBrushOperationUnprovided; }

}  // namespace

// Turns the dab's opacity (0 ... 65535) into the scale each procedure family reads; adding 32767
// before dividing rounds to nearest. Full opacity gives 16448, 516, 65536 and 256 for opacity,
// masked_opacity, amount and strength.
DabState Engine::plugin_state(const DabParams& d, const Destination& to) const {
  DabState s;
  s.colour = d.colour & 0x00FFFFFFu;
  s.opacity = static_cast<uint16_t>((uint32_t{dab_opacity_} * kFullDabOpacity + 32767) / 65535);
  s.masked_opacity = static_cast<uint16_t>((uint32_t{dab_opacity_} * kFullMaskedDabOpacity + 32767) / 65535);
  s.amount = static_cast<int32_t>((uint64_t{dab_opacity_} * 65536 + 32767) / 65535);
  // The displacement brushes read 256 as full strength (their weights are strength x coverage).
  s.strength = static_cast<uint16_t>((uint32_t{dab_opacity_} * 256 + 32767) / 65535);
  s.displacement = s.amount;
  // The offsets of the hue family follow the grain setting, centred at its middle.
  s.offset = centred_field(d.grain);
  // A grain of 0.5 becomes 32768, whose high byte is 128, so the middle setting shifts nothing.
  s.saturation_offset = centred_field(d.grain);
  // This mode is meant for dab procedures, which apply the selection themselves; paint_plugin_rows
  // marks its runs unmasked instead.
  s.mask_mode = to.selection ? (to.draw_mode == kDrawInsideSelection ? kMaskModeInverted : kMaskModeMask) : kMaskModeNone;
  s.option = option_ ? 1 : 0;
  s.transparency = to.on_layer && !to.preserve ? 1 : 0;
  s.canvas_mask = to.on_layer ? 1 : 0;
  return s;
}

// Paints the part of a dab that lies in tile (tc, tr). x0 ... x1 and y0 ... y1 are target
// coordinates, pixels is the whole tile, and weights starts at (x0, y0) with stride entries a row.
void Engine::paint_plugin_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                               int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) {
  const InstalledBrushProcs& p = procs();
  if (!p.pixel) return;
  const int32_t w = x1 - x0;
  // One allocation serves both rows: coverage in the first w bytes, grain in the next w. The
  // pointers are taken after the resize because it can move the storage.
  plugin_bytes_.resize(static_cast<size_t>(w) * 2);
  uint8_t* cov = plugin_bytes_.data();
  uint8_t* grain = cov + w;
  // The selection is folded into the weights already: every run is unmasked.
  DabState state = plugin_state_;
  for (int32_t y = y0; y < y1; ++y) {
    const uint16_t* ws = weights + static_cast<size_t>(y - y0) * stride;
    int32_t a = 0, e = w;
    while (a < e && coverage_byte(ws[a]) == 0) ++a;
    while (e > a && coverage_byte(ws[e - 1]) == 0) --e;
    // Only the ends are trimmed, so a run may hold zero bytes inside, unlike the runs of walk.
    // Coverage 0 0 9 0 7 0 gives a = 2, e = 5 and one run of three pixels.
    if (e <= a) continue;
    for (int32_t i = a; i < e; ++i) cov[i] = coverage_byte(ws[i]);
    if (p.pixel_kind == kPixelProcGrain) {
      if (grain_.present())
        grain_.row(y - to.off_v, x0 + a - to.off_h, e - a, grain + a);
      else
        std::fill(grain + a, grain + e, kNeutralGrain);
    }
    PixelRun run;
    run.flags = kMaskModeNone;
    run.count = static_cast<int16_t>(e - a);
    // Target coordinates become tile coordinates here: in tile column 1, with x0 at kSide + 10 and
    // a = 2, the run starts at tile column 12.
    run.pixels = pixels + static_cast<size_t>(y - tr * kSide) * kSide + (x0 - tc * kSide) + a;
    run.coverage = cov + a;
    run.grain = p.pixel_kind == kPixelProcGrain ? grain + a : nullptr;
    p.pixel(&run, &state);
  }
}

// False means only that no dab procedure is installed. An empty footprint, a missing destination
// or a mask destination returns true with nothing painted.
bool Engine::paint_plugin_dab(const DabParams& d, bool single) {
  const InstalledBrushProcs& p = procs();
  if (!p.dab) return false;
  if (footprint_.empty()) return true;
  Destination to;
  if (!find_destination(to) || to.mask) return true;
  plugin_state_ = plugin_state(d, to);
  plugin_size_ = d.radius * 2.0;
  const size_t area = static_cast<size_t>(footprint_.width()) * footprint_.height();
  plugin_dab_buffer_.assign(area, 0u);
  plugin_run_buffer_.assign(static_cast<size_t>(footprint_.width()) * 2, 0u);
  // The tiles under the dab go into the stroke's undo record before the procedure changes them.
  const Rect& r = footprint_.rect;
  const int32_t left = std::max<int32_t>(r.left + to.off_h, 0), right = std::min<int32_t>(r.right + to.off_h, to.columns);
  const int32_t top = std::max<int32_t>(r.top + to.off_v, 0), bottom = std::min<int32_t>(r.bottom + to.off_v, to.rows);
  if (right > left && bottom > top) {
    open_dab_undo(single);
    // The last tile comes from the last pixel inside, hence the - 1: a right edge of exactly kSide
    // stays in tile 0 and does not touch tile 1.
    for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr)
      for (int32_t tc = left / kSide; tc <= (right - 1) / kSide; ++tc)
        touch(to.db, static_cast<int16_t>(tc), static_cast<int16_t>(tr), !single);
  }
  // The centre in 16.16 and in the footprint's coordinates, without the target's offset: 10.5
  // becomes 688128.
  int32_t centre[2] = {static_cast<int32_t>(std::lround(d.x * 65536.0)), static_cast<int32_t>(std::lround(d.y * 65536.0))};
  p.dab(this, &footprint_, centre, *context_.paint_target, &plugin_state_);
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
  return true;
}

}  // namespace dabworks

void Dabworks_kmwBrushInit(AIBrushSuite* suite) {
  using namespace dabworks;
  if (!suite) return;
  // Slots without an operation still get a callable function, so a plug-in that calls one receives
  // kBrushOperationUnprovided.
  suite->slot1 = suite->slot3 = suite->slot12 = suite->slot15 = suite->slot31 = unprovided;
  for (UnprovidedBrushOperation& s : suite->slots5_10) s = unprovided;
  for (UnprovidedBrushOperation& s : suite->slots22_29) s = unprovided;
  for (UnprovidedBrushOperation& s : suite->slots33_34) s = unprovided;
  suite->kmwSetPixelProc = set_pixel_proc;
  suite->kmwSetDabProc = set_dab_proc;
  suite->kmwGetDabRect = get_dab_rect;
  suite->kmwGetBrushSourcePicture = get_brush_source_picture;
  suite->kmwGetDabBuffers = PluginBrushOps::get_dab_buffers;
  suite->kmwGetBrushSize = get_brush_size;
  suite->kmwGetStrokeDirection = get_stroke_direction;
  suite->kmwPrepareDabOption = prepare_dab_option;
  suite->kmwPrepareDab = prepare_dab;
  suite->kmwStartDab = start_dab;
  suite->kmwWalkDabRows = walk_dab_rows;
}

void Dabworks_kmwClearBrushProcs() {
  // The record is emptied before the brush is taken again, so that take_brush runs with nothing
  // installed.
  dabworks::procs() = dabworks::InstalledBrushProcs{};
  if (dabworks::Engine::instance().bound()) dabworks::Engine::instance().take_brush();
}
