/*
 * Converts a lighting command between script text, a binary session record and the live settings.
 * The handler picks one of four routines by mode: parse writes the record from text, while print,
 * play and describe read it back. All four depend on one layout, which is four global floats, a
 * 16-bit count and, for each light, eight floats and a colour. A change to that layout must be
 * made in all of them and in the record length.
 */
#include "effects/lighting/lighting_script.h"

#include <cstdio>

#include "effects/lighting/apply_lighting.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Limits the count before it sizes the record: 1000 lights make a length of 26 + 36 * 1000 =
// 36026.
constexpr int16_t kMostLights = 1000;
constexpr double kSpreadTop = 3.142592653589793;

struct LightFields {
  // This order is also that of the keywords in parse, the printed line and the rows in describe.
  float f[8] = {};  // x, y, dist, vx, vy, vz, spread, brightness
  uint32_t color = 0;
};

// A word the line must hold at this place.
bool expect_word(ScriptTextCursor* cursor, const char* word) {
  if (script_match_keyword(cursor, word)) return true;
  set_script_error(kScriptErrorWrongKeyword, word);
  return false;
}

bool get_float(ScriptSession* session, float* out) {
  return session_get_bytes(session, out, sizeof *out, kScriptFloats) == kSessionDelivered;
}

// Fails at the first value that is not delivered, leaving the later fields at zero.
bool read_light(ScriptSession* session, LightFields* l) {
  for (float& v : l->f)
    if (!get_float(session, &v)) return false;
  return session_get_bytes(session, &l->color, sizeof l->color, kScriptLongs) == kSessionDelivered;
}

// The record is written while the text is still being read, so a false return can leave part of it
// in the session.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  double exposure = 0, red = 0, green = 0, blue = 0;
  int16_t n = 0;
  if (!script_parse_double_arg(cursor, "exposure", &exposure, 0.0, 2.0) || !expect_word(cursor, "ambient") ||
      !script_parse_double_arg(cursor, "red", &red, 0.0, 1.0) ||
      !script_parse_double_arg(cursor, "green", &green, 0.0, 1.0) ||
      !script_parse_double_arg(cursor, "blue", &blue, 0.0, 1.0) ||
      !script_parse_short_arg(cursor, "lights", &n, 0, kMostLights) || !script_expect_end_of_line(cursor))
    return false;
  // The length is fixed before any light line is read. Of the 26 bytes, 16 are the global floats
  // and 2 the count; each light adds 32 bytes of floats and 4 of colour, so two lights give 98.
  const ScriptRecordHeader h{kApplyLightingOpcode, 0, 26 + 36 * n};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  const float globals[4] = {static_cast<float>(exposure), static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue)};
  session_put_bytes(session, globals, sizeof globals, kScriptFloats);
  session_put_bytes(session, &n, sizeof n, kScriptWords);
  // The position and the direction components use the inverted range 1 to 0, which accepts any
  // number; the other fields are held to their limits.
  struct Range {
    const char* keyword;
    double minimum, maximum;  // maximum below minimum: no clamping
  };
  constexpr Range kRanges[8] = {{"x", 1, 0},      {"y", 1, 0},      {"dist", 0.0999, 10.0},
                                {"vx", 1, 0},     {"vy", 1, 0},     {"vz", 1, 0},
                                {"spread", 0.000999, kSpreadTop}, {"brightness", 0.0, 2.0}};
  for (int16_t i = 0; i < n; ++i) {
    // Exactly as many light lines as announced are read.
    if (!script_read_continuation_line(cursor, "light")) return false;
    float fields[8] = {};
    for (int k = 0; k < 8; ++k) {
      double v = 0;
      if (!script_parse_double_arg(cursor, kRanges[k].keyword, &v, kRanges[k].minimum, kRanges[k].maximum)) return false;
      fields[k] = static_cast<float>(v);
    }
    int16_t r = 0, g = 0, b = 0;
    if (!expect_word(cursor, "color") || !script_parse_short_arg(cursor, "red", &r, 0, 255) ||
        !script_parse_short_arg(cursor, "green", &g, 0, 255) || !script_parse_short_arg(cursor, "blue", &b, 0, 255) ||
        !script_expect_end_of_line(cursor))
      return false;
    // Packed as 0xRRGGBB with the top byte zero: red 255, green 128 and blue 0 give 0xFF8000.
    const uint32_t color = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    session_put_bytes(session, fields, sizeof fields, kScriptFloats);
    session_put_bytes(session, &color, sizeof color, kScriptLongs);
  }
  // A light line beyond the announced count fails here, since the closing word is expected in its
  // place.
  return script_read_continuation_line(cursor, "end_lighting") && script_expect_end_of_line(cursor);
}

// Writes the same words in the same order that parse expects. Values are printed with two
// decimals, so 0.333 comes back from the text as 0.33.
bool print(ScriptSession* session) {
  float g[4] = {};
  int16_t n = 0;
  for (float& v : g)
    if (!get_float(session, &v)) return false;
  if (session_get_bytes(session, &n, sizeof n, kScriptWords) != kSessionDelivered) return false;
  char line[512];
  std::snprintf(line, sizeof line, "apply_lighting exposure %5.2f ambient red %5.2f green %5.2f blue %5.2f lights %d\n",
                static_cast<double>(g[0]), static_cast<double>(g[1]), static_cast<double>(g[2]),
                static_cast<double>(g[3]), n);
  script_print_line(line);
  for (int16_t i = 0; i < n; ++i) {
    LightFields l;
    if (!read_light(session, &l)) return false;
    std::snprintf(line, sizeof line,
                  "  light x %5.2f y %5.2f dist %5.2f vx %5.2f vy %5.2f vz %5.2f spread %5.2f brightness %5.2f color "
                  "red %d green %d blue %d\n",
                  static_cast<double>(l.f[0]), static_cast<double>(l.f[1]), static_cast<double>(l.f[2]),
                  static_cast<double>(l.f[3]), static_cast<double>(l.f[4]), static_cast<double>(l.f[5]),
                  static_cast<double>(l.f[6]), static_cast<double>(l.f[7]), static_cast<int>(l.color >> 16 & 0xFF),
                  static_cast<int>(l.color >> 8 & 0xFF), static_cast<int>(l.color & 0xFF));
    script_print_line(line);
  }
  script_print_line("end_lighting\n");
  return true;
}

// The four globals are read straight into the shared settings, in the order in which parse stored
// them.
bool play(ScriptSession* session) {
  LightingSettings& s = lighting_settings();
  int16_t n = 0;
  if (!get_float(session, &s.exposure) || !get_float(session, &s.ambient_red) || !get_float(session, &s.ambient_green) ||
      !get_float(session, &s.ambient_blue) || session_get_bytes(session, &n, sizeof n, kScriptWords) != kSessionDelivered)
    return false;
  for (int16_t i = 0; i < n; ++i) {
    LightSource* light = append_light();
    if (!light) return false;
    LightFields l;
    if (!read_light(session, &l)) {
      // A light that cannot be read completely empties the whole list, so no half-filled light
      // stays behind.
      free_all_lights();
      return false;
    }
    light->x = l.f[0];
    light->y = l.f[1];
    light->dist = l.f[2];
    light->vx = l.f[3];
    light->vy = l.f[4];
    light->vz = l.f[5];
    light->spread = l.f[6];
    light->brightness = l.f[7];
    light->color = l.color;
  }
  // Reached only after every announced light has been read and filled in.
  apply_lighting(1);
  return true;
}

// Walks through the record without using its values. Each description is given the session
// position before the matching read, so it points at the value it describes; reading first would
// shift it to the next one.
bool describe(ScriptSession* session) {
  float skipped = 0;
  // Numbers 191 to 194 stand for exposure and ambient red, green and blue, and 195 for the count.
  for (int16_t item = 191; item <= 194; ++item) {
    describe_script_fixed_float_param(item, session_tell(session), 0.0f, 2.0f, 0.01f, 0);
    if (!get_float(session, &skipped)) return false;
  }
  int16_t n = 0;
  describe_script_short_param(195, session_tell(session), 1, 0);
  if (session_get_bytes(session, &n, sizeof n, kScriptWords) != kSessionDelivered) return false;
  struct Row {
    float lower, upper, step;
    int16_t display;
  };
  constexpr Row kRows[8] = {{-1.0f, 2.0f, 0.001f, 3},    {-1.0f, 2.0f, 0.001f, 3}, {0.00999f, 10.0f, 0.01f, 3},
                            {-1.0f, 1.0f, 0.001f, 3},    {-1.0f, 1.0f, 0.001f, 3}, {-1.0f, 1.0f, 0.001f, 3},
                            {0.000999f, 3.1425927f, 0.001f, 0}, {0.0f, 2.0f, 0.001f, 0}};
  for (int16_t i = 0; i < n; ++i) {
    for (int k = 0; k < 8; ++k) {
      // The eight fields use numbers 196 to 203 and the colour 204; the same numbers repeat for
      // every light, and only the position differs.
      describe_script_fixed_float_param(static_cast<int16_t>(196 + k), session_tell(session), kRows[k].lower,
                                        kRows[k].upper, kRows[k].step, kRows[k].display);
      if (!get_float(session, &skipped)) return false;
    }
    describe_script_color_param(204, session_tell(session));
    uint32_t color = 0;
    if (session_get_bytes(session, &color, sizeof color, kScriptLongs) != kSessionDelivered) return false;
  }
  return true;
}

}  // namespace

// The argument is a text cursor in parse mode and is not touched in the others. Unknown modes
// succeed without doing anything.
bool apply_lighting_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
