/*
 * Runs the woodcut effect on the chosen canvas or layer area as one undo step, and turns its
 * script record into text, back from text, into playback and into a list of parameters. Menu and
 * playback meet in run_woodcut, which fills the colour tables, opens the dialog for the menu
 * alone, renders after a checkpoint and records the run once it has succeeded. Playback first
 * copies a whole record into the shared settings and tables that run_woodcut and the dialog work
 * from. The functions that write, read and describe a record must agree on one layout: header,
 * four reals, five short integers, n match colours, n fill colours.
 */
#include "effects/woodcut/woodcut.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

enum : int16_t {
  kBlackEdgeLabel = 450, kErosionEdgeLabel = 451, kHeavinessLabel = 452, kColorEdgeLabel = 454,
  kErosionTimeLabel = 455, kColorCountLabel = 456, kOutputBlackLabel = 464, kOutputColorLabel = 465,
  kColorSourceLabel = 478, kMatchColorLabel = 481, kFillColorLabel = 482,
};

// A colour takes eight bytes, four in the match list and four in the fill list, so a record of 16
// colours is 34 + 128 = 162 bytes long.
int32_t record_length(int16_t n) { return kWoodcutRecordFixedLength + 8 * n; }

// The record's body in its own order: the four reals, then the five short integers.
struct WoodcutRecordBody {
  // In order: black_edge, erosion_edge, heaviness, color_edge.
  float reals[4] = {};
  // In order: erosion_time, n_colors, color_source, output_black, output_color. The readers use
  // bare indices, and shorts[1] sizes the colour lists behind the body.
  int16_t shorts[5] = {};
};

// The colour source is passed apart from the settings because a recording states the explicit
// source while the settings keep the user's own.
WoodcutRecordBody body_of(const WoodcutSettings& s, int16_t color_source) {
  return WoodcutRecordBody{{s.black_edge, s.erosion_edge, s.heaviness, s.color_edge},
                           {s.erosion_time, s.n_colors, color_source, s.output_black, s.output_color}};
}

// Both tables must hold at least shorts[1] entries, as the header's length is worked out from that
// count. A null session means the recording sessions, as record_woodcut uses it.
void put_record(ScriptSession* session, const WoodcutRecordBody& body, const PackedRgb* match, const PackedRgb* fill) {
  const int16_t n = body.shorts[1];
  const ScriptRecordHeader h{kWoodcutOpcode, 0, record_length(n)};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, body.reals, sizeof body.reals, kScriptFloats);
  put_or_record(session, body.shorts, sizeof body.shorts, kScriptWords);
  put_or_record(session, match, 4 * n, kScriptColours);
  put_or_record(session, fill, 4 * n, kScriptColours);
}

// Reads from just behind the header and leaves the session at the first match colour, so it has to
// run before get_colors.
bool get_body(ScriptSession* session, WoodcutRecordBody* body) {
  return session_get_bytes(session, body->reals, sizeof body->reals, kScriptFloats) == kSessionDelivered &&
         session_get_bytes(session, body->shorts, sizeof body->shorts, kScriptWords) == kSessionDelivered;
}

// A count no recorder writes is refused: the tables hold 256 entries.
bool count_is_valid(int16_t n) { return n >= 1 && n <= kWoodcutTableSize; }

bool get_colors(ScriptSession* session, PackedRgb* out, int16_t n) {
  return session_get_bytes(session, out, 4 * n, kScriptColours) == kSessionDelivered;
}

// Reads exactly n lines of one keyword and fails on the first that is missing, out of range or
// followed by more text; entries before it are already written to out.
bool parse_color_lines(ScriptTextCursor* cursor, const char* keyword, int16_t n, PackedRgb* out) {
  for (int16_t i = 0; i < n; ++i) {
    int16_t r = 0, g = 0, b = 0;
    if (!script_read_continuation_line(cursor, keyword) || !script_parse_short_arg(cursor, "red", &r, 0, 255) ||
        !script_parse_short_arg(cursor, "green", &g, 0, 255) || !script_parse_short_arg(cursor, "blue", &b, 0, 255) ||
        !script_expect_end_of_line(cursor))
      return false;
    // Red 255, green 128, blue 0 gives 0xFF8000; the top byte stays zero.
    out[i] = static_cast<PackedRgb>(r) << 16 | static_cast<PackedRgb>(g) << 8 | static_cast<PackedRgb>(b);
  }
  return true;
}

// The text names its values in another order than the record stores them: erosion_time comes
// second in the text but is the first short integer. The limits here must let through whatever
// print can write of a recorded run.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  double black_edge = 0, erosion_edge = 0, heaviness = 0, color_edge = 0;
  int16_t erosion_time = 0, color_source = 0, n = 0, output_black = 0, output_color = 0;
  if (!script_parse_double_arg(cursor, "black_edge", &black_edge, 0.0, 100.0) ||
      !script_parse_short_arg(cursor, "erosion_time", &erosion_time, 0, 20) ||
      !script_parse_double_arg(cursor, "erosion_edge", &erosion_edge, 0.0, 100.0) ||
      !script_parse_double_arg(cursor, "heaviness", &heaviness, 0.0, 1.0) ||
      !script_parse_short_arg(cursor, "color_source", &color_source, 0, 2) ||
      !script_parse_short_arg(cursor, "n_colors", &n, 1, kWoodcutTableSize) ||
      !script_parse_double_arg(cursor, "color_edge", &color_edge, 0.0, 100.0) ||
      !script_parse_short_arg(cursor, "output_black", &output_black, 0, 1) ||
      !script_parse_short_arg(cursor, "output_color", &output_color, 0, 1) || !script_expect_end_of_line(cursor))
    return false;
  const WoodcutRecordBody body{{static_cast<float>(black_edge), static_cast<float>(erosion_edge),
                                static_cast<float>(heaviness), static_cast<float>(color_edge)},
                               {erosion_time, n, color_source, output_black, output_color}};
  // The first text line already gives the count, so the header can carry the final length before a
  // colour line is read.
  const ScriptRecordHeader h{kWoodcutOpcode, 0, record_length(n)};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, body.reals, sizeof body.reals, kScriptFloats);
  session_put_bytes(session, body.shorts, sizeof body.shorts, kScriptWords);
  PackedRgb colors[kWoodcutTableSize] = {};
  if (!parse_color_lines(cursor, "match_color", n, colors)) return false;
  // The match list has to be stored before the same array is filled again with the fill colours.
  session_put_bytes(session, colors, 4 * n, kScriptColours);
  if (!parse_color_lines(cursor, "fill_color", n, colors)) return false;
  session_put_bytes(session, colors, 4 * n, kScriptColours);
  return script_read_continuation_line(cursor, "end_woodcut") && script_expect_end_of_line(cursor);
}

void print_colors(const char* keyword, const PackedRgb* colors, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "  %s red %d green %d blue %d\n", keyword, static_cast<int>(colors[i] >> 16 & 0xFF),
                  static_cast<int>(colors[i] >> 8 & 0xFF), static_cast<int>(colors[i] & 0xFF));
    script_print_line(line);
  }
}

// Writes the text that parse reads, so the keywords, their order and the closing line must stay
// the same in both.
bool print(ScriptSession* session) {
  WoodcutRecordBody body;
  if (!get_body(session, &body)) return false;
  const float* r = body.reals;
  const int16_t* s = body.shorts;
  char line[320];
  std::snprintf(line, sizeof line,
                "woodcut black_edge %8.5f erosion_time %d erosion_edge %8.5f heaviness %8.5f color_source %d "
                "n_colors %d color_edge %8.5f output_black %d output_color %d\n",
                static_cast<double>(r[0]), s[0], static_cast<double>(r[1]), static_cast<double>(r[2]), s[2], s[1],
                static_cast<double>(r[3]), s[3], s[4]);
  script_print_line(line);
  // The count sizes the reads into a table of 256 entries, so it is checked before any colour is
  // fetched.
  if (!count_is_valid(s[1])) return false;
  PackedRgb colors[kWoodcutTableSize] = {};
  if (!get_colors(session, colors, s[1])) return false;
  print_colors("match_color", colors, s[1]);
  if (!get_colors(session, colors, s[1])) return false;
  print_colors("fill_color", colors, s[1]);
  script_print_line("end_woodcut\n");
  return true;
}

// The whole record is read into local copies first, so a short record or a bad count returns false
// with the settings and tables unchanged. A complete one replaces them for good, and the next
// dialog opens with the played-back values.
bool play(ScriptSession* session) {
  WoodcutRecordBody body;
  if (!get_body(session, &body) || !count_is_valid(body.shorts[1])) return false;
  const int16_t n = body.shorts[1];
  PackedRgb match[kWoodcutTableSize] = {}, fill[kWoodcutTableSize] = {};
  if (!get_colors(session, match, n) || !get_colors(session, fill, n)) return false;
  WoodcutSettings& s = woodcut_settings();
  s.black_edge = body.reals[0];
  s.erosion_edge = body.reals[1];
  s.heaviness = body.reals[2];
  s.color_edge = body.reals[3];
  s.erosion_time = body.shorts[0];
  s.n_colors = n;
  s.color_source = body.shorts[2];
  s.output_black = static_cast<uint8_t>(body.shorts[3]);
  s.output_color = static_cast<uint8_t>(body.shorts[4]);
  // The tables are filled before the run because run_woodcut passes them to load_woodcut_colors
  // and takes its colours from there.
  std::copy(match, match + n, woodcut_match_colors());
  std::copy(fill, fill + n, woodcut_fill_colors());
  run_woodcut(1);
  return true;
}

bool skip_float(ScriptSession* session) {
  float v = 0;
  return session_get_bytes(session, &v, sizeof v, kScriptFloats) == kSessionDelivered;
}

// Steps over one short integer; out is given only for the colour count, which describe needs
// later.
bool skip_short(ScriptSession* session, int16_t* out = nullptr) {
  int16_t v = 0;
  const bool read = session_get_bytes(session, &v, sizeof v, kScriptWords) == kSessionDelivered;
  if (out) *out = v;
  return read;
}

// Walks the record in stored order and reports a parameter for each value: with 16 colours that is
// 4 + 5 + 32 = 41 parameters.
bool describe(ScriptSession* session) {
  struct Real {
    int16_t label;
    float upper, step;
    int16_t display;
  };
  static constexpr Real kReals[4] = {{kBlackEdgeLabel, 100.0f, 0.1f, 3},
                                     {kErosionEdgeLabel, 100.0f, 0.1f, 3},
                                     {kHeavinessLabel, 1.0f, 0.001f, 0},
                                     {kColorEdgeLabel, 100.0f, 0.1f, 3}};
  for (const Real& r : kReals) {
    // The position is taken before the value is read, so it points at the value itself and not
    // behind it. The same order holds for every parameter below.
    describe_script_fixed_float_param(r.label, session_tell(session), 0.0f, r.upper, r.step, r.display);
    if (!skip_float(session)) return false;
  }
  int16_t n = 0;
  describe_script_scaled_short_param(kErosionTimeLabel, session_tell(session), 0, 20, 0);
  if (!skip_short(session)) return false;
  describe_script_scaled_short_param(kColorCountLabel, session_tell(session), 1, kWoodcutTableSize, 0);
  if (!skip_short(session, &n)) return false;
  describe_script_choice_param(kColorSourceLabel, session_tell(session), 3);
  if (!skip_short(session)) return false;
  describe_script_flag_param(kOutputBlackLabel, session_tell(session));
  if (!skip_short(session)) return false;
  describe_script_flag_param(kOutputColorLabel, session_tell(session));
  if (!skip_short(session)) return false;
  if (!count_is_valid(n)) return false;
  for (int16_t label : {kMatchColorLabel, kFillColorLabel})
    for (int16_t i = 0; i < n; ++i) {
      describe_script_color_param(label, session_tell(session));
      PackedRgb c = 0;
      if (session_get_bytes(session, &c, sizeof c, kScriptColours) != kSessionDelivered) return false;
    }
  return true;
}

}  // namespace

// One instance serves the menu, the dialog, playback and recording, so a change through this
// reference is seen by all of them.
WoodcutSettings& woodcut_settings() {
  static WoodcutSettings settings;
  return settings;
}

// Only the first n_colors entries count; later ones may hold colours of an earlier run.
PackedRgb* woodcut_match_colors() {
  static PackedRgb table[kWoodcutTableSize] = {};
  return table;
}

PackedRgb* woodcut_fill_colors() {
  static PackedRgb table[kWoodcutTableSize] = {};
  return table;
}

void record_woodcut() {
  put_record(nullptr, body_of(woodcut_settings(), kWoodcutColorsExplicit), woodcut_match_colors(),
             woodcut_fill_colors());
}

void run_woodcut(int16_t playback) {
  canvas* c = current_canvas;
  EffectTarget chosen;
  if (!c || !choose_effect_target(c, playback != 0, &chosen)) return;
  const bool merge = !chosen.plain;
  // The automatic colours are found from the rows the woodcut then prints: rows the tile engine
  // could not serve to that search, or to the dialog's preview, make the colours wrong, and the
  // run is taken back as for rows it could not hold.
  const TileLossWatch watch(c);
  // The dialog needs the tables for its preview and swatches, so they are filled before it opens.
  load_woodcut_colors(chosen.target->planes[plane_colour], chosen.area, woodcut_match_colors(), woodcut_fill_colors());
  if (playback == 0 && !run_woodcut_dialog(chosen.target, chosen.area, merge)) return;
  // An abort requested before this point, for instance during the dialog, would otherwise make the
  // check after rendering undo a finished run.
  clear_user_abort();
  if (chosen.on_layer) checkpoint_current_layer(c, &chosen.area, kWoodcutOpcode);
  else checkpoint_canvas_pixels(c, chosen.area, kWoodcutOpcode);
  render_woodcut(chosen.target, chosen.area, merge, false);
  // The checkpoint above is what makes this undo possible; an aborted run is neither recorded nor
  // marks the document as changed.
  if (user_abort_requested) {
    undo_last_operation(true);
    clear_user_abort();
    return;
  }
  // Rows the tile engine could not hold would leave the woodcut in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  // Recorded only now, after the last way out, so that a script holds no run that was cancelled,
  // aborted or taken back.
  record_woodcut();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

void woodcut_menu_entry(int32_t playback) { run_woodcut(static_cast<int16_t>(playback & 0xFFFF)); }

bool woodcut_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    // The argument is a text cursor in this mode alone; the other modes do not look at it.
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    // A mode with nothing to do here counts as success.
    default:
      return true;
  }
}
