/*
 * Writes the current document as a still GIF, or the frames of the open movie as an animated one.
 * Both paths build a palette, write the screen header, pass each image through write_image, and
 * commit the output only after the trailer. They read one shared set of options, which the dialogs
 * and gif_set_plugin_options change. Results are 0 for success, 1 for a failure and 3 when a
 * dialog was not confirmed.
 */
#include "files/web/gif_export.h"

#include <algorithm>
#include <memory>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/synced_output_file.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "content/file_dialog_locations.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/formats/color_quantize.h"
#include "files/movies/movie_frames.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "files/safe_file_write.h"
#include "files/web/gif_options_dialog.h"
#include "files/web/gif_palettes.h"
#include "files/web/image_maps.h"
#include "files/web/gif_writer.h"
#include "Framework/StringTable.h"
#include "selection/selection_state.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kMemoryRoom = 200000;
constexpr uint32_t kGifType = fourcc("GIFf");

// Owns the blocks of its colours and releases them when it goes out of scope, on early returns
// too. Copying is barred because two owners would release the same blocks.
struct Palette {
  int32_t bits = 6;
  GifPalette colours;
  Palette() = default;
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;
  ~Palette() { release_gif_palette(colours); }
};

// Splits each packed colour into red, green and blue, so 0x00102030 becomes 0x10, 0x20, 0x30.
std::vector<GifColour> gif_colours(const Palette& p) {
  std::vector<GifColour> out;
  for (int32_t i = 0; i < p.colours.count; ++i) {
    const uint32_t c = gif_palette_colour(p.colours, i);
    out.push_back({static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  }
  return out;
}

// False, after the alert, when the palette's blocks could not be had.
bool make_palette(canvas* doc, Palette& p, bool animation) {
  const GifExportOptions& o = gif_export_options();
  // The option may lie outside 1 to 8, as with the 9 that gif_set_plugin_options accepts, so it is
  // clamped before it sets the palette size: 8 bits ask for 256 colours.
  p.bits = color_set_palette_bits(static_cast<int16_t>(std::clamp<int32_t>(o.colour_bits, 1, 8)));
  if (build_export_palette(doc, p.colours, 1 << p.bits, animation) == 0) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

// One image's rows mapped and compressed; false after message 411 or 412.
bool write_image(std::ostream& out, canvas* doc, const Palette& p, int32_t* rows_done, int32_t rows_total) {
  const GifExportOptions& o = gif_export_options();
  const int16_t w = doc->width, h = doc->height;
  GifLzwEncoder encoder;
  GifImageDataWriter data(out, encoder, p.bits, w);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  std::vector<uint8_t> indices(static_cast<size_t>(w));
  reset_layer_pick_cache();
  const std::vector<int16_t> order = gif_row_order(h, o.interlace != 0);
  // A dither pass that was begun has to be ended on each way out below, the failed row included.
  if (o.dither && !begin_dither_pass(p.colours, w)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  for (size_t i = 0; i < order.size(); ++i) {
    gif_composited_row(doc, order[i], w, row.data());
    map_row_to_indices(p.colours, row.data(), indices.data(), w);
    // The last row is the last one in writing order, which need not be the bottom one: an
    // interlaced image 9 rows high ends with row 7.
    if (!data.write_row(indices.data(), i + 1 == order.size())) {
      end_dither_pass();
      // An encoder with no free bytes left ran out of its store; any other failure gets the
      // general compression message.
      error_alert(encoder.free_bytes() <= 0 ? kGifStoreExhaustedMessage : kGifCompressFailedMessage);
      return false;
    }
    ++*rows_done;
    // Rows fill the upper three quarters of the bar: halfway through gives 0x4000 + 0x6000 =
    // 0xA000. The end would be 0x10000, one too many for 16 bits, hence the cap. The 64-bit
    // product keeps large row counts from overflowing.
    set_progress(static_cast<uint16_t>(std::min<int64_t>(0xFFFF, 0x4000 + int64_t(*rows_done) * 0x10000 / rows_total * 3 / 4)),
                 false);
  }
  end_dither_pass();
  return true;
}

void begin_export_progress() {
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kGifExportProgressItem);
  begin_progress(title);
}

// Transparency is off while a document that cannot leave anything out is written, whatever an
// earlier export left the option at (a played script shows no options dialog to switch it off);
// the option itself is kept for the next export.
class TransparencyOnlyWithSelection {
 public:
  // The option is saved before the body may set it to 0, so the destructor puts back the earlier
  // value on every return.
  explicit TransparencyOnlyWithSelection(const canvas* doc) : kept_(gif_export_options().transparency) {
    if (!gif_transparency_possible(doc)) gif_export_options().transparency = 0;
  }
  ~TransparencyOnlyWithSelection() { gif_export_options().transparency = kept_; }
  TransparencyOnlyWithSelection(const TransparencyOnlyWithSelection&) = delete;
  TransparencyOnlyWithSelection& operator=(const TransparencyOnlyWithSelection&) = delete;

 private:
  uint8_t kept_;
};

bool room_for_export() {
  if (ITileManager::instance().memory_prep(kMemoryRoom)) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

}  // namespace

GifExportOptions& gif_export_options() {
  static GifExportOptions options;
  return options;
}

bool gif_transparency_possible(const canvas* document) { return canvas_has_selection(document, nullptr); }

std::vector<int16_t> gif_row_order(int16_t height, bool interlace) {
  std::vector<int16_t> order;
  if (!interlace) {
    for (int16_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // First row and step of each pass. A height of 10 gives 0 8, 4, 2 6, 1 3 5 7 9. The 32-bit
  // counter can step past a height near 32767 without wrapping.
  static constexpr int16_t kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  for (const auto& pass : kPasses)
    for (int32_t y = pass[0]; y < height; y += pass[1]) order.push_back(static_cast<int16_t>(y));
  return order;
}

int16_t gif_save_document(canvas* doc, bool show_options, const std::string& map_name) {
  if (!doc || !room_for_export()) return 1;
  if (show_options && !gif_still_options_dialog(doc, gif_export_options())) return 3;
  // Made after the dialog, so that the value kept and later restored is the one just chosen there.
  const TransparencyOnlyWithSelection transparency(doc);
  set_cursor_by_id(4, 1);
  if (doc->width < 1 || doc->height < 1) {
    error_alert(kGifEmptyDocumentMessage);
    return 1;
  }
  const GifExportOptions& o = gif_export_options();
  // A file that cannot be made has been reported by name already.
  std::ostream* out = create_document_output_file(doc, doc->width * doc->height + 1024, kGifType, kProgramCreator);
  if (!out) return 1;
  begin_export_progress();
  Palette p;
  if (!make_palette(doc, p, false)) {
    release_document_output(out);
    end_progress();
    set_cursor_by_id(-1, 1);
    return 1;
  }
  gif_write_screen(*out, gif_colours(p), p.bits, doc->width, doc->height, o.transparency, o.interlace, false);
  // A still image needs this block only for transparency; the animation writes one for every
  // frame, as it also carries disposal and delay.
  if (o.transparency) gif_write_graphic_control(*out, 0, 0, 1 << p.bits, true);
  gif_write_image_descriptor(*out, doc->width, doc->height, o.interlace);
  int32_t rows = 0;
  bool ok = write_image(*out, doc, p, &rows, doc->height);
  if (ok) {
    gif_write_trailer(*out);
    // The earlier file stays unless the whole new one reached the disk.
    ok = commit_document_output(out);
    if (!ok) error_alert(kWriteFailedMessage);
  }
  release_document_output(out);
  end_progress();
  set_cursor_by_id(-1, 1);
  if (!ok) return 1;
  // The image maps follow only a GIF that was committed. If they fail the answer is 1, although
  // the GIF itself stays.
  return write_flagged_image_maps(doc, map_name) == 0 ? 0 : 1;
}

int16_t gif_export_movie(const std::string& given) {
  MovieRecord* m = current_movie;
  canvas* doc = current_canvas;
  if (!m || !doc || !room_for_export()) return 1;
  std::string path = given;
  // A path given by the caller skips both the save dialog and the options dialog, and the options
  // are used as they stand.
  if (path.empty()) {
    unsigned char prompt[256] = {}, name[256] = {};
    get_indexed_pstring(prompt, 1, 275);
    get_indexed_pstring(name, 1, 6);
    TQZStringUTF8 chosen;
    if (!run_file_save_dialog(chosen, TQZStringUTF8(std::string(reinterpret_cast<char*>(prompt + 1), prompt[0])),
                              TQZStringUTF8(std::string(reinterpret_cast<char*>(name + 1), name[0])), kGifType,
                              *movies_location()))
      return 3;
    path = chosen.Bytes();
    if (!gif_animation_options_dialog(doc, gif_export_options())) return 3;
  }
  const TransparencyOnlyWithSelection transparency(doc);
  set_cursor_by_id(4, 1);
  // A frame that cannot be stored was told of: no animation is written without it.
  if (!movie_commit_frame(m)) {
    set_cursor_by_id(-1, 1);
    return 1;
  }
  // The loop below moves current_frame and reads each frame into the document, so the frame being
  // shown is noted here to return to it.
  const int16_t remembered = m->current_frame;
  const GifExportOptions& o = gif_export_options();
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(path));
  if (!out) {
    report_file_not_created(path);
    return 1;
  }
  begin_export_progress();
  Palette p;
  if (!make_palette(doc, p, true)) {
    // Given up without a commit, then the progress and the cursor are put back as at the normal
    // end.
    out.reset();
    end_progress();
    set_cursor_by_id(-1, 1);
    return 1;
  }
  gif_write_screen(*out, gif_colours(p), p.bits, doc->width, doc->height, o.transparency, o.interlace, true);
  // The loop block belongs to the whole animation and is written once, before the first frame.
  if (o.loop) gif_write_loop_extension(*out, o.loop_count);
  const auto frames = static_cast<int32_t>(m->header.frame_count);
  int32_t rows = 0;
  bool ok = true;
  for (int32_t f = 0; f < frames && ok; ++f) {
    m->current_frame = static_cast<int16_t>(f);
    movie_read_frame(m, f, doc);
    gif_write_graphic_control(*out, o.disposal, o.delay, 1 << p.bits, o.transparency);
    gif_write_image_descriptor(*out, doc->width, doc->height, o.interlace);
    // The row count runs on from frame to frame against the rows of all frames, so the bar rises
    // once over the whole export instead of starting again for each frame.
    ok = write_image(*out, doc, p, &rows, doc->height * frames);
  }
  if (ok) {
    gif_write_trailer(*out);
    ok = out->commit();
    if (!ok) error_alert(kWriteFailedMessage);
  }
  out.reset();
  end_progress();
  // The frame shown before comes back; the document holds the last frame read, which is stored.
  m->current_frame = static_cast<int16_t>(std::max(0, frames - 1));
  // Reading frames into the document is not an edit, so the changed mark is cleared before moving
  // back to the remembered frame.
  doc->document_changed.changed = 0;
  movie_go_to_frame(m, remembered, false);
  set_cursor_by_id(-1, 1);
  return ok ? 0 : 1;
}

void gif_set_plugin_options(int16_t bits, uint8_t interlace, uint8_t dither, uint8_t transparency,
                            uint8_t grey_transparent, uint8_t use_histogram) {
  constexpr int16_t kColourSetBits = 9;
  GifExportOptions& o = gif_export_options();
  o.colour_bits = bits;
  // A bits value of 9 selects the colour-set mode instead of a depth. It stays 9 in colour_bits,
  // and make_palette brings it down to 8.
  o.colour_set_mode = bits == kColourSetBits ? 1 : 0;
  o.interlace = interlace;
  o.dither = dither;
  o.transparency = transparency;
  o.grey_transparent = grey_transparent;
  o.use_histogram = use_histogram;
  o.threshold = 0x40000000;
  // Looping is switched off as well, so an animation exported with these options has no loop block
  // unless loop is set again.
  o.loop = 0;
  web_image_map_flags() = ImageMapFlags{};
}
