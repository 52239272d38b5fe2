/*
 * Writes the bucket's options, limit rectangle and clicks to the recording scripts, and handles
 * those records and the mask threshold setting when a script is parsed, printed, played or
 * described. Each handler is called with a mode; parsing puts words into the session, and the
 * other modes take them out in the same order. Played records meet in the shared bucket settings
 * and fill state: options set source and grading and drop the limit rectangle, a limit record
 * after them sets one, and a click then fills. Playing options, a limit or the threshold also
 * records it again. The last function registers all the bucket's handlers, those for older scripts
 * included.
 */
#include "selection/fills/paint_bucket_records.h"

#include <cstdio>

#include "document/tree/canvas.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/fills/bucket_record_words.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "tools/DocMousePoint.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// With the 8-byte header: 8 + 5 × 2 = 18 for the five options and 8 + 4 × 2 = 16 for the
// rectangle.
constexpr int16_t kOptionsLength = 18, kLimitLength = 16;

// The click handed to the bucket as a tool event of the front document, the bucket made the
// tool for it.
void play_click(int16_t x, int16_t y) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  // Without an edit area, a canvas or a toolbox window there is nowhere to send the event, and the
  // click is passed over without an error.
  if (!c || !area->GetToolboxWindow()) return;
  Vantyr::Brisal::Tools::DocMousePoint point;
  point.doc = c;
  point.view = area;
  point.port = area->GetToolboxWindow();
  point.played_back = 1;
  const cruiser* layer = c->current_layer;
  // The recorded click is relative to the current layer's origin, while the event wants document
  // coordinates: x = 10 on a layer with origin_h 40 becomes 50. Without a layer nothing is added.
  point.doc_h = x + (layer ? layer->origin_h : 0);
  point.doc_v = y + (layer ? layer->origin_v : 0);
  // The bucket has to be the tool before the click is handed over. It is popped only if this call
  // pushed it, since otherwise the pop would take away a tool that something else had put there.
  const bool pushed = tool_stack().push_tool(Vantyr::Brisal::Tools::kFillTool);
  paint_bucket_mouse_down(point, true);
  if (pushed) tool_stack().pop_tool();
}

}  // namespace

// Takes the words from the live settings, so callers must have finished changing them. Their order
// is that of kNames in paint_bucket_options_5_command, which reads them back.
void record_bucket_options() {
  const BucketSettings& s = bucket_settings();
  const int16_t words[5] = {s.layer_option, fill_with_setting, fill_state().tolerance, fill_state().feather,
                            static_cast<int16_t>(s.antialias ? 1 : 0)};
  record_bucket_words(kBucketOptionsOpcode, kOptionsLength, words, 5);
}

void record_bucket_limit_rect() {
  // Writes the rectangle without looking at limit_rect_set; whether it is in force is for the
  // caller to know.
  const ShortRect& r = fill_state().fill_limit_rect;
  const int16_t words[4] = {r.top, r.left, r.bottom, r.right};
  record_bucket_words(kBucketLimitRectOpcode, kLimitLength, words, 4);
}

// On playback play_click adds the layer's origin to these coordinates, so they must be given
// relative to the layer.
void record_bucket_click(int16_t x, int16_t y) {
  const int16_t words[2] = {x, y};
  record_bucket_words(kBucketClickOpcode, kClickLength, words, 2);
}

bool paint_bucket_options_5_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const char* const kNames[5] = {"layer", "with", "tolerance", "feather", "antialias"};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("paint_bucket_options_5", paint_bucket_options_5_command) == 0 &&
             register_script_opcode(kBucketOptionsOpcode, paint_bucket_options_5_command, kOpcodeNotPaced) == 0;
    case kScriptParse: {
      int16_t words[5] = {};
      // Antialias is a flag and stops at 1, the other four at 255; the lower bound is 0 for all.
      static const int16_t kMaximum[5] = {255, 255, 255, 255, 1};
      return parse_bucket_words(static_cast<ScriptTextCursor*>(argument), kNames, words, 5, 0, kMaximum) &&
             put_bucket_words(session, kBucketOptionsOpcode, kOptionsLength, words, 5);
    }
    case kScriptPrint: {
      int16_t w[5] = {};
      if (!read_bucket_words(session, w, 5)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "paint_bucket_options_5 layer %d with %d tolerance %d feather %d antialias %d\n",
                    w[0], w[1], w[2], w[3], w[4]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t w[5] = {};
      if (!read_bucket_words(session, w, 5)) return false;
      BucketSettings& s = bucket_settings();
      s.layer_option = w[0];
      // Records played before this one (a weave or gradient chosen) may have shown another
      // source in the property bar: the swatch and the sources show the one that fills now.
      set_bucket_fill_source(w[1]);
      fill_state().tolerance = w[2];
      fill_state().feather = w[3];
      // The sliders hold 16.16 values: a tolerance of 32 becomes 32 × 65536 = 2097152.
      s.tolerance_slider = static_cast<int32_t>(fill_state().tolerance) << 16;
      s.feather_slider = static_cast<int32_t>(fill_state().feather) << 16;
      s.antialias = w[4] ? 1 : 0;
      // The full reach of the fill, tolerance plus feather: 30 and 10 give 40. With both at their
      // parsed maximum of 255 it is 510, well within 16 bits.
      fill_state().fill_threshold = static_cast<int16_t>(fill_state().tolerance + fill_state().feather);
      refresh_bucket_controls();
      // Each options record starts without a limit; a limit record that is to count must be played
      // after this one.
      fill_state().limit_rect_set = false;
      // Reads the settings back rather than using w, so it has to come after all the assignments
      // above.
      record_bucket_options();
      return true;
    }
    case kScriptDescribe: {
      int16_t value = 0;
      // The two menu parameters are described by hand, the position taken before each word is
      // read. The numbers after them go through the shared helper, antialias in a call of its own
      // because its range is 0 to 1 instead of 0 to 255.
      describe_script_menu_param(kLayerLabel, session_tell(session), 0);
      if (!read_bucket_words(session, &value, 1)) return false;
      describe_script_menu_param(kWithLabel, session_tell(session), 0);
      if (!read_bucket_words(session, &value, 1)) return false;
      static const int16_t kLabels[2] = {kToleranceLabel, kFeatherLabel};
      describe_bucket_words(session, kLabels, 2, 0, 255);
      static const int16_t kLast[1] = {kAntialiasLabel};
      describe_bucket_words(session, kLast, 1, 0, 1);
      return true;
    }
    default:
      return true;
  }
}

bool paint_bucket_limit_rect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const char* const kNames[4] = {"top", "left", "bottom", "right"};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("paint_bucket_limit_rect", paint_bucket_limit_rect_command) == 0 &&
             register_script_opcode(kBucketLimitRectOpcode, paint_bucket_limit_rect_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      int16_t words[4] = {};
      // Edges may be negative, down to -kCoordinateLimit, so a rectangle can reach beyond the
      // target. Nothing here compares top with bottom or left with right.
      static const int16_t kMaximum[4] = {kCoordinateLimit, kCoordinateLimit, kCoordinateLimit, kCoordinateLimit};
      return parse_bucket_words(static_cast<ScriptTextCursor*>(argument), kNames, words, 4, -kCoordinateLimit, kMaximum) &&
             put_bucket_words(session, kBucketLimitRectOpcode, kLimitLength, words, 4);
    }
    case kScriptPrint: {
      int16_t w[4] = {};
      if (!read_bucket_words(session, w, 4)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "paint_bucket_limit_rect top %d left %d bottom %d right %d\n", w[0], w[1], w[2],
                    w[3]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t w[4] = {};
      if (!read_bucket_words(session, w, 4)) return false;
      ShortRect r{w[0], w[1], w[2], w[3]};
      // Mapped before it is stored, so the fill state and the new record both hold the rectangle
      // in its place for this playback.
      map_recorded_rect(static_cast<const PlaybackNode*>(argument), &r);
      fill_state().fill_limit_rect = r;
      record_bucket_limit_rect();
      // This flag puts the rectangle in force: with it clear, an old click replaces the rectangle
      // by the target's full size.
      fill_state().limit_rect_set = true;
      return true;
    }
    case kScriptDescribe: {
      static const int16_t kLabels[4] = {kTopLabel, kLeftLabel, kBottomLabel, kRightLabel};
      describe_bucket_words(session, kLabels, 4, -kCoordinateLimit, kCoordinateLimit);
      return true;
    }
    default:
      return true;
  }
}

bool paint_bucket_click_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Unlike the old click, which calls the fill directly, this one plays through the tool's own
  // mouse handling, and its coordinates are bounded by kCoordinateLimit instead of INT16_MIN.
  static const BucketClickForm kForm{"paint_bucket_click_3", kBucketClickOpcode, -kCoordinateLimit,
                                     paint_bucket_click_3_command, play_click};
  return bucket_click_record(mode, session, argument, kForm);
}

// A setting rather than a command with its own opcode: its one 16.16 value, 0 to 1, travels in the
// shared long setting record.
bool mask_threshold_slider_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t value = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("mask_threshold_slider", mask_threshold_slider_setting) == 0 &&
             register_script_setting_handler(kMaskThresholdSetting, mask_threshold_slider_setting, true) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The null name means that the number follows the command directly, without a keyword.
      if (!script_parse_fixed_arg(cursor, nullptr, &value, 0.0, 1.0) || !script_expect_end_of_line(cursor)) return false;
      session_put_long_setting(session, kMaskThresholdSetting, value);
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(session, &value, 4, kScriptLongs) != 0) return false;
      char line[64];
      // Turns the 16.16 value back into a fraction: 32768 prints as 0.50000, which the parser
      // accepts again.
      std::snprintf(line, sizeof line, "mask_threshold_slider %.5f\n", value / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (session_get_bytes(session, &value, 4, kScriptLongs) != 0) return false;
      bucket_settings().mask_threshold_setting = value;
      // The setting keeps the full value, while the fill works with this smaller whole number; the
      // division drops any remainder. Both must be set together.
      fill_state().mask_threshold = static_cast<int16_t>(value / kMaskThresholdDivisor);
      record_long_setting(kMaskThresholdSetting, value);
      return true;
    case kScriptDescribe:
      // 0x10000 is 1.0 in 16.16. The value is then read only to move past it.
      describe_script_long_param(kMaskThresholdLabel, session_tell(session), 0, 0x10000);
      return session_get_bytes(session, &value, 4, kScriptLongs) == 0;
    default:
      return true;
  }
}

// May be called again: a handler already in place is skipped. The result is false if any
// registration failed.
bool register_paint_bucket_script_commands() {
  bool ok = true;
  struct Row {
    int16_t opcode;
    ScriptCommandHandler handler;
  };
  // Each handler registers itself when called with kScriptRegister, which needs no session, header
  // or argument. The call stands before "&& ok", so one failure does not keep the later rows from
  // being registered.
  for (const Row& r : {Row{kBucketOptionsOpcode, paint_bucket_options_5_command},
                       Row{kBucketLimitRectOpcode, paint_bucket_limit_rect_command},
                       Row{kBucketClickOpcode, paint_bucket_click_3_command},
                       Row{kBucketOldClickOpcode, paint_bucket_click_command},
                       Row{kBucketOldOptionsOpcode, paint_bucket_options_command},
                       Row{kBucketOptions3Opcode, paint_bucket_options_3_command},
                       Row{kSeedFillDataOpcode, seed_fill_data_command},
                       Row{kRectangleFillOpcode, rectangle_fill_record}})
    if (script_opcode_handler(r.opcode) != r.handler) ok = r.handler(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  // Settings share one opcode and are told apart by the sub code, so the lookup needs a header
  // with both; no data follows it, hence the length 0.
  const ScriptRecordHeader probe{kOpcodeLongSetting, kMaskThresholdSetting, 0};
  if (script_setting_handler(probe) != mask_threshold_slider_setting)
    ok = mask_threshold_slider_setting(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  return ok;
}
