// The paint bucket's records of older scripts, still parsed, printed and played back: the click
// that fills with the current fill kind at once ("paint_bucket_click"), the two older options
// lines, the colour ranges of an old seed fill ("seed_fill_data") and the rectangle fill of
// opcode 14, which has no text form.
#include <cstdio>
#include <cstdint>

#include "document/tree/canvas.h"
#include "effects/current_gradient.h"
#include "effects/working_colours_gradient.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture_rects.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/fills/bucket_record_words.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/fills/paint_bucket_records.h"
#include "selection/paint_bucket.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/seed_fill.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

namespace {

// Each length counts the whole record, the 8-byte header included: 8 + 3 × 2 = 14 for three words,
// 8 + 2 × 2 = 12 for two, and 8 + 4 + 4 × 2 = 20 for the rectangle fill's long value and four
// words.
constexpr int16_t kOldOptionsLength = 14, kOptions3Length = 12, kRectFillLength = 20;
constexpr int16_t kWhatLabel = 284, kDirectionLabel = 289;
// The first of six consecutive labels, 277 to 282, one for each word of the seed fill's ranges;
// the wraps label, 283, follows them. Describing counts up from here, so the labels must stay in
// the order of the range words.
constexpr int16_t kHueMinLabel = 277, kWrapsLabel = 283;

// An old click fills with none of the tolerance, feather and antialiasing newer scripts carry.
void clear_grading() {
  // Tolerance and feather are held twice, as whole numbers in the fill state and as 16.16 slider
  // positions in the settings, and fill_threshold is their sum. All of them go to zero together,
  // or the sliders and the fill would disagree.
  BucketSettings& s = bucket_settings();
  fill_state().tolerance = fill_state().feather = 0;
  s.tolerance_slider = s.feather_slider = 0;
  s.antialias = 0;
  fill_state().fill_threshold = 0;
}

// The old click: the current canvas's current layer (or the canvas) filled at once by the
// current fill kind; nothing without a document.
void play_old_click(int16_t x, int16_t y) {
  if (canvas* c = current_canvas) {
    FillState& fill = fill_state();
    fill.fill_canvas = c;
    // The cast gives null both when the canvas has no current layer and when that layer is no
    // picture; in either case the canvas itself is filled.
    fill.fill_target = dynamic_cast<picture*>(c->current_layer);
    if (!fill.fill_target) fill.fill_target = c;
    // A limit rectangle played before this click stays in force. Without one the limit is the
    // whole target, so it has to be worked out after the target is chosen.
    if (!fill.limit_rect_set) fill.fill_limit_rect = ShortRect{0, 0, fill.fill_target->height, fill.fill_target->width};
    fill.composite_over_white = false;
    fill.transparency_codes = false;
    clear_grading();
    // The false says that no tool made this click, so the selection's state and draw mode decide
    // what is filled. The result is not used: a fill that fails does not stop the script.
    paint_bucket_fill(x, y, false);
  }
  // Recorded with the coordinates as they came, whether or not there was a document or the fill
  // succeeded.
  const int16_t words[2] = {x, y};
  record_bucket_words(kBucketOldClickOpcode, kClickLength, words, 2);
}

}  // namespace

bool paint_bucket_click_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // The shared click code does the work for every mode; this form gives it the command's name,
  // opcode, handler and play function. The newer click uses the same code with its own form.
  static const BucketClickForm kForm{"paint_bucket_click", kBucketOldClickOpcode, INT16_MIN, paint_bucket_click_command,
                                     play_old_click};
  return bucket_click_record(mode, session, argument, kForm);
}

// The old records name the gradient's direction in eighths of a turn, 0 pointing down.
constexpr int32_t kDirectionAngles[8] = {102944, 154416, 205888, 257360, 308832, 360304, 0, 51472};

// Turns the three old words into today's fill kind, layer option, source and gradient angle. Only
// settings that differ are touched, so playing the same record twice does not select the tool
// again.
void play_old_bucket_options(int16_t what, int16_t with, int16_t direction) {
  // The angles are radians in 16.16, and one eighth of a turn is 51472. Direction 0 gives 102944,
  // a quarter turn, and direction 6 gives 0. A direction outside 0 to 7 leaves the current angle
  // as it is.
  if (direction >= 0 && direction < 8) set_current_gradient_angle(kDirectionAngles[direction]);
  PaintBucketOptions& o = paint_bucket_options();
  // The old numbers do not match today's fill kinds: what 1 becomes the rectangle selection and
  // what 2 the selection, for example. A 3, or a number not listed here, falls through to the
  // whole picture.
  const int16_t kind = what == 0 ? kFillColourRegion : what == 1 ? kFillRectangleSelection
                       : what == 2 ? kFillSelection : what == 4 ? kFillMaskRegion : kFillWholePicture;
  const int16_t layer_option = what == 4 ? 1 : 0;
  // Only 2 and 3 name a special source; 0, 1 and every other number fill with the colour.
  const int16_t source = with == 2 ? kFillSourceGradient : with == 3 ? kFillSourceClone : kFillSourceColour;
  // Gathers both changes below, so that the tool is selected once at most, after the new values
  // are in place.
  bool reselect = false;
  if (kind != o.fill_kind) {
    o.fill_kind = kind;
    reselect = true;
  }
  if (layer_option != bucket_settings().layer_option) {
    set_bucket_layer_option(layer_option);
    reselect = true;
  }
  if (source != fill_with_setting) {
    // The gradient is brought up to date before it becomes the source.
    if (source == kFillSourceGradient) refresh_two_point_gradient();
    set_bucket_fill_source(source);
  }
  if (reselect) select_tool(Vantyr::Brisal::Tools::kFillTool);
  // An options record ends the reach of an earlier limit rectangle. A script that wants one must
  // play its limit record after the options and before the click.
  fill_state().limit_rect_set = false;
}

bool paint_bucket_options_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const char* const kNames[3] = {"what", "with", "direction"};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("paint_bucket_options", paint_bucket_options_command) == 0 &&
             register_script_opcode(kBucketOldOptionsOpcode, paint_bucket_options_command, kOpcodeNotPaced) == 0;
    case kScriptParse: {
      int16_t words[3] = {};
      // The upper bounds for what, with and direction, in the order of kNames; the lower bound is
      // 0 for all three.
      static const int16_t kMaximum[3] = {20, 20, 8};
      return parse_bucket_words(static_cast<ScriptTextCursor*>(argument), kNames, words, 3, 0, kMaximum) &&
             put_bucket_words(session, kBucketOldOptionsOpcode, kOldOptionsLength, words, 3);
    }
    case kScriptPrint: {
      int16_t w[3] = {};
      if (!read_bucket_words(session, w, 3)) return false;
      char line[128];
      std::snprintf(line, sizeof line, "paint_bucket_options what %d with %d direction %d\n", w[0], w[1], w[2]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t w[3] = {};
      if (!read_bucket_words(session, w, 3)) return false;
      play_old_bucket_options(w[0], w[1], w[2]);
      // The words go out as they were read, under the old opcode, so a script recorded during
      // playback goes through the same translation when it is played.
      record_bucket_words(kBucketOldOptionsOpcode, kOldOptionsLength, w, 3);
      return true;
    }
    case kScriptDescribe: {
      int16_t value = 0;
      for (int16_t label : {kWhatLabel, kWithLabel, kDirectionLabel}) {
        // The position must be taken before the word is read, since it tells where in the record
        // this parameter lies. The value itself is not used; reading it only moves the session on
        // to the next word.
        describe_script_menu_param(label, session_tell(session), 0);
        if (!read_bucket_words(session, &value, 1)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool paint_bucket_options_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const char* const kNames[2] = {"layer", "with"};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("paint_bucket_options_3", paint_bucket_options_3_command) == 0 &&
             register_script_opcode(kBucketOptions3Opcode, paint_bucket_options_3_command, kOpcodeNotPaced) == 0;
    case kScriptParse: {
      int16_t words[2] = {};
      static const int16_t kMaximum[2] = {255, 255};
      return parse_bucket_words(static_cast<ScriptTextCursor*>(argument), kNames, words, 2, 0, kMaximum) &&
             put_bucket_words(session, kBucketOptions3Opcode, kOptions3Length, words, 2);
    }
    case kScriptPrint: {
      int16_t w[2] = {};
      if (!read_bucket_words(session, w, 2)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "paint_bucket_options_3 layer %d with %d\n", w[0], w[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t w[2] = {};
      if (!read_bucket_words(session, w, 2)) return false;
      // These scripts knew no gradient fills: their source 1 is the colour.
      if (w[1] == kFillSourceGradient) w[1] = kFillSourceColour;
      // Set directly here, so the controls show the new option only after refresh_bucket_controls
      // below.
      bucket_settings().layer_option = w[0];
      set_bucket_fill_source(w[1]);
      fill_state().limit_rect_set = false;
      clear_grading();
      refresh_bucket_controls();
      // Records the words after the replacement above: a source that was read as the gradient is
      // written as the colour.
      record_bucket_words(kBucketOptions3Opcode, kOptions3Length, w, 2);
      return true;
    }
    case kScriptDescribe: {
      int16_t value = 0;
      for (int16_t label : {kLayerLabel, kWithLabel}) {
        describe_script_menu_param(label, session_tell(session), 0);
        if (!read_bucket_words(session, &value, 1)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

// "seed_fill_data": six range values, the wraps byte and the 256-byte hue table, stored big-endian
// as words, a byte and bytes, then one pad byte: records have even lengths, which the reader
// checks.
struct SeedFillData {
  int16_t ranges[6] = {};  // hue, saturation and value, each minimum then maximum
  uint8_t wraps = 0;
  // One flag for each hue, 1 when the hue lies in the range. It is worked out from the hue range
  // and wraps while parsing.
  uint8_t hues[256] = {};
  uint8_t pad = 0;
};
// Comes to 278. Without the pad byte it would be 277, an odd length.
constexpr int16_t kSeedFillDataLength = 8 + 12 + 1 + 256 + 1;

// Reads the fields in the order the parse case writes them and stops at the first failure, which
// may leave the struct partly filled. The word reader returns true on success while
// session_get_bytes returns 0, hence the mixed tests.
bool read_seed_fill_data(ScriptSession* session, SeedFillData* d) {
  return read_bucket_words(session, d->ranges, 6) && session_get_bytes(session, &d->wraps, 1, kScriptRaw) == 0 &&
         session_get_bytes(session, d->hues, sizeof d->hues, kScriptRaw) == 0 &&
         session_get_bytes(session, &d->pad, 1, kScriptRaw) == 0;
}

bool parse_seed_fill_data(ScriptTextCursor* cursor, SeedFillData* d) {
  auto keyword = [cursor](const char* word) {
    if (script_match_keyword(cursor, word)) return true;
    set_script_error(kScriptErrorMissingKeyword, word);
    return false;
  };
  auto range = [&](const char* name, int16_t* pair) {
    return keyword(name) && script_parse_short_arg(cursor, "min", &pair[0], 0, 255) &&
           script_parse_short_arg(cursor, "max", &pair[1], 0, 255);
  };
  if (!range("hue", &d->ranges[0])) return false;
  // Optional, so it is matched without the keyword helper, which would set an error when it is
  // absent. It decides the table below: hue min 10 max 20 marks 10 to 20, while min 10 max 200
  // with wraps marks 0 to 9 and 200 to 255.
  d->wraps = script_match_keyword(cursor, "wraps") ? 1 : 0;
  if (!range("saturation", &d->ranges[2]) || !range("value", &d->ranges[4]) || !script_expect_end_of_line(cursor))
    return false;
  // A wrapping range runs from its maximum round to its minimum.
  for (int i = 0; i < 256; ++i)
    d->hues[i] = d->wraps ? (i < d->ranges[0] || i >= d->ranges[1] ? 1 : 0) : (i >= d->ranges[0] && i <= d->ranges[1] ? 1 : 0);
  return true;
}

bool seed_fill_data_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  SeedFillData d;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("seed_fill_data", seed_fill_data_command) == 0 &&
             register_script_opcode(kSeedFillDataOpcode, seed_fill_data_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      if (!parse_seed_fill_data(static_cast<ScriptTextCursor*>(argument), &d)) return false;
      const ScriptRecordHeader header{kSeedFillDataOpcode, 0, kSeedFillDataLength};
      // Written field by field because the ranges go out as words, in the script's byte order, and
      // the rest as plain bytes. The order must match read_seed_fill_data.
      return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
             session_put_bytes(session, d.ranges, sizeof d.ranges, kScriptWords) &&
             session_put_bytes(session, &d.wraps, 1, kScriptRaw) &&
             session_put_bytes(session, d.hues, sizeof d.hues, kScriptRaw) &&
             session_put_bytes(session, &d.pad, 1, kScriptRaw);
    }
    case kScriptPrint: {
      if (!read_seed_fill_data(session, &d)) return false;
      char line[200];
      // The hue table is left out of the text, since parsing the line builds it again from the hue
      // range and wraps.
      std::snprintf(line, sizeof line, "seed_fill_data hue min %d max %d%s saturation min %d max %d value min %d max %d\n",
                    d.ranges[0], d.ranges[1], d.wraps ? " wraps" : "", d.ranges[2], d.ranges[3], d.ranges[4], d.ranges[5]);
      script_print_line(line);
      return true;
    }
    // Nothing is changed and nothing is recorded again, unlike the other records here.
    case kScriptPlay:
      // The ranges served a fill that no longer exists; the record is only read.
      return read_seed_fill_data(session, &d);
    case kScriptDescribe: {
      int16_t value = 0;
      for (int16_t i = 0; i < 6; ++i) {
        // Label 277 + i goes with ranges[i]: i = 0 is the hue minimum, i = 5, label 282, the value
        // maximum.
        describe_script_short_param(static_cast<int16_t>(kHueMinLabel + i), session_tell(session), 0, 255);
        if (!read_bucket_words(session, &value, 1)) return false;
      }
      describe_script_flag_param(kWrapsLabel, session_tell(session));
      return session_get_bytes(session, &d.wraps, 1, kScriptRaw) == 0 &&
             session_get_bytes(session, d.hues, sizeof d.hues, kScriptRaw) == 0 &&
             session_get_bytes(session, &d.pad, 1, kScriptRaw) == 0;
    }
    default:
      return true;
  }
}

// Registered by opcode alone, without a command name, so only records already in a script reach
// it.
bool rectangle_fill_record(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_opcode(kRectangleFillOpcode, rectangle_fill_record, kOpcodeNeedsDocument) == 0;
    case kScriptPlay: {
      int32_t value = 0;
      int16_t w[4] = {};
      if (session_get_bytes(session, &value, 4, kScriptLongs) != 0 || !read_bucket_words(session, w, 4)) return false;
      ShortRect r{w[0], w[1], w[2], w[3]};
      // Must come before the rectangle is used: the fill, the update and the new record all take
      // the mapped one.
      map_recorded_rect(static_cast<const PlaybackNode*>(argument), &r);
      // A sub code other than 0 erases the selected area within the rectangle, and 0 fills the
      // rectangle. A call without a header counts as 0.
      const int16_t sub_code = header ? header->sub_code : 0;
      if (canvas* c = current_canvas) {
        if (sub_code)
          erase_selected_area(c, r, static_cast<uint32_t>(value), false, true);
        else
          fill_picture_rect(c, &r, static_cast<uint32_t>(value), false, true);
        update_canvas_area(c, r);
      }
      // Header, long value, then words, the order in which playing reads them. The rectangle is r
      // as it stands now, not the words that were read, and the record is written even when no
      // canvas was there to fill.
      const ScriptRecordHeader again{kRectangleFillOpcode, sub_code, kRectFillLength};
      const int16_t words[4] = {r.top, r.left, r.bottom, r.right};
      record_to_all_sessions(&again, sizeof again, kScriptHeader);
      record_to_all_sessions(&value, 4, kScriptLongs);
      record_to_all_sessions(words, sizeof words, kScriptWords);
      return true;
    }
    default:
      // No text form: nothing to parse, print or describe.
      return true;
  }
}
