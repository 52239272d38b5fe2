/*
 * Turns the impasto commands into script records and back: one for the lighting settings with
 * their lights, one for the visible switch and one for clearing the depth. Each handler picks
 * parsing, printing, playing or describing by its mode. The lighting functions share one record
 * layout, a head that ends in the light count followed by that many lights, and they must all walk
 * it in the same order. Playing acts on the current canvas and has it redrawn, while
 * record_impasto_lighting writes the same record from a map.
 */
#include "effects/impasto_scripts.h"

#include <algorithm>
#include <cstdio>

#include "CEmap.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/impasto_surface.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "windows/view_toggles.h"

namespace {

// The three direction labels and the three colour labels are consecutive; describe_lighting adds 0
// to 2 to the first of each, so 310 + 2 is the label for dir_z.
enum : int16_t {
  kAmountLabel = 303, kPictureLabel = 304, kShineLabel = 305, kReflLabel = 317, kBrightnessLabel = 308,
  kConcentrationLabel = 309, kDirectionXLabel = 310, kColourRedLabel = 313, kVisibleLabel = 445,
};
// A light is a float, a word and six more floats: 4 + 2 + 24 = 30 bytes. With three lights the
// record states its size as 22 + 3 * 30 = 112.
constexpr int32_t kLightingHeadBytes = 22, kLightBytes = 30;

// The settings before the lights, as the record holds them.
struct LightingHead {
  // Starting values for a head before it is parsed or read; a successful parse or read replaces
  // all of them.
  int16_t amount = 100, picture = 4096, shine = 1024, refl = 0;
  float exposure = 1.0f;
  int16_t count = 0;
};

// One light as the record holds it.
struct LightBlock {
  // Values are moved one at a time, never as a whole struct: padding after concentration would
  // make the struct larger than the 30 bytes of the record, and words and floats need different
  // conversions.
  float brightness = 0.0f;
  int16_t concentration = 0;
  float direction[3] = {0.0f, 0.0f, 1.0f};
  float colour[3] = {1.0f, 1.0f, 1.0f};
};

bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

// The chain stops at the first value not delivered, so after a false result the head is partly
// filled and must not be used. The order is that of put_head.
bool read_head(ScriptSession* s, LightingHead* h) {
  return get(s, &h->amount, 2, kScriptWords) && get(s, &h->picture, 2, kScriptWords) &&
         get(s, &h->shine, 2, kScriptWords) && get(s, &h->refl, 2, kScriptWords) &&
         get(s, &h->exposure, 4, kScriptFloats) && get(s, &h->count, 2, kScriptWords);
}

bool read_light(ScriptSession* s, LightBlock* l) {
  if (!get(s, &l->brightness, 4, kScriptFloats) || !get(s, &l->concentration, 2, kScriptWords)) return false;
  for (float& d : l->direction)
    if (!get(s, &d, 4, kScriptFloats)) return false;
  for (float& c : l->colour)
    if (!get(s, &c, 4, kScriptFloats)) return false;
  return true;
}

void put_head(ScriptSession* s, const LightingHead& h) {
  // The size depends on h.count, so the caller must follow with exactly that many put_light calls.
  const ScriptRecordHeader header{kImpastoLightingOpcode, 0, kLightingHeadBytes + kLightBytes * h.count};
  put_or_record(s, &header, sizeof header, kScriptHeader);
  for (const int16_t* v : {&h.amount, &h.picture, &h.shine, &h.refl}) put_or_record(s, v, 2, kScriptWords);
  put_or_record(s, &h.exposure, 4, kScriptFloats);
  put_or_record(s, &h.count, 2, kScriptWords);
}

void put_light(ScriptSession* s, const LightBlock& l) {
  put_or_record(s, &l.brightness, 4, kScriptFloats);
  put_or_record(s, &l.concentration, 2, kScriptWords);
  for (const float& d : l.direction) put_or_record(s, &d, 4, kScriptFloats);
  for (const float& c : l.colour) put_or_record(s, &c, 4, kScriptFloats);
}

// Goes through a double because the script reader delivers one. On failure the target keeps the
// value it had.
bool parse_float(ScriptTextCursor* cursor, const char* keyword, float* out, double lower, double upper) {
  double v = 0.0;
  if (!script_parse_double_arg(cursor, keyword, &v, lower, upper)) return false;
  *out = static_cast<float>(v);
  return true;
}

// Keywords are asked for in a fixed order and all of them are required. At least one light must be
// given, and at most twenty, which is what the map's table holds.
bool parse_lighting(ScriptSession* session, ScriptTextCursor* cursor) {
  LightingHead h;
  if (!script_parse_short_arg(cursor, "amount", &h.amount, 0, 200) ||
      !script_parse_short_arg(cursor, "picture", &h.picture, 0, 4096) ||
      !script_parse_short_arg(cursor, "shine", &h.shine, 0, 4096) ||
      !script_parse_short_arg(cursor, "refl", &h.refl, 0, 4096) ||
      !parse_float(cursor, "exposure", &h.exposure, 0.0, 2.0) ||
      !script_parse_short_arg(cursor, "nlights", &h.count, 1, 20) || !script_expect_end_of_line(cursor))
    return false;
  // The head goes out once its own line is complete. If a light's line then fails, the result is
  // false although the head and the earlier lights are already in the session.
  put_head(session, h);
  static const char* const kDirections[3] = {"dir_x", "dir_y", "dir_z"};
  static const char* const kColours[3] = {"red", "green", "blue"};
  for (int16_t i = 0; i < h.count; ++i) {
    LightBlock l;
    if (!script_read_continuation_line(cursor, "light") ||
        !parse_float(cursor, "brightness", &l.brightness, -1.0, 2.0) ||
        !script_parse_short_arg(cursor, "conc", &l.concentration, 0, 255))
      return false;
    for (int k = 0; k < 3; ++k)
      if (!parse_float(cursor, kDirections[k], &l.direction[k], -1.0, 1.0)) return false;
    for (int k = 0; k < 3; ++k)
      if (!parse_float(cursor, kColours[k], &l.colour[k], 0.0, 1.0)) return false;
    if (!script_expect_end_of_line(cursor)) return false;
    // Written after the whole line has been accepted, so a bad line adds nothing of its own light.
    put_light(session, l);
  }
  return script_read_continuation_line(cursor, "end_impasto_lighting") && script_expect_end_of_line(cursor);
}

bool print_lighting(ScriptSession* session) {
  LightingHead h;
  if (!read_head(session, &h)) return false;
  char line[256];
  // The keywords and their order match parse_lighting, so the printed text can be read in again,
  // with floats rounded to three decimals.
  std::snprintf(line, sizeof line, "impasto_lighting amount %d picture %d shine %d refl %d exposure %6.3f nlights %d\n",
                h.amount, h.picture, h.shine, h.refl, h.exposure, h.count);
  script_print_line(line);
  for (int16_t i = 0; i < h.count; ++i) {
    LightBlock l;
    if (!read_light(session, &l)) return false;
    std::snprintf(line, sizeof line,
                  "light brightness %6.3f conc %d dir_x %6.3f dir_y %6.3f dir_z %6.3f red %6.3f green %6.3f blue %6.3f\n",
                  l.brightness, l.concentration, l.direction[0], l.direction[1], l.direction[2], l.colour[0],
                  l.colour[1], l.colour[2]);
    script_print_line(line);
  }
  script_print_line("end_impasto_lighting\n");
  return true;
}

bool play_lighting(ScriptSession* session) {
  canvas* c = current_canvas;
  // The map is made if need be before anything is read, since the settings go straight into it.
  // Without a canvas or a map the command fails.
  if (!c || !ensure_impasto_map(c)) return false;
  CEmap* map = c->impasto_map;
  LightingHead h;
  if (!read_head(session, &h)) return false;
  map->amount = h.amount;
  map->picture = h.picture;
  map->shine = h.shine;
  map->refl = h.refl;
  map->exposure = h.exposure;
  // The table holds twenty lights; a longer record's further lights are read and passed over.
  map->light_count = std::clamp<int16_t>(h.count, 0, CEmap::kLightCapacity);
  for (int16_t i = 0; i < h.count; ++i) {
    LightBlock l;
    if (!read_light(session, &l)) return false;
    if (i >= CEmap::kLightCapacity) continue;
    emap_light& e = map->lights[i];
    // The script record has no place for this member, so it is set to a fixed value and nothing is
    // left from the light that was in the slot before.
    e.word = 0;
    e.brightness = l.brightness;
    e.concentration = l.concentration;
    e.direction_x = l.direction[0];
    e.direction_y = l.direction[1];
    e.direction_z = l.direction[2];
    e.red = l.colour[0];
    e.green = l.colour[1];
    e.blue = l.colour[2];
  }
  // The table depends on the settings and the lights, so it is computed after the last light is in
  // place and before the canvas is redrawn with it.
  map->compute_map();
  // ShortRect takes top, left, bottom, right, hence height before width; this covers the whole
  // canvas.
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  return true;
}

bool describe_lighting(ScriptSession* session) {
  LightingHead h;
  // The position is taken before the value is read, so the description points at the value itself.
  // Each read is needed even though its result is dropped, because it moves the session on to the
  // next value.
  describe_script_scaled_short_param(kAmountLabel, session_tell(session), 1, 200, 1);
  if (!get(session, &h.amount, 2, kScriptWords)) return false;
  for (int16_t label : {kPictureLabel, kShineLabel, kReflLabel}) {
    describe_script_scaled_short_param(label, session_tell(session), 0, 4096, 1);
    int16_t v = 0;
    if (!get(session, &v, 2, kScriptWords)) return false;
  }
  // Neither gets a description. They are read to pass over them, and the count sets how many
  // lights follow.
  if (!get(session, &h.exposure, 4, kScriptFloats) || !get(session, &h.count, 2, kScriptWords)) return false;
  for (int16_t i = 0; i < h.count; ++i) {
    // One variable serves all the floats of a light; just the position matters here.
    float f = 0.0f;
    describe_script_fixed_float_param(kBrightnessLabel, session_tell(session), 0.0f, 2.0f, 0.01f, 0);
    if (!get(session, &f, 4, kScriptFloats)) return false;
    describe_script_scaled_short_param(kConcentrationLabel, session_tell(session), 1, 100, 1);
    int16_t conc = 0;
    if (!get(session, &conc, 2, kScriptWords)) return false;
    for (int k = 0; k < 3; ++k) {
      describe_script_fixed_float_param(static_cast<int16_t>(kDirectionXLabel + k), session_tell(session), -1.0f, 1.0f,
                                        0.001f, 0);
      if (!get(session, &f, 4, kScriptFloats)) return false;
    }
    for (int k = 0; k < 3; ++k) {
      describe_script_fixed_float_param(static_cast<int16_t>(kColourRedLabel + k), session_tell(session), 0.0f, 1.0f,
                                        0.001f, 0);
      if (!get(session, &f, 4, kScriptFloats)) return false;
    }
  }
  return true;
}

}  // namespace

void record_impasto_lighting(const CEmap& map) {
  // Filled by position, so the order must follow the members of LightingHead. The count goes in as
  // it stands and also drives the loop, which keeps the stated size and the lights written in
  // step.
  LightingHead h{map.amount, map.picture, map.shine, map.refl, map.exposure, map.light_count};
  put_head(nullptr, h);
  for (int16_t i = 0; i < map.light_count; ++i) {
    const emap_light& e = map.lights[i];
    // The light's word member is not recorded; play_lighting sets it to 0.
    put_light(nullptr, LightBlock{e.brightness, e.concentration, {e.direction_x, e.direction_y, e.direction_z},
                                  {e.red, e.green, e.blue}});
  }
}

bool impasto_lighting_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: return parse_lighting(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: return print_lighting(session);
    case kScriptPlay: return play_lighting(session);
    case kScriptDescribe: return describe_lighting(session);
    // Other modes succeed without doing anything.
    default: return true;
  }
}

bool impasto_toggle_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Shared by the modes below, each of which fills it from the text or the session before using
  // it.
  int16_t visible = 0;
  switch (mode) {
    case kScriptParse: {
      if (!script_parse_short_arg(static_cast<ScriptTextCursor*>(argument), "visible", &visible, 0, 1) ||
          !script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument)))
        return false;
      // The fixed size 10 includes the one word that follows the header.
      const ScriptRecordHeader header{kImpastoToggleOpcode, 0, 10};
      return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
             session_put_bytes(session, &visible, sizeof visible, kScriptWords);
    }
    case kScriptPrint: {
      if (!get(session, &visible, 2, kScriptWords)) return false;
      char line[48];
      std::snprintf(line, sizeof line, "impasto_toggle visible %d\n", visible);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!get(session, &visible, 2, kScriptWords)) return false;
      canvas* c = current_canvas;
      // Brings any nonzero value to 1, so that it can be compared with the stored flag.
      const uint8_t shown = visible != 0 ? 1 : 0;
      // When the flag already has this value nothing is stored or redrawn. Without a canvas the
      // command still succeeds, unlike play_lighting.
      if (c && c->impasto_lit != shown) {
        c->impasto_lit = shown;
        // The flag is stored first, so the switch and the repainted window both follow the new
        // state.
        show_impasto_switch(c);
        c->invalidate_window();
      }
      return true;
    }
    case kScriptDescribe:
      // Described before the read, while the session still stands at the value.
      describe_script_flag_param(kVisibleLabel, session_tell(session));
      return get(session, &visible, 2, kScriptWords);
    default:
      return true;
  }
}

bool clear_impasto_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      // The command has no arguments, so anything left on the line is an error. The record is the
      // bare opcode, which is why printing and playing read nothing from the session.
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kClearImpastoOpcode);
      return true;
    case kScriptPrint:
      script_print_line("clear_impasto\n");
      return true;
    case kScriptPlay:
      clear_impasto_depth();
      return true;
    // Describing ends here too, as there is no parameter to describe.
    default:
      return true;
  }
}
