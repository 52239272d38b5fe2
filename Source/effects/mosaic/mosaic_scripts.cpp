/*
 * Carries the mosaic commands between script text, binary script records and the current canvas.
 * The script side calls a handler with a mode, and dispatch routes it to parse, print, play or
 * describe. All four walk the same record layout field by field, as do the record writers at the
 * end, so a changed field has to change in all of them together. Playing goes through operations
 * that change the tiles inside an undo step, repaint, and under a TileLossWatch take the step back
 * when painted rows were lost. A record written for a change made on the canvas is put with a null
 * session, and mostly after the change has held, because it is built from the state the change
 * left behind.
 */
#include "effects/mosaic/mosaic_scripts.h"

#include <cstdio>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_redo.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int32_t kHeaderBytes = 8;
// The 8 header bytes and the 4 of the tile count, which erase_tiles and color_tiles records start
// with as well.
constexpr int32_t kLayTilesBaseBytes = 12;
// Colour 4, eight style values 32 and two point counts 4. Each boundary point adds 8 more, so a
// tile with 4 outline and 4 grout points takes 40 + 8 * 8 = 104 bytes.
constexpr int32_t kBytesPerTile = 40;
constexpr int32_t kMostTiles = 1000000;
// One in 16.16, used to print stored values as decimals: 98304 / 65536.0 prints as 1.50.
constexpr double kOne = 65536.0;
enum : int16_t { kCountLabel = 321, kColourLabel = 324, kWidthLabel = 325, kLengthLabel = 326, kPressureLabel = 327,
                 kGroutLabel = 328, kPointsLabel = 329, kGroutPointsLabel = 330, kXLabel = 331, kYLabel = 332,
                 kRandomCutLabel = 333, kRandomWidthLabel = 334, kRandomLengthLabel = 335, kRandomGroutLabel = 336,
                 kValueLabel = 106 };
// The style values in their stored order under their script keywords.
constexpr const char* kStyleKeywords[kTileStyleValues] = {"width", "length", "pressure", "grout", "random_cut",
                                                          "random_width", "random_length", "random_grout"};

// True only for a complete delivery. The describe functions pass null for out where they need to
// get past a value and not its content.
bool delivered(ScriptSession* s, void* out, int32_t count, int16_t conversion) {
  return session_get_bytes(s, out, count, conversion) == kSessionDelivered;
}

// The length counts the header itself, so a record without data has length 8 and not 0. A null
// session is what the record writers pass.
void put_header(ScriptSession* s, int16_t opcode, int32_t length) {
  const ScriptRecordHeader h{opcode, 0, length};
  put_or_record(s, &h, sizeof h, kScriptHeader);
}

// The conversion belongs to the record layout: a value has to be read back with the same one it
// was put with. Plain longs are the default; most colours are put as kScriptColours.
void put_long(ScriptSession* s, int32_t v, int16_t conversion = kScriptLongs) { put_or_record(s, &v, sizeof v, conversion); }
void put_short(ScriptSession* s, int16_t v) { put_or_record(s, &v, sizeof v, kScriptWords); }

// A missing word leaves its name in the script error, so the parsers can simply return false after
// it.
bool require(ScriptTextCursor* cursor, const char* word) {
  if (script_match_keyword(cursor, word)) return true;
  set_script_error(kScriptErrorMissingKeyword, word);
  return false;
}

// Fixed values without limits.
bool parse_fixed(ScriptTextCursor* cursor, const char* keyword, int32_t* out) {
  // A lower limit above the upper one, here 1.0 and 0.0, stands for no limits. The integer parse
  // and describe calls use 1, 0 in the same way.
  return script_parse_fixed_arg(cursor, keyword, out, 1.0, 0.0);
}

// The top byte is ignored: 0xFFFF8000 gives "red 255 green 128 blue 0". The words follow the
// colour keyword wherever a record is printed.
std::string colour_words(uint32_t c) {
  char text[64];
  std::snprintf(text, sizeof text, "red %d green %d blue %d", static_cast<int>(c >> 16 & 0xFF),
                static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF));
  return text;
}

// The centre of the outline's bounds, by which erase and colour records name a tile; playback
// finds the tile again from this point. The sum is taken in 64 bits because two 16.16 coordinates
// can overflow 32: 20000.0 is 1310720000, and twice that is past 2147483647. The tile must have an
// outline with its bounds computed.
LongPoint tile_location(const MosaicTile& t) {
  const LongRect& b = t.outline->bounds;
  return LongPoint{static_cast<int32_t>((int64_t{b.left} + b.right) / 2),
                   static_cast<int32_t>((int64_t{b.top} + b.bottom) / 2)};
}

UndoRecord* newest_record() { return current_canvas ? newest_undo_record(current_canvas) : nullptr; }

// The cast needs the list link to be the first member of Entry. The next pointer is read after fn
// has run, so fn must not unlink or free the entry it is given.
template <typename Entry, typename Fn>
void each_entry(ListHead& head, Fn fn) {
  if (list_head_empty(head)) return;
  for (ListNode* n = head.next; n != &head; n = n->next) fn(reinterpret_cast<Entry*>(n));
}

// --- lay_tiles ---------------------------------------------------------------------------------

struct StoredTile {
  // The fixed part of a tile in a lay_tiles record, in stored order. The values follow
  // kStyleKeywords; counts holds the outline's points first and the grout outline's second.
  uint32_t colour = 0;
  int32_t values[kTileStyleValues] = {};
  int16_t counts[2] = {};
};

// Reads the command's first line and then one line for each tile and each point, putting every
// piece into the session as soon as it is read. A line that does not parse ends it with false,
// with the earlier pieces already put.
bool parse_lay_tiles(ScriptSession* s, ScriptTextCursor* cursor) {
  int32_t tiles = 0, length = 0;
  // The length stands in the text because the header is put before the tiles, and so the point
  // counts, are known. It has to agree with the lines that follow: one tile with 4 and 4 points
  // needs 12 + 40 + 64 = 116.
  if (!script_parse_long_arg(cursor, "tiles", &tiles, 0, kMostTiles) || !script_parse_long_arg(cursor, "length", &length, 1, 0) ||
      !script_expect_end_of_line(cursor))
    return false;
  put_header(s, kLayTilesOpcode, length);
  put_long(s, tiles);
  for (int32_t i = 0; i < tiles; ++i) {
    StoredTile t;
    if (!script_read_continuation_line(cursor, "mosaic_tile") || !require(cursor, "color") || !script_parse_rgb_args(cursor, &t.colour))
      return false;
    for (int k = 0; k < kTileStyleValues; ++k)
      if (!parse_fixed(cursor, kStyleKeywords[k], &t.values[k])) return false;
    if (!script_parse_short_arg(cursor, "n_pts", &t.counts[0], 1, 0) ||
        !script_parse_short_arg(cursor, "n_out_pts", &t.counts[1], 1, 0) || !script_expect_end_of_line(cursor))
      return false;
    // In this record the colour goes as a plain long, not as kScriptColours; get_stored_tile and
    // record_lay_tiles do the same.
    put_long(s, static_cast<int32_t>(t.colour));
    for (int32_t v : t.values) put_long(s, v);
    put_short(s, t.counts[0]);
    put_short(s, t.counts[1]);
    // The outline's points and the grout outline's come in one run under the same keyword. Only
    // the two counts tell where the first ends.
    for (int32_t p = 0; p < int32_t{t.counts[0]} + t.counts[1]; ++p) {
      int32_t x = 0, y = 0;
      if (!script_read_continuation_line(cursor, "mosaic_tile_boundary_point") || !parse_fixed(cursor, "x", &x) ||
          !parse_fixed(cursor, "y", &y) || !script_expect_end_of_line(cursor))
        return false;
      put_long(s, x);
      put_long(s, y);
    }
  }
  return script_read_continuation_line(cursor, "end_lay_tiles") && script_expect_end_of_line(cursor);
}

// Three reads in the order in which parse_lay_tiles and record_lay_tiles put the fields.
// Afterwards the session stands at the tile's first boundary point.
bool get_stored_tile(ScriptSession* s, StoredTile* t) {
  return delivered(s, &t->colour, 4, kScriptLongs) && delivered(s, t->values, sizeof t->values, kScriptLongs) &&
         delivered(s, t->counts, sizeof t->counts, kScriptWords);
}

// Writes the text that parse_lay_tiles reads, with the length copied from the header, so the
// parsed text gets the same header. Values are rounded to hundredths: a stored 6554 prints as
// 0.10.
bool print_lay_tiles(ScriptSession* s, const ScriptRecordHeader& h) {
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return false;
  char line[512];
  std::snprintf(line, sizeof line, "lay_tiles tiles %ld length %ld\n", static_cast<long>(tiles), static_cast<long>(h.length));
  script_print_line(line);
  for (int32_t i = 0; i < tiles; ++i) {
    StoredTile t;
    if (!get_stored_tile(s, &t)) return false;
    // The values are printed by index, so their words in the format must keep the order of
    // kStyleKeywords.
    std::snprintf(line, sizeof line,
                  "  mosaic_tile color %s width %5.2f length %5.2f pressure %5.2f grout %5.2f random_cut %5.2f "
                  "random_width %5.2f random_length %5.2f random_grout %5.2f n_pts %d n_out_pts %d\n",
                  colour_words(t.colour).c_str(), t.values[0] / kOne, t.values[1] / kOne, t.values[2] / kOne,
                  t.values[3] / kOne, t.values[4] / kOne, t.values[5] / kOne, t.values[6] / kOne, t.values[7] / kOne,
                  t.counts[0], t.counts[1]);
    script_print_line(line);
    for (int32_t p = 0; p < int32_t{t.counts[0]} + t.counts[1]; ++p) {
      int32_t xy[2] = {};
      if (!delivered(s, xy, sizeof xy, kScriptLongs)) return false;
      std::snprintf(line, sizeof line, "    mosaic_tile_boundary_point x %5.2f y %5.2f\n", xy[0] / kOne, xy[1] / kOne);
      script_print_line(line);
    }
  }
  script_print_line("end_lay_tiles\n");
  return true;
}

// A script played into a picture of another size, or into a selection, lays and finds its tiles
// where its strokes land.
LongPoint played_point(const PlaybackNode* node, const int32_t xy[2]) {
  // xy holds the horizontal coordinate first, as the writers put h before v. Without a node or an
  // active mapping the point stays where it was recorded.
  if (!node || !node->mapping_active) return LongPoint{xy[0], xy[1]};
  int32_t out[2];
  map_recorded_fixed_point(node, xy, out);
  return LongPoint{out[0], out[1]};
}

// Reads n points into a new outline which the caller owns and frees with vlr_free. Null comes back
// for a count of zero or less, for lack of memory and for a failed read; only the last sets
// read_failed. The points are read even when there is no outline to hold them, so that the next
// read starts behind them.
TileOutline* read_outline(ScriptSession* s, const PlaybackNode* node, int16_t n, bool* read_failed) {
  TileOutline* o = n > 0 ? new_tile_outline(n) : nullptr;
  for (int16_t k = 0; k < n; ++k) {
    int32_t xy[2] = {};
    if (!delivered(s, xy, sizeof xy, kScriptLongs)) {
      *read_failed = true;
      break;
    }
    if (o) o->points[k] = played_point(node, xy);
  }
  if (!o || *read_failed) {
    if (o) vlr_free(o);
    return nullptr;
  }
  // Closes the outline by repeating its first point. The closing point is not in the record: three
  // stored points fill points[0] to points[3], so new_tile_outline(n) has to leave room for n + 1.
  o->points[n] = o->points[0];
  // The bounds must come from the mapped points, since the area to repaint is put together from
  // them.
  compute_outline_bounds(o);
  return o;
}

// Builds each stored tile, links it into the canvas and notes it in a second list, then takes the
// undo step, paints once and writes the record. When a tile fails, the loop ends and the result is
// false, but the tiles laid before it stay, are painted and are recorded.
bool play_lay_tiles(ScriptSession* s, const PlaybackNode* node) {
  canvas* c = current_canvas;
  if (!c) return false;
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return false;
  // A null next means the canvas's tile list was never set up; the head must be initialised before
  // anything is appended.
  if (!c->mosaic_tiles.next) list_head_init(c->mosaic_tiles);
  // Separate nodes pointing at the new tiles, because a tile's own link is already taken by the
  // canvas's list. Undo and record both need to know just the tiles of this command.
  ListHead added;
  list_head_init(added);
  LongRect area{};
  bool ok = true;
  for (int32_t i = 0; i < tiles && ok; ++i) {
    StoredTile t;
    if (!get_stored_tile(s, &t)) {
      ok = false;
      break;
    }
    MosaicTile* tile = new_mosaic_tile();
    bool read_failed = false;
    TileOutline* outline = read_outline(s, node, t.counts[0], &read_failed);
    // Skipped after a failed read, as the session is then no longer at the start of the grout
    // points.
    TileOutline* grout = read_failed ? nullptr : read_outline(s, node, t.counts[1], &read_failed);
    // The outlines are not attached to the tile yet, so each of the three pieces that was made is
    // freed by itself.
    if (!tile || !outline || !grout) {
      if (outline) vlr_free(outline);
      if (grout) vlr_free(grout);
      if (tile) free_mosaic_tile(tile);
      ok = false;
      break;
    }
    TileStyleValues values;
    for (int k = 0; k < kTileStyleValues; ++k) values.v[k] = t.values[k];
    tile->colour = t.colour & 0x00FFFFFFu;
    // The tile keeps only a style id. record_lay_tiles later looks the eight values up again
    // through it.
    tile->style_id = find_or_add_tile_style(c, values);
    tile->outline = outline;
    tile->grout_outline = grout;
    list_append(c->mosaic_tiles, tile->link);
    append_new_tile(&added, tile);
    // The first tile starts the area, because uniting with the empty rectangle would stretch it to
    // the origin: bounds from 100 to 120 would become 0 to 120. Testing i is enough, since a tile
    // that fails ends the loop and no later one can arrive without a first.
    if (i == 0) area = outline->bounds;
    else unite_long_rect(outline->bounds, &area);
  }
  if (!list_head_empty(added)) {
    // The tiles' step is taken before they are painted, so that a paint whose rows the tile
    // engine could not hold takes them away again, unrecorded.
    const TileLossWatch watch(c);
    if (begin_undo_record(c, undo_mosaic_lay_tiles, kLayTilesOpcode, false)) {
      UndoRecord* r = newest_undo_record(c);
      for (ListNode* n = added.next; n != &added; n = n->next) note_mosaic_tile_at_front(r, reinterpret_cast<NewTileNode*>(n)->tile);
    }
    render_mosaic_rect(c, area, false);
    if (!watch.take_back_if_lost()) {
      // The record is built from the tiles in added, so it has to be written before that list is
      // cleared.
      record_lay_tiles(added);
      set_document_changed(c->document_changed, true);
    }
  }
  clear_new_tile_list(&added);
  return ok;
}

// Each field is described at the position session_tell gives, so the describe call must come
// before the read that moves past the field.
void describe_lay_tiles(ScriptSession* s) {
  describe_script_long_param(kCountLabel, session_tell(s), 0, kMostTiles);
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return;
  struct Described {
    int16_t label;
    int32_t upper, step;
    int16_t display;
  };
  // In stored order, since the loop below matches fields by position alone. Limits and steps are
  // 16.16: 32 << 16 is 32.0, 6554 about 0.1 and 655 about 0.01.
  static constexpr Described kValues[kTileStyleValues] = {
      {kWidthLabel, 32 << 16, 6554, 2},       {kLengthLabel, 32 << 16, 6554, 2},       {kPressureLabel, 1 << 16, 655, 0},
      {kGroutLabel, 32 << 16, 6554, 2},       {kRandomCutLabel, 1 << 16, 655, 0},      {kRandomWidthLabel, 1 << 16, 655, 0},
      {kRandomLengthLabel, 1 << 16, 655, 0},  {kRandomGroutLabel, 1 << 16, 655, 0}};
  for (int32_t i = 0; i < tiles; ++i) {
    describe_script_color_param(kColourLabel, session_tell(s));
    if (!delivered(s, nullptr, 4, kScriptLongs)) return;
    for (const Described& d : kValues) {
      describe_script_fixed_param(d.label, session_tell(s), 0, d.upper, d.step, d.display);
      if (!delivered(s, nullptr, 4, kScriptLongs)) return;
    }
    int16_t counts[2] = {};
    describe_script_short_param(kPointsLabel, session_tell(s), 3, 100);
    // Unlike the values above, the counts are really read: they say how many points to walk before
    // the next tile begins.
    if (!delivered(s, &counts[0], 2, kScriptWords)) return;
    describe_script_short_param(kGroutPointsLabel, session_tell(s), 3, 100);
    if (!delivered(s, &counts[1], 2, kScriptWords)) return;
    for (int32_t p = 0; p < int32_t{counts[0]} + counts[1]; ++p) {
      describe_script_int_param(kXLabel, session_tell(s), 1, 0);
      if (!delivered(s, nullptr, 4, kScriptLongs)) return;
      describe_script_int_param(kYLabel, session_tell(s), 1, 0);
      if (!delivered(s, nullptr, 4, kScriptLongs)) return;
    }
  }
}

// --- erase_tiles and color_tiles ---------------------------------------------------------------

bool parse_locations(ScriptSession* s, ScriptTextCursor* cursor, bool with_colour) {
  int32_t tiles = 0;
  if (!script_parse_long_arg(cursor, "tiles", &tiles, 0, kMostTiles) || !script_expect_end_of_line(cursor)) return false;
  const int16_t opcode = with_colour ? kColorTilesOpcode : kEraseTilesOpcode;
  // With points of a fixed size the length follows from the count, so the text carries none. Three
  // tiles take 12 + 8 * 3 = 36 bytes to erase and 12 + 12 * 3 = 48 to colour.
  put_header(s, opcode, kLayTilesBaseBytes + (with_colour ? 12 : 8) * tiles);
  put_long(s, tiles);
  for (int32_t i = 0; i < tiles; ++i) {
    int32_t x = 0, y = 0;
    uint32_t colour = 0;
    if (!script_read_continuation_line(cursor, "tile_location") || !parse_fixed(cursor, "x", &x) ||
        !parse_fixed(cursor, "y", &y))
      return false;
    if (with_colour && (!require(cursor, "color") || !script_parse_rgb_args(cursor, &colour))) return false;
    if (!script_expect_end_of_line(cursor)) return false;
    put_long(s, x);
    put_long(s, y);
    if (with_colour) put_long(s, static_cast<int32_t>(colour), kScriptColours);
  }
  return script_read_continuation_line(cursor, with_colour ? "end_color_tiles" : "end_erase_tiles") &&
         script_expect_end_of_line(cursor);
}

// Prints the same lines that parse_locations reads, indented by two spaces. The length is left
// out, as it is computed again from the count.
bool print_locations(ScriptSession* s, bool with_colour) {
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return false;
  const char* keyword = with_colour ? "color_tiles" : "erase_tiles";
  char line[160];
  std::snprintf(line, sizeof line, "%s tiles %ld\n", keyword, static_cast<long>(tiles));
  script_print_line(line);
  for (int32_t i = 0; i < tiles; ++i) {
    int32_t xy[2] = {};
    uint32_t colour = 0;
    if (!delivered(s, xy, sizeof xy, kScriptLongs)) return false;
    if (with_colour && !delivered(s, &colour, 4, kScriptColours)) return false;
    if (with_colour)
      std::snprintf(line, sizeof line, "  tile_location x %5.2f y %5.2f color %s\n", xy[0] / kOne, xy[1] / kOne,
                    colour_words(colour).c_str());
    else
      std::snprintf(line, sizeof line, "  tile_location x %5.2f y %5.2f\n", xy[0] / kOne, xy[1] / kOne);
    script_print_line(line);
  }
  script_print_line(with_colour ? "end_color_tiles\n" : "end_erase_tiles\n");
  return true;
}

// Looks up the tile under each stored point, moved by the playback mapping, and erases or
// recolours it. A point with no tile under it is passed over. All tiles share one undo step
// through begun. A step taken back for lost rows still counts as played.
bool play_locations(ScriptSession* s, const PlaybackNode* node, bool with_colour) {
  canvas* c = current_canvas;
  if (!c) return false;
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return false;
  // Rows the tile engine could not paint would leave tiles changed over pixels that show them
  // otherwise: the step is then taken back whole.
  const TileLossWatch watch(c);
  bool begun = false;
  LongRect area{};
  bool any = false;
  for (int32_t i = 0; i < tiles; ++i) {
    int32_t xy[2] = {};
    uint32_t colour = 0;
    if (!delivered(s, xy, sizeof xy, kScriptLongs)) return false;
    if (with_colour && !delivered(s, &colour, 4, kScriptColours)) return false;
    MosaicTile* t = find_laid_tile_at_point(c, played_point(node, xy));
    if (!t) continue;
    // Recolouring does not paint, so the bounds are gathered and painted once after the loop.
    // Erasing repaints for each tile by itself, which is why any stays false there.
    if (with_colour) {
      if (!any) area = t->outline->bounds;
      else unite_long_rect(t->outline->bounds, &area);
      any = true;
      recolour_mosaic_tile(t, colour & 0x00FFFFFFu, &begun);
    } else {
      erase_mosaic_tile(t, &begun);
    }
  }
  if (any) render_mosaic_rect(c, area, false);
  watch.take_back_if_lost();
  return true;
}

void describe_locations(ScriptSession* s, bool with_colour) {
  describe_script_long_param(kCountLabel, session_tell(s), 0, kMostTiles);
  int32_t tiles = 0;
  if (!delivered(s, &tiles, 4, kScriptLongs)) return;
  for (int32_t i = 0; i < tiles; ++i) {
    describe_script_int_param(kXLabel, session_tell(s), 1, 0);
    if (!delivered(s, nullptr, 4, kScriptLongs)) return;
    describe_script_int_param(kYLabel, session_tell(s), 1, 0);
    if (!delivered(s, nullptr, 4, kScriptLongs)) return;
    if (!with_colour) continue;
    describe_script_color_param(kColourLabel, session_tell(s));
    if (!delivered(s, nullptr, 4, kScriptColours)) return;
  }
}

// --- the one-colour and bare records ------------------------------------------------------------

void put_colour_record(ScriptSession* s, int16_t opcode, uint32_t colour) {
  // Length 12: the header and one colour.
  put_header(s, opcode, kHeaderBytes + 4);
  put_long(s, static_cast<int32_t>(colour), kScriptColours);
}

// The canvas keeps its colour with a set top byte after a grout change; the record gets only the
// 24 colour bits. Without a canvas it is black.
uint32_t paper_colour() { return current_canvas ? current_canvas->paper_colour & 0x00FFFFFFu : 0; }

// What argument points to depends on the mode: the text cursor when parsing, the playback node
// when playing, which the play functions cast themselves. The header is touched only for printing.
// Describing and unknown modes count as success.
template <typename Parse, typename Print, typename Play, typename Describe>
bool dispatch(int16_t mode, ScriptSession*, ScriptRecordHeader* h, void* argument, Parse parse, Print print, Play play,
              Describe describe) {
  switch (mode) {
    case kScriptParse: return parse(static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: return print(*h);
    case kScriptPlay: return play();
    case kScriptDescribe: describe(); return true;
    default: return true;
  }
}

// For commands whose record is the header alone. The play function is a plain pointer, so the
// lambdas given for it cannot capture, and its outcome is not reported: with a canvas, playing
// returns true.
bool bare_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument, int16_t opcode,
                  const char* line, void (*play)()) {
  return dispatch(
      mode, s, h, argument,
      [&](ScriptTextCursor* cursor) {
        if (!script_expect_end_of_line(cursor)) return false;
        put_header(s, opcode, kHeaderBytes);
        return true;
      },
      [&](const ScriptRecordHeader&) {
        script_print_line(line);
        return true;
      },
      [&]() {
        // The play functions use current_canvas without a test of their own and rely on this one.
        if (!current_canvas) return false;
        play();
        return true;
      },
      [] {});
}

}  // namespace

// --- shared operations -------------------------------------------------------------------------

void erase_mosaic_tile(MosaicTile* tile, bool* undo_begun) {
  canvas* c = current_canvas;
  if (!c || !tile) return;
  // The caller starts the flag as false and passes the same one for a whole run of tiles: the
  // first call begins the step and the others add to it, so one undo brings them all back.
  if (!*undo_begun) *undo_begun = begin_undo_record(c, undo_mosaic_erase_tiles, kEraseTilesOpcode, false);
  // Without an entry to hold it the tile would be lost: it stays.
  if (!*undo_begun || !note_mosaic_tile(newest_undo_record(c), tile)) return;
  // The undo entry holds the tile from here on, so it still exists and its bounds can be read
  // below. It must leave the list before the repaint, which would otherwise paint it again.
  list_unlink(tile->link);
  render_mosaic_rect(c, tile->outline->bounds, false);
  set_document_changed(c->document_changed, true);
}

// Changes the colour without painting; the caller repaints the tile's bounds. The colour is stored
// as given, so callers clear the top byte first. Unlike an erase, it goes ahead even when no undo
// step could be begun.
void recolour_mosaic_tile(MosaicTile* tile, uint32_t colour, bool* undo_begun) {
  canvas* c = current_canvas;
  if (!c || !tile) return;
  if (!*undo_begun) *undo_begun = begin_undo_record(c, undo_mosaic_color_tiles, kColorTilesOpcode, false);
  // Must come before the new colour is set, while the tile still has the old one to be noted.
  if (*undo_begun) note_mosaic_colour(newest_undo_record(c), tile);
  tile->colour = colour;
  set_document_changed(c->document_changed, true);
}

// Moves the tiles into an undo step, fills the canvas with grout and switches the respected edge
// off. It returns false without a canvas, or when the fill lost rows and everything was taken
// back; nothing is recorded then.
bool reset_mosaic(bool keep_top_bytes) {
  canvas* c = current_canvas;
  if (!c) return false;
  const TileLossWatch watch(c);
  // Comes before the newest record is remembered below, so that the step holding the tiles is not
  // mistaken for the one that holds the pixels.
  move_all_tiles_to_undo(c);
  // The grout fill has no step of its own (undoing the removed tiles paints them back); it is held
  // by one while it runs, so that a fill whose rows the tile engine could not write, which would
  // leave the canvas in bands, can be taken back with the tiles.
  UndoRecord* newest = newest_undo_record(c);
  checkpoint_canvas_pixels(c, ShortRect{0, 0, c->height, c->width}, kResetMosaicOpcode);
  // A changed newest record is the sign that the checkpoint was really made. Without this test the
  // drop further down could throw away the step with the removed tiles.
  const bool held = newest_undo_record(c) != newest;
  fill_canvas_with_grout(c, keep_top_bytes);
  if (watch.take_back_if_lost()) {
    show_tile_count();
    return false;
  }
  // Only after the watch has found no loss, because taking the fill back needs the saved pixels.
  // The tiles' step is then the newest again.
  if (held) drop_newest_undo_record(c);
  remove_edge_tiles();
  mosaic_options().respect_edge = false;
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  show_tile_count();
  record_reset_mosaic();
  return true;
}

// Sets the colour and repaints the whole canvas from its tiles. False means that there is no
// canvas or that the old colour is back.
bool change_grout_colour(uint32_t colour) {
  canvas* c = current_canvas;
  if (!c) return false;
  const TileLossWatch watch(c);
  const uint32_t was = c->paper_colour;
  const bool begun = begin_undo_record(c, undo_mosaic_grout_color, kGroutColorChangeOpcode, false);
  // The step carries the old colour itself, so undoing can restore it.
  if (begun) newest_undo_record(c)->long_value = static_cast<int32_t>(was);
  // The top byte is forced on whatever the caller passed: 0x00102030 is kept as 0xFF102030.
  c->paper_colour = (colour & 0x00FFFFFFu) | 0xFF000000u;
  render_whole_mosaic(c, true);
  // Rows the tile engine could not paint would leave bands of the old grout: the change is taken
  // back whole, the old colour with it.
  if (watch.take_back_if_lost()) {
    // Without a step there is nothing from which the old colour could come back, so it is set by
    // hand and the canvas painted again with it.
    if (!begun) {
      c->paper_colour = was;
      render_whole_mosaic(c, true);
    }
    return false;
  }
  set_document_changed(c->document_changed, true);
  record_grout_color_change();
  return true;
}

// Repaints everything from the tiles and leaves no undo step behind when it succeeds, only the
// record and the changed mark.
bool rerender_mosaic(canvas* c) {
  if (!c) return false;
  // A repaint has no step of its own; it is held by one while it runs, so that rows the tile
  // engine could not paint, which would leave the canvas in bands, can be taken back.
  const TileLossWatch watch(c);
  UndoRecord* newest = newest_undo_record(c);
  checkpoint_canvas_pixels(c, ShortRect{0, 0, c->height, c->width}, kRerenderMosaicOpcode);
  // As in reset_mosaic, only a step made by this checkpoint may be dropped; otherwise the user's
  // last step would go.
  const bool held = newest_undo_record(c) != newest;
  render_whole_mosaic(c, true);
  if (watch.take_back_if_lost()) return false;
  if (held) drop_newest_undo_record(c);
  set_document_changed(c->document_changed, true);
  record_rerender_mosaic();
  return true;
}

// The option and the edge tiles are switched together, so one never stands without the other.
void set_respect_edge(bool on) {
  mosaic_options().respect_edge = on;
  if (on) add_edge_tiles();
  else remove_edge_tiles();
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
  // Recorded as 1 or 0, whatever value switched it: a script's 7 is written again as 1.
  record_respect_edge(on ? 1 : 0);
  show_tile_count();
}

// --- record writers ----------------------------------------------------------------------------

void record_lay_tiles(const ListHead& tiles) {
  // Takes a list of NewTileNode, not the canvas's own tile list. Two passes are needed because the
  // header with the full length goes out before the first tile. An empty list writes no record at
  // all.
  if (list_head_empty(tiles)) return;
  int32_t count = 0, length = kLayTilesBaseBytes;
  for (const ListNode* n = tiles.next; n != &tiles; n = n->next) {
    const MosaicTile* t = reinterpret_cast<const NewTileNode*>(n)->tile;
    ++count;
    // Must add up to exactly what the second pass puts. Two tiles with 4 outline and 4 grout
    // points each give 12 + 2 * (40 + 64) = 220.
    length += kBytesPerTile + 8 * (t->outline->count + (t->grout_outline ? t->grout_outline->count : 0));
  }
  put_header(nullptr, kLayTilesOpcode, length);
  put_long(nullptr, count);
  for (const ListNode* n = tiles.next; n != &tiles; n = n->next) {
    const MosaicTile* t = reinterpret_cast<const NewTileNode*>(n)->tile;
    put_long(nullptr, static_cast<int32_t>(t->colour));
    const TileStyle* style = find_tile_style(t->style_id);
    // A style that can no longer be found is replaced by the current tile parameters, so that
    // eight values are put in any case.
    const TileStyleValues values = style ? tile_style_values(*style) : style_values_of(tile_parameters());
    for (int32_t v : values.v) put_long(nullptr, v);
    const int16_t grout_count = t->grout_outline ? t->grout_outline->count : 0;
    put_short(nullptr, t->outline->count);
    put_short(nullptr, grout_count);
    for (const TileOutline* o : {t->outline, t->grout_outline}) {
      if (!o) continue;
      // Stops before the closing point, which read_outline adds again when the record is played.
      for (int16_t k = 0; k < o->count; ++k) {
        put_long(nullptr, o->points[k].h);
        put_long(nullptr, o->points[k].v);
      }
    }
  }
}

// Takes the tiles from the newest undo step, since they are no longer on the canvas. It must
// therefore run after the erase and before another step begins.
void record_erase_tiles() {
  UndoRecord* r = newest_record();
  if (!r) return;
  int32_t count = 0;
  // Entries without a tile are left out here and in the writing pass alike; the count and the
  // length would otherwise disagree with the points that follow.
  each_entry<UndoMosaicTileEntry>(r->mosaic_tiles, [&count](UndoMosaicTileEntry* e) { count += e->tile ? 1 : 0; });
  put_header(nullptr, kEraseTilesOpcode, kLayTilesBaseBytes + 8 * count);
  put_long(nullptr, count);
  each_entry<UndoMosaicTileEntry>(r->mosaic_tiles, [](UndoMosaicTileEntry* e) {
    if (!e->tile) return;
    const LongPoint at = tile_location(*e->tile);
    put_long(nullptr, at.h);
    put_long(nullptr, at.v);
  });
}

// Also reads the newest undo step, but writes each tile's present colour and not the noted one, so
// it belongs after the recolouring.
void record_color_tiles() {
  UndoRecord* r = newest_record();
  if (!r) return;
  int32_t count = 0;
  each_entry<UndoMosaicColourEntry>(r->mosaic_colours, [&count](UndoMosaicColourEntry* e) { count += e->tile ? 1 : 0; });
  put_header(nullptr, kColorTilesOpcode, kLayTilesBaseBytes + 12 * count);
  put_long(nullptr, count);
  each_entry<UndoMosaicColourEntry>(r->mosaic_colours, [](UndoMosaicColourEntry* e) {
    if (!e->tile) return;
    const LongPoint at = tile_location(*e->tile);
    put_long(nullptr, at.h);
    put_long(nullptr, at.v);
    put_long(nullptr, static_cast<int32_t>(e->tile->colour), kScriptColours);
  });
}

// Here and in the next writer the colour is read from the canvas, so the new paper colour has to
// be set before the call.
void record_init_mosaic() { put_colour_record(nullptr, kInitMosaicOpcode, paper_colour()); }
void record_grout_color_change() { put_colour_record(nullptr, kGroutColorChangeOpcode, paper_colour()); }
void record_reset_mosaic() { put_header(nullptr, kResetMosaicOpcode, kHeaderBytes); }
void record_rerender_mosaic() { put_header(nullptr, kRerenderMosaicOpcode, kHeaderBytes); }
void record_render_tiles_into_mask() { put_header(nullptr, kRenderTilesIntoMaskOpcode, kHeaderBytes); }
void record_alloc_fd() { put_header(nullptr, kAllocFdOpcode, kHeaderBytes); }

void record_respect_edge(int16_t value) {
  put_header(nullptr, kRespectEdgeOpcode, kHeaderBytes + 2);
  put_short(nullptr, value);
}

// --- handlers ----------------------------------------------------------------------------------

bool lay_tiles_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return dispatch(
      mode, s, h, argument, [s](ScriptTextCursor* cursor) { return parse_lay_tiles(s, cursor); },
      [s](const ScriptRecordHeader& header) { return print_lay_tiles(s, header); },
      [s, argument] { return play_lay_tiles(s, static_cast<const PlaybackNode*>(argument)); },
      [s] { describe_lay_tiles(s); });
}

bool erase_tiles_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return dispatch(
      mode, s, h, argument, [s](ScriptTextCursor* cursor) { return parse_locations(s, cursor, false); },
      [s](const ScriptRecordHeader&) { return print_locations(s, false); },
      [s, argument] { return play_locations(s, static_cast<const PlaybackNode*>(argument), false); },
      [s] { describe_locations(s, false); });
}

bool color_tiles_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return dispatch(
      mode, s, h, argument, [s](ScriptTextCursor* cursor) { return parse_locations(s, cursor, true); },
      [s](const ScriptRecordHeader&) { return print_locations(s, true); },
      [s, argument] { return play_locations(s, static_cast<const PlaybackNode*>(argument), true); },
      [s] { describe_locations(s, true); });
}

// Parsing, printing and playing share the captured colour. Playing saves the whole canvas in an
// undo step before the fill, because the pixels cannot be rebuilt from tiles.
bool init_mosaic_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  uint32_t colour = 0;
  return dispatch(
      mode, s, h, argument,
      [&](ScriptTextCursor* cursor) {
        if (!require(cursor, "grout_color") || !script_parse_rgb_args(cursor, &colour) || !script_expect_end_of_line(cursor))
          return false;
        put_colour_record(s, kInitMosaicOpcode, colour);
        return true;
      },
      [&](const ScriptRecordHeader&) {
        if (!delivered(s, &colour, 4, kScriptColours)) return false;
        script_print_line("init_mosaic grout_color " + colour_words(colour) + "\n");
        return true;
      },
      [&]() {
        canvas* c = current_canvas;
        if (!c || !delivered(s, &colour, 4, kScriptColours)) return false;
        const TileLossWatch watch(c);
        const uint32_t was = c->paper_colour;
        if (begin_undo_record(c, undo_mosaic_init, kInitMosaicOpcode, false))
          checkpoint_more_rect(c, ShortRect{0, 0, c->height, c->width}, false);
        // Before the fill, which paints with the canvas's paper colour.
        c->paper_colour = colour;
        // The fill can fail by losing rows, which the watch notices, or for lack of memory, which
        // it need not. The second call below covers that case, so the step is taken back either
        // way.
        if (!start_mosaic_fill()) {
          // A fill that lost rows left the canvas in bands: the saved canvas goes back.
          if (!watch.take_back_if_lost()) watch.take_back();
          // Set by hand, as the colour was changed outside the saved pixels.
          c->paper_colour = was;
          return false;
        }
        alloc_tile_render_buffers(c);
        end_undo_checkpoint();
        record_init_mosaic();
        return true;
      },
      [&] {
        describe_script_color_param(kValueLabel, session_tell(s));
        delivered(s, nullptr, 4, kScriptColours);
      });
}

bool grout_color_change_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  uint32_t colour = 0;
  return dispatch(
      mode, s, h, argument,
      [&](ScriptTextCursor* cursor) {
        // The colour follows the command directly, without a keyword such as init_mosaic's
        // grout_color; the printed line has the same form.
        if (!script_parse_rgb_args(cursor, &colour) || !script_expect_end_of_line(cursor)) return false;
        put_colour_record(s, kGroutColorChangeOpcode, colour);
        return true;
      },
      [&](const ScriptRecordHeader&) {
        if (!delivered(s, &colour, 4, kScriptColours)) return false;
        script_print_line("grout_color_change " + colour_words(colour) + "\n");
        return true;
      },
      [&]() {
        if (!current_canvas || !delivered(s, &colour, 4, kScriptColours)) return false;
        // The result is dropped: a change that was taken back does not make the command fail.
        change_grout_colour(colour);
        return true;
      },
      [&] {
        describe_script_color_param(kValueLabel, session_tell(s));
        delivered(s, nullptr, 4, kScriptColours);
      });
}

// Passing false overwrites whole pixel values, so the selection bytes go too.
bool reset_mosaic_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return bare_handler(mode, s, h, argument, kResetMosaicOpcode, "reset_mosaic\n", [] { reset_mosaic(false); });
}

bool rerender_mosaic_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return bare_handler(mode, s, h, argument, kRerenderMosaicOpcode, "rerender_mosaic\n",
                      [] { rerender_mosaic(current_canvas); });
}

bool render_tiles_into_mask_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return bare_handler(mode, s, h, argument, kRenderTilesIntoMaskOpcode, "render_tiles_into_mask\n", [] {
    // A mask that could not be made is neither recorded nor marked as a change.
    if (!render_tiles_into_mask(current_canvas)) return;
    record_render_tiles_into_mask();
    set_document_changed(current_canvas->document_changed, true);
  });
}

bool alloc_fd_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return bare_handler(mode, s, h, argument, kAllocFdOpcode, "alloc_fd\n", [] {
    ensure_mosaic_coverage_plane(current_canvas);
    record_alloc_fd();
    alloc_tile_render_buffers(current_canvas);
  });
}

bool respect_edge_handler(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  int16_t value = 0;
  return dispatch(
      mode, s, h, argument,
      [&](ScriptTextCursor* cursor) {
        // The value is stored as written, from 0 to 255, and playing only tells zero from the
        // rest.
        if (!script_parse_short_arg(cursor, "is", &value, 0, 255) || !script_expect_end_of_line(cursor)) return false;
        put_header(s, kRespectEdgeOpcode, kHeaderBytes + 2);
        put_short(s, value);
        return true;
      },
      [&](const ScriptRecordHeader&) {
        if (!delivered(s, &value, 2, kScriptWords)) return false;
        char line[48];
        std::snprintf(line, sizeof line, "respect_edge is %d\n", value);
        script_print_line(line);
        return true;
      },
      [&]() {
        if (!current_canvas || !delivered(s, &value, 2, kScriptWords)) return false;
        set_respect_edge(value != 0);
        return true;
      },
      [&] {
        describe_script_short_param(kValueLabel, session_tell(s), 0, 1);
        delivered(s, nullptr, 2, kScriptWords);
      });
}
