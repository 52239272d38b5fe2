/*
 * Installs Add Grain as a pixel procedure and the four filters as dab procedures. Locking a filter
 * first allocates the three row buffers in ReliefGlobals, and its unlock entry frees them. For a
 * dab, the thin wrappers name a kernel and filter_dab does the rest: it opens the dab, filters the
 * whole rectangle into the dab buffer, then walks the rows to blend the result into the picture.
 * The row callbacks find their data through the ReliefRowContext on filter_dab's stack, so it
 * lives just as long as the walk.
 */
#include "plugins/brushes/relief_brush.h"

#include <iterator>

#include "plugins/brushes/dab_opening.h"
#include "plugins/brushes/relief_add_grain.h"

namespace ReliefBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return relief_brush_main(selector, message); }

void filter_dab(FilterKernel kernel, void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  const AIBrushSuite& brush = *frame().brush_suite;
  const PictureSuite& pictures = *frame().picture_suite;
  const ReliefGlobals& g = *relief_globals();
  ReliefRowContext c{};
  c.picture = target;
  c.dab_state = state;
  c.centre[0] = centre[0];
  c.centre[1] = centre[1];
  c.brush_size = brush.kmwGetBrushSize();
  OpenedDab dab;
  // The row buffers hold 1000 pixels: a wider dab is left unpainted rather than overrun them.
  if (!open_filter_dab(brush, pictures, a1, a2, target, *state, kReliefRowPixels, dab)) return;
  c.dab_buffer = dab.dab_buffer;
  c.run_buffer = dab.run_buffer;
  // One allocation serves two purposes: the start holds the picture run being blended, and the
  // part from run_offset on holds the canvas mask row. Both are live at once, so they must not
  // overlap.
  c.mask_buffer = dab.run_buffer + dab.run_offset;
  // The comb alone depends on the stroke's direction; it is looked up for every dab, so the kernel
  // follows a curving stroke.
  const int comb = kernel == FilterKernel::Comb ? comb_kernel_for_angle(brush.kmwGetStrokeDirection()) : 0;
  uint32_t* const rows[3] = {g.row_above, g.row_centre, g.row_below};
  // The whole rectangle is filtered before any row is laid back. Otherwise a row's kernel would
  // read neighbours that this same dab had already changed.
  fill_relief_buffer(pictures, target, dab.rect, dab.height, dab.width, rows, kernel, comb, state->transparency != 0,
                     dab.dab_buffer);
  const ShortRect bounds{0, 0, dab.height, dab.width};
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_relief_dab_row, apply_relief_dab_row);
}

// Stops at the first non-zero code and passes it up, so lock_filter never installs a dab procedure
// without its three rows.
int32_t allocate_rows(BrushPluginFrame& f) {
  auto* g = static_cast<ReliefGlobals*>(f.globals);
  for (uint32_t** row : {&g->row_above, &g->row_centre, &g->row_below})
    if (const int32_t r = f.allocate(kReliefRowBytes, reinterpret_cast<void**>(row))) return r;
  return 0;
}

// A non-zero code ends the loop and is returned, leaving the rows after it untouched.
int32_t free_rows(BrushPluginFrame& f) {
  auto* g = static_cast<ReliefGlobals*>(f.globals);
  for (uint32_t* row : {g->row_above, g->row_centre, g->row_below})
    if (const int32_t r = f.free(row)) return r;
  return 0;
}

// Asks for runs with grain bytes, which the procedure reads pixel by pixel. It uses no row
// buffers, so its table entry has no unlock function.
int32_t lock_add_grain(BrushPluginFrame& f) { return f.install_pixel_proc(add_grain_pixel_proc, kPixelProcGrain); }

template <BrushDabProc Proc>
int32_t lock_filter(BrushPluginFrame& f) {
  // The rows come first because filter_dab uses them without a check.
  if (const int32_t r = allocate_rows(f)) return r;
  return f.install_dab_proc(Proc);
}

// Each entry using lock_filter is paired with free_rows; a new filter needs both halves or its
// rows outlive the lock.
const BrushVariant kVariants[] = {
    {kAddGrainVariant, "Plugins|Add_Grain_Brush", "KMW TWQ Add Grain Brush", lock_add_grain, nullptr},
    {kBlurVariant, "Plugins|Blur_Brush", "KMW TWQ Blur Brush", lock_filter<blur_dab>, free_rows},
    {kCombVariant, "Plugins|Comb_Brush", "KMW TWQ Comb Brush", lock_filter<comb_dab>, free_rows},
    {kReliefVariant, "Plugins|Relief_Brush", "KMW TWQ Relief Brush", lock_filter<relief_dab>, free_rows},
    {kSharpenVariant, "Plugins|Sharpen_Brush", "KMW TWQ Sharpen Brush", lock_filter<sharpen_dab>, free_rows},
};

const BrushPluginTraits kTraits{true, sizeof(ReliefGlobals), kVariants, std::size(kVariants), nullptr, nullptr, true};

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

BrushPluginFrame& frame() {
  static BrushPluginFrame f(kTraits);
  return f;
}

// The cast holds because kTraits gives the frame sizeof(ReliefGlobals) as the size of its globals.
ReliefGlobals* relief_globals() { return static_cast<ReliefGlobals*>(frame().globals); }

int32_t relief_brush_main(const char* selector, void* message) { return frame().entry(selector, message); }
int32_t register_relief_brushes(PluginMessage* message) { return frame().register_variants(message); }
int32_t lock_relief_brush(PluginMessage* message) { return frame().lock(message); }
int32_t unlock_relief_brush(PluginMessage* message) { return frame().unlock(message); }

// The four wrappers exist to give each kernel its own function with the signature a dab procedure
// must have.
void blur_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  filter_dab(FilterKernel::Blur, a1, a2, centre, target, state);
}
void comb_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  filter_dab(FilterKernel::Comb, a1, a2, centre, target, state);
}
void relief_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  filter_dab(FilterKernel::Relief, a1, a2, centre, target, state);
}
void sharpen_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  filter_dab(FilterKernel::Sharpen, a1, a2, centre, target, state);
}

void* start_relief_dab_row(int16_t row, void* context) {
  return start_relief_dab_row_with(*frame().picture_suite, *static_cast<ReliefRowContext*>(context), row);
}

// Drops the unused argument and restores the context's type, which must match what filter_dab
// passed to the walk.
void apply_relief_dab_row(const uint8_t* coverage, int16_t count, int16_t x, int32_t, void* context) {
  apply_relief_dab_row_with(*frame().picture_suite, *static_cast<ReliefRowContext*>(context), coverage, count, x);
}

}  // namespace ReliefBrush

namespace {
ReliefBrush::Plugin relief_brush_plugin;
}
