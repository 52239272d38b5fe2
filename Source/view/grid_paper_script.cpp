/*
 * Translates grid paper between script text, its binary session record and the running effect, one
 * mode per call. The binary record is the common form: parse writes it, while printing, playback
 * and description read it back. It holds the reals first, then the colours, then the words, and
 * each reader must take them in that order because the session is consumed as it is read. The text
 * has another order, so parse gathers a whole GridPaperFields before it writes anything.
 */
#include "view/grid_paper_script.h"

#include <cstdio>
#include <string>

#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "view/grid_paper.h"

namespace {

bool read_fields(ScriptSession* session, GridPaperFields& f) {
  // The && chain stops at the first chunk that is not delivered, leaving the later fields at their
  // zero defaults; callers drop the record in that case.
  return session_get_bytes(session, f.reals, sizeof f.reals, kScriptFloats) == kSessionDelivered &&
         session_get_bytes(session, f.colours, sizeof f.colours, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, f.words, sizeof f.words, kScriptWords) == kSessionDelivered;
}

bool expect_keyword(ScriptTextCursor* cursor, const char* word) {
  if (script_match_keyword(cursor, word)) return true;
  set_script_error(kScriptErrorMissingKeyword, word);
  return false;
}

bool parse_real(ScriptTextCursor* cursor, const char* keyword, float* out, double minimum, double maximum) {
  double v = 0;
  // The range is checked on the double before it is narrowed, and *out stays untouched when
  // parsing fails.
  if (!script_parse_double_arg(cursor, keyword, &v, minimum, maximum)) return false;
  *out = static_cast<float>(v);
  return true;
}

bool parse_colour(ScriptTextCursor* cursor, const char* keyword, uint32_t* out) {
  return expect_keyword(cursor, keyword) && script_parse_rgb_args(cursor, out);
}

bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  // The limits are wider than what draws lines: kind may be 0 to 10 although only 1 to 4 have
  // lines or dots, and a spacing of 0 is accepted, for which the renderer paints no lines.
  GridPaperFields f;
  // Reals without limits take a maximum below their minimum.
  if (!script_parse_short_arg(cursor, "kind", &f.words[0], 0, 10) || !expect_keyword(cursor, "offset") ||
      !parse_real(cursor, "x", &f.reals[0], 1, 0) || !parse_real(cursor, "y", &f.reals[1], 1, 0) ||
      !expect_keyword(cursor, "spacing") || !parse_real(cursor, "x", &f.reals[2], 0, 100000) ||
      !parse_real(cursor, "y", &f.reals[3], 0, 100000) || !parse_real(cursor, "thickness", &f.reals[4], 0, 10000) ||
      !expect_keyword(cursor, "units") || !script_parse_short_arg(cursor, "x", &f.words[1], 0, 10) ||
      !script_parse_short_arg(cursor, "y", &f.words[2], 0, 10) ||
      !script_parse_short_arg(cursor, "thickness", &f.words[3], 0, 10))
    return false;
  // The one optional word: its absence means an opaque background and is no error. It has to be
  // tried before the end-of-line check, which would otherwise meet it.
  f.words[4] = script_match_keyword(cursor, "transparent") ? 1 : 0;
  if (!script_expect_end_of_line(cursor) || !script_read_continuation_line(cursor, "grid_paper2") ||
      !parse_colour(cursor, "color", &f.colours[0]) || !parse_colour(cursor, "background_color", &f.colours[1]) ||
      !script_expect_end_of_line(cursor))
    return false;
  const ScriptRecordHeader h{kGridPaperOpcode, 0, kGridPaperRecordLength};
  // Reached only when both lines parsed, so a syntax error leaves no partial record. The header
  // and chunks match those of record_grid_paper.
  return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
         session_put_bytes(session, f.reals, sizeof f.reals, kScriptFloats) &&
         session_put_bytes(session, f.colours, sizeof f.colours, kScriptColours) &&
         session_put_bytes(session, f.words, sizeof f.words, kScriptWords);
}

void print(const GridPaperFields& f) {
  char line[512];
  // The words and their order must stay those that parse expects, so that printed text can be read
  // back. Reals keep three decimals: an offset of 1.23456 returns as 1.235.
  std::snprintf(line, sizeof line,
                "grid_paper kind %d offset x %8.3f y %8.3f spacing x %8.3f y %8.3f thickness %8.3f units x %d y %d "
                "thickness %d%s\n",
                f.words[0], f.reals[0], f.reals[1], f.reals[2], f.reals[3], f.reals[4], f.words[1], f.words[2],
                f.words[3], f.words[4] ? " transparent" : "");
  script_print_line(line);
  // Picks one byte of a 0x00RRGGBB colour: 0x00336699 prints as red 51, green 102, blue 153.
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  std::snprintf(line, sizeof line,
                "grid_paper2 color red %d green %d blue %d background_color red %d green %d blue %d\n",
                channel(f.colours[0], 16), channel(f.colours[0], 8), channel(f.colours[0], 0), channel(f.colours[1], 16),
                channel(f.colours[1], 8), channel(f.colours[1], 0));
  script_print_line(line);
}

bool describe(ScriptSession* session) {
  float real = 0;
  uint32_t colour = 0;
  int16_t word = 0;
  auto next_real = [&] { return session_get_bytes(session, &real, sizeof real, kScriptFloats) == kSessionDelivered; };
  auto next_colour = [&] { return session_get_bytes(session, &colour, sizeof colour, kScriptColours) == kSessionDelivered; };
  auto next_word = [&] { return session_get_bytes(session, &word, sizeof word, kScriptWords) == kSessionDelivered; };
  // A pair of 1 and 0 means no limits, as in parse; the other reals are described from 1 up,
  // although parse accepts 0.
  const float limits[5][2] = {{1, 0}, {1, 0}, {1, 100000}, {1, 100000}, {1, 10000}};
  for (int i = 0; i < 5; ++i) {
    // session_tell must come before the read, as it gives the place of the value being described.
    // The value itself is dropped; reading it only moves the session on to the next one.
    describe_script_float_param(static_cast<int16_t>(172 + i), session_tell(session), limits[i][0], limits[i][1]);
    if (!next_real()) return false;
  }
  for (int16_t label : {177, 178}) {
    describe_script_color_param(label, session_tell(session));
    if (!next_colour()) return false;
  }
  // In the order of the record's words, the kind first and then the three units, which is why the
  // numbers do not ascend.
  for (int16_t menu : {120, 117, 118, 119}) {
    describe_script_menu_param(menu, session_tell(session), 0);
    if (!next_word()) return false;
  }
  describe_script_flag_param(179, session_tell(session));
  return next_word();
}

}  // namespace

bool grid_paper_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      GridPaperFields f;
      if (!read_fields(session, f)) return false;
      print(f);
      return true;
    }
    case kScriptPlay: {
      GridPaperFields f;
      if (!read_fields(session, f)) return false;
      // Playback overwrites the effect's own settings, which therefore stay in force afterwards.
      // The result of apply_grid_paper is not passed on: false here means only that the record
      // could not be read.
      store_grid_paper_fields(f, grid_paper_settings());
      apply_grid_paper(false);
      return true;
    }
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
