/*
 * Makes the colour table of a GIF and turns rows of pixels into indices into it. The colours come
 * from the current colour set, from a histogram gathered earlier, or from a histogram of the
 * picture or of all the frames of a movie. Each builder ends in finish_palette, which fills the
 * transparent slot and makes the inverse table used to look pixels up. Rows are then mapped
 * through that table, or dithered between begin_dither_pass and end_dither_pass. The histogram is
 * shared by all its users, so it must be begun before rows are added and freed after the cut.
 */
#include "files/web/gif_palettes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "color/sets/color_set.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/formats/color_quantize.h"
#include "files/movies/movie_frames.h"
#include "files/web/gif_export.h"
#include "PicDB/picture_database.h"
#include "selection/selection_state.h"
#include "TbxColorTable.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

constexpr int32_t kFirstLookupBytes = 20000;
constexpr uint32_t kGreyTransparent = 0xC0C0C0;
constexpr int16_t kHistogramProgressItem = 405;

// Set between gif_plugin_histogram_begin and gif_plugin_histogram_end; it lets a still export use
// the histogram gathered in between.
bool plugin_histogram = false;
// True only while a dither pass is open; map_row_to_colours picks its method by it.
bool dithering = false;

TbxColorTable* table_of(TbxHandle h) { return reinterpret_cast<TbxColorTable*>(*h); }

// A fresh table of count black entries, each numbered by its place.
TbxHandle new_indexed_table(int32_t count) {
  // An 8-byte header and 8 bytes per entry: 256 colours take 2056 bytes.
  TbxHandle h = tbx_alloc_handle_clear(count * 8 + 8);
  if (!h) return nullptr;
  TbxColorTable* t = table_of(h);
  t->ctSeed = tbx_new_color_table_seed();
  t->ctFlags = 0;
  // The table stores its last index, not its length: 255 for 256 colours.
  t->ctSize = static_cast<int16_t>(count - 1);
  for (int32_t i = 0; i < count; ++i) t->ctTable[i].value = static_cast<int16_t>(i);
  return h;
}

void set_entry(TbxHandle h, int32_t i, uint32_t rgb) {
  RgbColor16& c = table_of(h)->ctTable[i].rgb;
  // Multiplying by 257 repeats the byte in both halves, 0xC0 becoming 0xC0C0, so
  // gif_palette_colour gets the same byte back from the upper half.
  c.red = static_cast<uint16_t>((rgb >> 16 & 0xFF) * 257);
  c.green = static_cast<uint16_t>((rgb >> 8 & 0xFF) * 257);
  c.blue = static_cast<uint16_t>((rgb & 0xFF) * 257);
}

GifTransparentSlot slot_of_options() {
  const GifExportOptions& o = gif_export_options();
  return GifTransparentSlot{o.transparency != 0, o.grey_transparent != 0};
}

// The transparent slot and the lookup, which includes that slot; -1 (all freed) without memory.
int16_t finish_palette(GifPalette& out, TbxHandle colours, int32_t count, GifTransparentSlot slot = slot_of_options(),
                       int16_t resolution = kGifLookupBits) {
  // The last entry is given up for the transparent colour, even where a colour set has filled it.
  // This comes before the lookup is made, which would otherwise be built from the old colour.
  if (slot.reserved) set_entry(colours, count - 1, slot.grey ? kGreyTransparent : current_colours().background);
  TbxHandle lookup = tbx_alloc_handle(kFirstLookupBytes);
  // The function owns colours from here on: a failure frees it, and out is written only when both
  // handles are good.
  if (!lookup || !make_inverse_table(*table_of(colours), lookup, resolution)) {
    if (lookup) tbx_free_handle(lookup);
    tbx_free_handle(colours);
    return -1;
  }
  out.colours = colours;
  out.lookup = lookup;
  out.count = count;
  return 0;
}

// The median cut of the histogram in hand into the palette, one colour fewer with transparency.
int16_t cut_into_palette(GifPalette& out, int32_t count, GifTransparentSlot slot = slot_of_options(),
                         int16_t resolution = kGifLookupBits) {
  TbxHandle colours = new_indexed_table(count);
  if (!colours) return -1;
  // One entry is held back for the transparent slot, so 256 entries leave 255 for the cut. With a
  // single entry nothing is left to cut.
  const int32_t cut = slot.reserved ? count - 1 : count;
  if (cut > 0) median_cut_palette(*table_of(colours), 0, cut, resolution);
  return finish_palette(out, colours, count, slot, resolution);
}

// Adds the document's composited rows to the histogram, the bar filling its first quarter.
void add_document_rows(picture* doc, std::vector<uint32_t>& row, int16_t resolution = kGifLookupBits) {
  reset_layer_pick_cache();
  for (int16_t y = 0; y < doc->height; ++y) {
    get_composited_row(doc, y, 0, doc->width, row.data(), 0, 0, 0);
    color_histogram_add(row.data(), doc->width, resolution);
    // Widened to 64 bits because the product passes 32 bits from row 32768 on and the signed limit
    // well before it. Row 50 of 100 gives 8192, an eighth of the full bar.
    set_progress(static_cast<uint16_t>(std::min<int64_t>(0xFFFF, int64_t(y) * 0x10000 / doc->height / 4)), false);
  }
}

}  // namespace

void release_gif_palette(GifPalette& palette) {
  if (palette.colours) tbx_free_handle(palette.colours);
  if (palette.lookup) tbx_free_handle(palette.lookup);
  palette = GifPalette{};
}

int16_t color_set_palette_bits(int16_t bits) { return color_set_palette_bits(bits, gif_export_options().colour_set_mode != 0); }

int16_t color_set_palette_bits(int16_t bits, bool colour_set_mode) {
  const int32_t set = color_set_color_count();
  // A set of one colour or none is not used as a palette, so the bits asked for stand;
  // build_export_palette applies the same test.
  if (!colour_set_mode || set <= 1) return bits;
  if (set > 255) return 8;
  // Finds the smallest depth that holds the set: 6 colours need 3 bits, 2 need 1.
  int16_t b = 1;
  while ((1 << b) < set) ++b;
  return b;
}

int16_t build_color_set_palette(GifPalette& out, int32_t colour_count) {
  TbxHandle colours = new_indexed_table(colour_count);
  if (!colours) return -1;
  const int32_t set = color_set_color_count();
  TbxHandle block = current_color_set();
  // Colours beyond the table are left out, and entries beyond the set stay black.
  for (int32_t i = 0; i < std::min(set, colour_count) && block; ++i) {
    uint32_t rgb = 0;
    std::memcpy(&rgb, *block + i * kColorSetEntryBytes + kColorSetColorWord * 4, 4);
    set_entry(colours, i, rgb & 0x00FFFFFF);
  }
  return finish_palette(out, colours, colour_count);
}

// Cuts the histogram as it stands and leaves it in place; whoever began it must free it.
int16_t build_histogram_palette(GifPalette& out, int32_t colour_count) {
  return cut_into_palette(out, colour_count);
}

int16_t build_picture_palette(canvas* doc, GifPalette& out, int32_t colour_count) {
  if (!doc) return -1;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(doc->width));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!color_histogram_begin(kGifLookupBits)) return -1;
  // Only the current canvas of a current movie is treated as a movie; any other document is
  // counted as a single picture.
  MovieRecord* m = movie_is_current() && doc == current_canvas ? current_movie : nullptr;
  if (m) {
    // One palette serves every frame: it is made of them all.
    for (uint32_t f = 0; f < m->header.frame_count; ++f) {
      m->current_frame = static_cast<int16_t>(f);
      // Each frame is read into doc itself, so its earlier pixels are replaced and it ends up
      // holding the last frame.
      movie_read_frame(m, static_cast<int32_t>(f), doc);
      add_document_rows(doc, row);
    }
    m->current_frame = static_cast<int16_t>(m->header.frame_count);
  } else {
    add_document_rows(doc, row);
  }
  const int16_t result = cut_into_palette(out, colour_count);
  // The palette has its own copy of the colours by now, so the histogram goes whether or not the
  // cut succeeded.
  color_histogram_free();
  return result;
}

// The same for any picture, with the slot and resolution given by the caller instead of taken from
// the export options, and without the movie case.
int16_t build_picture_palette(picture* source, GifPalette& out, int32_t colour_count, GifTransparentSlot slot,
                              int16_t resolution) {
  if (!source || source->width < 1) return -1;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(source->width));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!color_histogram_begin(resolution)) return -1;
  add_document_rows(source, row, resolution);
  const int16_t result = cut_into_palette(out, colour_count, slot, resolution);
  color_histogram_free();
  return result;
}

int16_t build_export_palette(canvas* doc, GifPalette& out, int32_t colour_count, bool animation) {
  const GifExportOptions& o = gif_export_options();
  // The sources are tried in order: a colour set of at least two colours, then the plug-in's
  // histogram, then the document itself. A movie skips the histogram, since its palette must cover
  // all the frames.
  if (o.colour_set_mode && color_set_color_count() > 1) return build_color_set_palette(out, colour_count);
  if (!animation && plugin_histogram && o.use_histogram) return build_histogram_palette(out, colour_count);
  return build_picture_palette(doc, out, colour_count);
}

uint32_t gif_palette_colour(const GifPalette& palette, int32_t i) {
  // An index outside the table, or a palette never built, reads as black.
  if (!palette.colours || i < 0 || i >= palette.count) return 0;
  const RgbColor16& c = table_of(palette.colours)->ctTable[i].rgb;
  return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

void map_row_to_colours(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width) {
  if (dithering) {
    dither_row_to_indices(pixels, indices, width);
  } else {
    for (int32_t x = 0; x < width; ++x) indices[x] = inverse_table_lookup(palette.lookup, pixels[x]);
  }
}

void gif_composited_row(picture* source, int16_t row, int16_t width, uint32_t* out) {
  // Supplies the colours; the top bytes are replaced below only when there is a selection and a
  // colour plane to read it from.
  get_composited_row(source, row, 0, width, out, 0, 0, 0);
  // The composite of a picture without layers has top bytes of 255, which every threshold takes
  // for transparent: the selection's own mask bytes say what the file leaves out.
  if (!canvas_has_selection(source, nullptr)) return;
  IPictureDatabase* plane = source->plane_database(plane_colour);
  if (!plane) return;
  std::vector<uint32_t> mask(static_cast<size_t>(width));
  plane->pb_get(row, 0, width, mask.data());
  // Keeps the composite's colour under the mask's level: 0xFF123456 with a mask byte of 0 becomes
  // 0x00123456, which stays visible.
  for (int16_t x = 0; x < width; ++x) out[x] = (out[x] & 0x00FFFFFFu) | (mask[static_cast<size_t>(x)] & 0xFF000000u);
}

void mark_transparent_pixels(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width,
                             uint32_t threshold) {
  // Levels at or above the threshold are left out: with 0x40000000 a mask byte of 0x40 goes and
  // 0x3F stays. The index written is the slot that finish_palette reserves, so the palette must
  // have been built with one.
  for (int32_t x = 0; x < width; ++x)
    if ((pixels[x] & 0xFF000000u) >= threshold) indices[x] = static_cast<uint8_t>(palette.count - 1);
}

void map_row_to_indices(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width) {
  map_row_to_colours(palette, pixels, indices, width);
  const GifExportOptions& o = gif_export_options();
  // Marking comes after the mapping because it overwrites the colour index already chosen for the
  // pixel.
  if (o.transparency) mark_transparent_pixels(palette, pixels, indices, width, o.threshold);
}

bool begin_dither_pass(const GifPalette& palette, int32_t width) {
  if (!palette.colours || !palette.lookup) return false;
  // If the pass cannot start, the flag stays false and rows fall back to the plain lookup.
  dithering = dither_begin(width, *table_of(palette.colours), palette.lookup);
  return dithering;
}

void dither_row_to_indices(const uint32_t* pixels, uint8_t* indices, int32_t width) { dither_row(pixels, indices, width); }

void end_dither_pass() {
  // Without an open pass this does nothing, so it can be called on every way out.
  if (dithering) dither_end();
  dithering = false;
}

bool gif_plugin_histogram_begin() {
  plugin_histogram = true;
  return color_histogram_begin(kGifLookupBits);
}

// Adds one picture to the histogram already begun; repeated calls accumulate. The checks that
// return -1 come before begin_progress, so no progress bar is left open.
int16_t gif_plugin_histogram_add(canvas* picture) {
  if (!picture) return -1;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(picture->width));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kHistogramProgressItem);
  begin_progress(title);
  add_document_rows(picture, row);
  end_progress();
  return 0;
}

// Call this only after the palette is built, since build_histogram_palette reads the histogram
// freed here. Later still exports count the document again.
void gif_plugin_histogram_end() {
  color_histogram_free();
  plugin_histogram = false;
}

bool gif_plugin_histogram_active() { return plugin_histogram; }
