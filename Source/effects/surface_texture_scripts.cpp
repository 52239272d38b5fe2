/*
 * Turns the two surface texture commands from text into session records and back, plays them and
 * describes their values. The two handlers at the end pick a function by mode, and each function
 * goes through the values in stored order, so a change to that order has to be made in all of
 * them. A new-style record is a head, a tail that shorter records lack, and 30 bytes for each
 * light; the header's length tells the layouts apart. Playing loads the shared settings and the
 * light map and then runs the effect, while recording copies them out.
 */
#include "effects/surface_texture_scripts.h"

#include <cmath>
#include <cstdio>

#include "CEmap.h"
#include "effects/surface_texture.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// String list 24: the parameter labels.
constexpr int16_t kAmountLabel = 303;
constexpr int16_t kPictureLabel = 304;
constexpr int16_t kShineLabel = 305;
constexpr int16_t kExposureLabel = 306;
constexpr int16_t kBrightnessLabel = 308;
constexpr int16_t kConcLabel = 309;
constexpr int16_t kDirectionXLabel = 310;
constexpr int16_t kRedLabel = 313;
constexpr int16_t kShinyLabel = 316;
constexpr int16_t kReflLabel = 317;
constexpr int16_t kSoftenLabel = 318;
constexpr int16_t kInvLabel = 319;
constexpr int16_t kLightDirectionLabel = 289;
constexpr int32_t kSoftenLimit = 0x320000;  // 50.0 in 16.16

// The fields of the first part of the record, in their order.
struct SurfaceRecordHead {
  // picture and shine run from 0 to 4096, so 1638 is about 40 percent. The seven fields take 18
  // stored bytes: five words and two floats.
  int16_t using_source = 1, amount = 100, picture = 1638, shine = 4096;
  float zscale = 0.0f, exposure = 1.0f;
  int16_t lights = 1;
};
// The 8 bytes that only the longer layout stores. The zeros serve when a record or a text line
// lacks them. soften is 16.16 fixed point, so 2.5 is held as 163840.
struct SurfaceRecordTail {
  int16_t refl = 0;
  int32_t soften = 0;
  int16_t inv = 0;
};

// Any result but kSessionDelivered counts as failure, so reads can be chained with && and stop at
// the first that fails.
bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

// Goes field by field because words and floats need different conversions. The light count comes
// last, and callers need it to find out whether a tail follows.
bool read_head(ScriptSession* s, SurfaceRecordHead& f) {
  return get(s, &f.using_source, 2, kScriptWords) && get(s, &f.amount, 2, kScriptWords) &&
         get(s, &f.picture, 2, kScriptWords) && get(s, &f.shine, 2, kScriptWords) &&
         get(s, &f.zscale, 4, kScriptFloats) && get(s, &f.exposure, 4, kScriptFloats) &&
         get(s, &f.lights, 2, kScriptWords);
}

// Call this only when long_layout holds. In a shorter record the next bytes are already the first
// light's, and taking them as a tail would shift all later values by 8 bytes.
bool read_tail(ScriptSession* s, SurfaceRecordTail& t) {
  return get(s, &t.refl, 2, kScriptWords) && get(s, &t.soften, 4, kScriptLongs) && get(s, &t.inv, 2, kScriptWords);
}

// A light's 30 stored bytes, in their order.
bool read_light(ScriptSession* s, SurfaceLight& l) {
  // Brightness is 4 bytes, concentration 2 and the six other floats 24. The light's word member
  // isn't stored, so a caller that keeps the light has to set it.
  return get(s, &l.brightness, 4, kScriptFloats) && get(s, &l.concentration, 2, kScriptWords) &&
         get(s, &l.direction_x, 4, kScriptFloats) && get(s, &l.direction_y, 4, kScriptFloats) &&
         get(s, &l.direction_z, 4, kScriptFloats) && get(s, &l.red, 4, kScriptFloats) &&
         get(s, &l.green, 4, kScriptFloats) && get(s, &l.blue, 4, kScriptFloats);
}

// Writes through the session given, or to every recording session without one.
struct RecordWriter {
  ScriptSession* session = nullptr;
  // Without a session there is no result to check, so put then reports true.
  bool put(const void* data, int32_t n, int16_t conversion) const {
    if (session) return session_put_bytes(session, data, n, conversion);
    record_to_all_sessions(data, n, conversion);
    return true;
  }
  // The length is written ahead of the lights, so the caller has to know their number up front and
  // then write exactly that many.
  bool head(const SurfaceRecordHead& f, int16_t length) const {
    const ScriptRecordHeader h{kNewApplySurfaceTextureOpcode, 0, length};
    return put(&h, sizeof h, kScriptHeader) && put(&f.using_source, 2, kScriptWords) && put(&f.amount, 2, kScriptWords) &&
           put(&f.picture, 2, kScriptWords) && put(&f.shine, 2, kScriptWords) && put(&f.zscale, 4, kScriptFloats) &&
           put(&f.exposure, 4, kScriptFloats) && put(&f.lights, 2, kScriptWords);
  }
  bool tail(const SurfaceRecordTail& t) const {
    return put(&t.refl, 2, kScriptWords) && put(&t.soften, 4, kScriptLongs) && put(&t.inv, 2, kScriptWords);
  }
  // Has to mirror read_light field for field.
  bool light(const SurfaceLight& l) const {
    return put(&l.brightness, 4, kScriptFloats) && put(&l.concentration, 2, kScriptWords) &&
           put(&l.direction_x, 4, kScriptFloats) && put(&l.direction_y, 4, kScriptFloats) &&
           put(&l.direction_z, 4, kScriptFloats) && put(&l.red, 4, kScriptFloats) && put(&l.green, 4, kScriptFloats) &&
           put(&l.blue, 4, kScriptFloats);
  }
};

// On failure *out keeps the value it had.
bool parse_float(ScriptTextCursor* cursor, const char* keyword, float* out, double minimum, double maximum) {
  double v = 0;
  if (!script_parse_double_arg(cursor, keyword, &v, minimum, maximum)) return false;
  *out = static_cast<float>(v);
  return true;
}

// The first line is parsed whole before anything is put, because the header's length depends on
// nlights. Returns false at the first keyword, range or write that fails.
bool parse_new(ScriptSession* session, ScriptTextCursor* cursor) {
  SurfaceRecordHead f;
  SurfaceRecordTail t;
  // A real without limits takes a minimum above its maximum.
  if (!script_parse_short_arg(cursor, "using", &f.using_source, 1, 5) ||
      !script_parse_short_arg(cursor, "amount", &f.amount, 0, 200) ||
      !script_parse_short_arg(cursor, "picture", &f.picture, 0, 4096) ||
      !script_parse_short_arg(cursor, "shine", &f.shine, 0, 4096) || !parse_float(cursor, "zscale", &f.zscale, 1.0, 0.0) ||
      !parse_float(cursor, "exposure", &f.exposure, 0.0, 2.0) ||
      !script_parse_short_arg(cursor, "nlights", &f.lights, 1, 20))
    return false;
  // The older form of the line ends after nlights: refl, soften and inv are 0.
  if (!script_at_end_of_line(cursor)) {
    int16_t inv = 0;
    if (!script_parse_short_arg(cursor, "refl", &t.refl, 0, 4096) ||
        !script_parse_fixed_arg(cursor, "soften", &t.soften, 0.0, 50.0) ||
        !script_parse_short_arg(cursor, "inv", &inv, 0, 1))
      return false;
    t.inv = inv;
  }
  const RecordWriter out{session};
  if (!out.head(f, surface_texture_record_length(f.lights)) || !out.tail(t)) return false;
  // Takes exactly nlights light lines. Each value is put right after it is parsed, so the order of
  // the keywords is also the order of the stored bytes that read_light expects.
  for (int16_t i = 0; i < f.lights; ++i) {
    SurfaceLight l;
    // These pointers run in step with the keyword tables, so k picks a keyword and the member it
    // fills.
    float* directions[3] = {&l.direction_x, &l.direction_y, &l.direction_z};
    float* colours[3] = {&l.red, &l.green, &l.blue};
    static const char* const kDirections[3] = {"dir_x", "dir_y", "dir_z"};
    static const char* const kColours[3] = {"red", "green", "blue"};
    if (!script_read_continuation_line(cursor, "light") || !parse_float(cursor, "brightness", &l.brightness, -1.0, 2.0) ||
        !out.put(&l.brightness, 4, kScriptFloats) ||
        !script_parse_short_arg(cursor, "conc", &l.concentration, 0, 255) || !out.put(&l.concentration, 2, kScriptWords))
      return false;
    for (int k = 0; k < 3; ++k)
      if (!parse_float(cursor, kDirections[k], directions[k], -1.0, 1.0) || !out.put(directions[k], 4, kScriptFloats))
        return false;
    for (int k = 0; k < 3; ++k)
      if (!parse_float(cursor, kColours[k], colours[k], 0.0, 1.0) || !out.put(colours[k], 4, kScriptFloats))
        return false;
    if (!script_expect_end_of_line(cursor)) return false;
  }
  // The closing line is required. If there are more light lines than nlights says, the next one
  // turns up here and the parse fails.
  return script_read_continuation_line(cursor, "end_apply_surface_texture") && script_expect_end_of_line(cursor);
}

// For two lights the longer layout is 34 + 60 = 94 bytes and the shorter one 86, so the length
// alone decides. Without a header the record is taken as the shorter one.
bool long_layout(const ScriptRecordHeader* header, int16_t lights) {
  return header && header->length == surface_texture_record_length(lights);
}

// Prints the keywords in the order parse_new reads them. A record without the tail still prints
// refl, soften and inv, as 0, so its text comes out in the longer form.
bool print_new(ScriptSession* session, const ScriptRecordHeader* header) {
  SurfaceRecordHead f;
  SurfaceRecordTail t;
  if (!read_head(session, f)) return false;
  if (long_layout(header, f.lights) && !read_tail(session, t)) return false;
  char line[512];
  // Dividing by 65536 turns the fixed-point soften into a plain number: 163840 prints as 2.5.
  // Finer steps than the printed decimals are lost in the text.
  std::snprintf(line, sizeof line,
                "new_apply_surface_texture using %d amount %d picture %d shine %d zscale %8.5f exposure %6.3f nlights %d "
                "refl %d soften %4.1f inv %d\n",
                f.using_source, f.amount, f.picture, f.shine, static_cast<double>(f.zscale),
                static_cast<double>(f.exposure), f.lights, t.refl, t.soften / 65536.0, t.inv);
  script_print_line(line);
  for (int16_t i = 0; i < f.lights; ++i) {
    SurfaceLight l;
    if (!read_light(session, l)) return false;
    std::snprintf(line, sizeof line,
                  "light brightness %6.3f conc %d dir_x %6.3f dir_y %6.3f dir_z %6.3f red %6.3f green %6.3f blue %6.3f\n",
                  static_cast<double>(l.brightness), l.concentration, static_cast<double>(l.direction_x),
                  static_cast<double>(l.direction_y), static_cast<double>(l.direction_z), static_cast<double>(l.red),
                  static_cast<double>(l.green), static_cast<double>(l.blue));
    script_print_line(line);
  }
  script_print_line("end_apply_surface_texture\n");
  return true;
}

// Exposure and the lights go into the map, the other values into the settings. Without a map it
// returns false before reading anything.
bool play_new(ScriptSession* session, const ScriptRecordHeader* header) {
  CEmap* map = surface_texture_map();
  if (!map) return false;
  SurfaceTextureSettings& s = surface_texture_settings();
  SurfaceRecordHead f;
  if (!get(session, &s.using_source, 2, kScriptWords) || !get(session, &s.amount, 2, kScriptWords) ||
      !get(session, &s.picture, 2, kScriptWords) || !get(session, &s.shine, 2, kScriptWords) ||
      !get(session, &s.zscale, 4, kScriptFloats) || !get(session, &map->exposure, 4, kScriptFloats) ||
      !get(session, &f.lights, 2, kScriptWords))
    return false;
  // A stored count beyond the table keeps the lights the table holds; the rest are read past.
  const int16_t stored = f.lights < 0 ? 0 : f.lights;
  // With 20 stored lights and room for 12, light_count becomes 12; a negative count becomes 0.
  map->light_count = stored > map->light_capacity ? map->light_capacity : stored;
  SurfaceRecordTail t;
  if (long_layout(header, f.lights) && !read_tail(session, t)) return false;
  // For a shorter record t still holds its zeros, so refl, soften and inv from an earlier run
  // don't carry over.
  s.refl = t.refl;
  s.soften = t.soften;
  s.inv = t.inv != 0 ? 1 : 0;
  for (int16_t i = 0; i < stored; ++i) {
    SurfaceLight l;
    if (!read_light(session, l)) return false;
    // The light has to be read even when it isn't kept, since reading is what moves the session
    // past it.
    if (i >= map->light_count) continue;
    l.word = 0;
    map->lights[i] = l;
  }
  run_surface_texture(true);
  return true;
}

// Describes the values by their place in the session. session_tell gives the position of the next
// value, so each describe call has to come before the read that steps over it. zscale and the
// light count are stepped over without a description.
bool describe_new(ScriptSession* session, const ScriptRecordHeader* header) {
  int16_t word = 0;
  float real = 0;
  int32_t fixed = 0;
  auto next_word = [&] { return get(session, &word, 2, kScriptWords); };
  auto next_float = [&] { return get(session, &real, 4, kScriptFloats); };
  describe_script_menu_param(kReliefSourceMenu, session_tell(session), 0);
  if (!next_word()) return false;
  const int16_t shorts[3][2] = {{kAmountLabel, 100}, {kPictureLabel, 4096}, {kShineLabel, 4096}};
  for (const auto& p : shorts) {
    describe_script_scaled_short_param(p[0], session_tell(session), 0, static_cast<uint16_t>(p[1]), 1);
    if (!next_word()) return false;
  }
  if (!next_float()) return false;  // zscale
  describe_script_fixed_float_param(kExposureLabel, session_tell(session), 0.0f, 2.0f, 0.01f, 0);
  if (!next_float()) return false;
  if (!next_word()) return false;  // the light count
  // Copied because the next reads overwrite word, while the count is still needed for the layout
  // test and the loop.
  const int16_t lights = word;
  if (long_layout(header, lights)) {
    describe_script_scaled_short_param(kReflLabel, session_tell(session), 0, 4096, 1);
    if (!next_word()) return false;
    describe_script_int_param(kSoftenLabel, session_tell(session), 0, kSoftenLimit);
    if (!get(session, &fixed, 4, kScriptLongs)) return false;
    describe_script_short_param(kInvLabel, session_tell(session), 0, 1);
    if (!next_word()) return false;
  }
  for (int16_t i = 0; i < lights; ++i) {
    describe_script_fixed_float_param(kBrightnessLabel, session_tell(session), 0.0f, 2.0f, 0.01f, 0);
    if (!next_float()) return false;
    describe_script_scaled_short_param(kConcLabel, session_tell(session), 1, 100, 1);
    if (!next_word()) return false;
    for (int16_t k = 0; k < 3; ++k) {
      // The labels for x, y and z are consecutive, 310 to 312, so adding k picks the right one;
      // the colours do the same from 313 to 315.
      describe_script_fixed_float_param(static_cast<int16_t>(kDirectionXLabel + k), session_tell(session), -1.0f, 1.0f,
                                        0.001f, 0);
      if (!next_float()) return false;
    }
    for (int16_t k = 0; k < 3; ++k) {
      describe_script_fixed_float_param(static_cast<int16_t>(kRedLabel + k), session_tell(session), 0.0f, 1.0f, 0.001f,
                                        0);
      if (!next_float()) return false;
    }
  }
  return true;
}

// The older command's four values, in their order.
struct OldSurfaceRecord {
  int16_t amount = 0, light_direction = 0, using_source = 1, shiny = 0;
};

bool read_old(ScriptSession* s, OldSurfaceRecord& r) {
  return get(s, &r.amount, 2, kScriptWords) && get(s, &r.light_direction, 2, kScriptWords) &&
         get(s, &r.using_source, 2, kScriptWords) && get(s, &r.shiny, 2, kScriptWords);
}

// shiny is a bare flag: present at the end of the line it stores 1, absent 0, and another word
// there sets the missing-keyword error. Nothing is put until the whole line has parsed.
bool parse_old(ScriptSession* session, ScriptTextCursor* cursor) {
  OldSurfaceRecord r;
  if (!script_parse_short_arg(cursor, "amount", &r.amount, 1, 0) ||
      !script_parse_short_arg(cursor, "light_direction", &r.light_direction, 1, 0) ||
      !script_parse_short_arg(cursor, "using", &r.using_source, 1, 8))
    return false;
  if (!script_at_end_of_line(cursor)) {
    if (!script_match_keyword(cursor, "shiny")) {
      set_script_error(kScriptErrorMissingKeyword, "shiny");
      return false;
    }
    if (!script_expect_end_of_line(cursor)) return false;
    r.shiny = 1;
  }
  // This record has no variable part, so its length is a constant: four words are 8 bytes, and the
  // header takes the other 8.
  const ScriptRecordHeader h{kApplySurfaceTextureOpcode, 0, kOldSurfaceTextureRecordLength};
  return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &r.amount, 2, kScriptWords) &&
         session_put_bytes(session, &r.light_direction, 2, kScriptWords) &&
         session_put_bytes(session, &r.using_source, 2, kScriptWords) && session_put_bytes(session, &r.shiny, 2, kScriptWords);
}

// The older command's compass directions, 0 up and then clockwise, as azimuths.
float old_light_azimuth(int16_t direction) {
  // Radians in steps of 45 degrees: direction 0 is a quarter turn, 2 points right, 4 down and 6
  // left. A direction outside 0 to 7 gives 0.0, the same as 2.
  static const float kAzimuths[8] = {1.5707964f, 0.7853982f, 0.0f,       5.497787f,
                                     4.712389f,  3.9269907f, 3.1415927f, 2.3561945f};
  return direction >= 0 && direction < 8 ? kAzimuths[direction] : 0.0f;
}

// Translates the compass direction into a single white light, and gives fixed values to zscale,
// exposure, refl, soften and inv, which the record lacks. The record is read whole before a
// setting changes, so a failed read leaves them alone.
bool play_old(ScriptSession* session) {
  CEmap* map = surface_texture_map();
  if (!map) return false;
  OldSurfaceRecord r;
  if (!read_old(session, r)) return false;
  SurfaceTextureSettings& s = surface_texture_settings();
  s.amount = r.amount;
  s.using_source = r.using_source;
  if (r.shiny != 0) {
    s.picture = 0;
    s.shine = 0;
  } else {
    s.picture = 1;
  }
  const float a = old_light_azimuth(r.light_direction);
  SurfaceLight l;
  l.word = 0;
  l.concentration = 5;
  l.brightness = 1.15f;
  // The light stands 45 degrees above the surface and its vector has length 1. For direction 1, x
  // and y are both 0.7071 * 0.7071 = 0.5 and z is 0.7071, so the squares add up to 0.25 + 0.25 +
  // 0.5.
  l.direction_x = std::cos(a) * 0.7071067f;
  l.direction_y = std::sin(a) * 0.7071067f;
  l.direction_z = 0.70710671f;
  l.red = l.green = l.blue = 1.0f;
  map->light_count = 1;
  map->lights[0] = l;
  map->exposure = 1.0f;
  s.zscale = 1.0f;
  s.refl = 0;
  s.soften = 0;
  s.inv = 0;
  run_surface_texture(true);
  return true;
}

// The reads follow read_old's order, each after its describe call, as in describe_new.
bool describe_old(ScriptSession* session) {
  int16_t word = 0;
  auto next = [&] { return get(session, &word, 2, kScriptWords); };
  describe_script_scaled_short_param(kAmountLabel, session_tell(session), 1, 100, 1);
  if (!next()) return false;
  describe_script_choice_param(kLightDirectionLabel, session_tell(session), 8);
  if (!next()) return false;
  describe_script_menu_param(kReliefSourceMenu, session_tell(session), 0);
  if (!next()) return false;
  describe_script_flag_param(kShinyLabel, session_tell(session));
  return next();
}

}  // namespace

// 34 is 8 bytes of header, 18 of head and 8 of tail. The sum is formed in int and then narrowed,
// so it is exact up to 1091 lights, which give 32764.
int16_t surface_texture_record_length(int16_t lights) { return static_cast<int16_t>(34 + 30 * lights); }

int16_t old_surface_texture_record_length(int16_t lights) { return static_cast<int16_t>(26 + 30 * lights); }

// Does nothing without a map, which supplies the exposure and the lights. The header's length and
// the loop both use light_count, so the record holds as many lights as its length says.
void record_surface_texture() {
  const CEmap* map = surface_texture_map();
  if (!map) return;
  const SurfaceTextureSettings& s = surface_texture_settings();
  SurfaceRecordHead f{s.using_source, s.amount, s.picture, s.shine, s.zscale, map->exposure, map->light_count};
  const SurfaceRecordTail t{s.refl, s.soften, static_cast<int16_t>(s.inv ? 1 : 0)};
  const RecordWriter out{};
  out.head(f, surface_texture_record_length(f.lights));
  out.tail(t);
  for (int16_t i = 0; i < map->light_count; ++i) out.light(map->lights[i]);
}

// argument is a text cursor only when parsing; the other three modes use header to choose the
// layout. A mode not listed succeeds without doing anything.
bool new_apply_surface_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                              void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_new(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print_new(session, header);
    case kScriptPlay:
      return play_new(session, header);
    case kScriptDescribe:
      return describe_new(session, header);
    default:
      return true;
  }
}

// The header is ignored, since this record has a single layout.
bool apply_surface_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_old(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      OldSurfaceRecord r;
      if (!read_old(session, r)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "apply_surface_texture amount %d light_direction %d using %d%s\n", r.amount,
                    r.light_direction, r.using_source, r.shiny ? " shiny" : "");
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      return play_old(session);
    case kScriptDescribe:
      return describe_old(session);
    default:
      return true;
  }
}
