/*
 * Carries a transformation between its three forms: the text of a script line, the fields of a
 * session record and the handles of the current tool. TransformRecord is the common form in
 * between. The handler picks the conversion by mode: parsing goes from text to record, printing
 * from record to text, and playing from record to the tool. A commit enters by
 * record_transform_command instead and reaches the sessions through the same put. The field order
 * in put, read and describe has to agree, since nothing in the record marks which field comes
 * next.
 */
#include "transform/tool/transform_script.h"

#include <cstdio>
#include <string>

#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "transform/tool/distort_handles.h"
#include "transform/tool/transform_tool.h"

namespace {

// Bounds every parsed coordinate to -128000 to 128000; coordinates taken from the handles or read
// from a record are not checked against it.
constexpr double kCoordinateLimit = 128000.0;
constexpr int16_t kCentreXLabel = 322, kCentreYLabel = 323, kOptionLabel = 299, kFirstCornerLabel = 74;

// The header's sub-code of a transformation of a copy: the area it was lifted from kept its pixels.
constexpr int16_t kCopySubCode = 1;
// Parsing and printing share this word, so a printed copy can be parsed again.
constexpr const char* kCopyWord = "duplicate";

struct TransformRecord {
  bool copy = false;
  double centre_x = 0, centre_y = 0;
  int16_t option = 0;
  double xs[4] = {}, ys[4] = {};
};

// A null session sends the fields to all recording sessions, as a commit does; parsing passes the
// session it is filling. The copy flag travels only in the header's sub-code, so it is lost when
// with_header is false.
void put(ScriptSession* session, const TransformRecord& r, bool with_header) {
  const auto write = [session](const void* data, int32_t count, int16_t conversion) {
    if (session)
      session_put_bytes(session, data, count, conversion);
    else
      record_to_all_sessions(data, count, conversion);
  };
  if (with_header) {
    const ScriptRecordHeader h{kTransformOpcode, r.copy ? kCopySubCode : int16_t{0}, kTransformRecordLength};
    write(&h, sizeof h, kScriptHeader);
  }
  write(&r.centre_x, 8, kScriptExtended);
  write(&r.centre_y, 8, kScriptExtended);
  write(&r.option, 2, kScriptWords);
  for (int i = 0; i < 4; ++i) {
    write(&r.xs[i], 8, kScriptExtended);
    write(&r.ys[i], 8, kScriptExtended);
  }
}

// Stops at the first field that is not delivered, which leaves r partly filled, so callers drop it
// on false. The copy flag is not among these fields; callers take it from the header.
bool read(ScriptSession* session, TransformRecord& r) {
  const auto get = [session](void* out, int32_t count, int16_t conversion) {
    return session_get_bytes(session, out, count, conversion) == kSessionDelivered;
  };
  if (!get(&r.centre_x, 8, kScriptExtended) || !get(&r.centre_y, 8, kScriptExtended) || !get(&r.option, 2, kScriptWords))
    return false;
  for (int i = 0; i < 4; ++i)
    if (!get(&r.xs[i], 8, kScriptExtended) || !get(&r.ys[i], 8, kScriptExtended)) return false;
  return true;
}

// Expects the words in the order print writes them. "option" and the closing word are optional,
// while the centre and all four corners must be present even when the option is off and playing
// ignores the centre.
bool parse(ScriptTextCursor* cursor, TransformRecord& r) {
  if (!script_match_keyword(cursor, "center")) {
    set_script_error(kScriptErrorMissingKeyword, "center");
    return false;
  }
  if (!script_parse_double_arg(cursor, "x", &r.centre_x, -kCoordinateLimit, kCoordinateLimit) ||
      !script_parse_double_arg(cursor, "y", &r.centre_y, -kCoordinateLimit, kCoordinateLimit))
    return false;
  r.option = script_match_keyword(cursor, "option") ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    const std::string x = "p" + std::to_string(i) + "x", y = "p" + std::to_string(i) + "y";
    if (!script_parse_double_arg(cursor, x.c_str(), &r.xs[i], -kCoordinateLimit, kCoordinateLimit) ||
        !script_parse_double_arg(cursor, y.c_str(), &r.ys[i], -kCoordinateLimit, kCoordinateLimit))
      return false;
  }
  r.copy = script_match_keyword(cursor, kCopyWord);
  return script_expect_end_of_line(cursor);
}

// Three decimals are kept, so a centre of 12.34567 comes back from the text as 12.346.
void print(const TransformRecord& r) {
  char part[96];
  std::snprintf(part, sizeof part, r.option ? "transform center x %8.3f y %8.3f option " : "transform center x %8.3f y %8.3f ",
                r.centre_x, r.centre_y);
  std::string line = part;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(part, sizeof part, "p%dx %8.3f p%dy %8.3f ", i, r.xs[i], i, r.ys[i]);
    line += part;
  }
  if (r.copy) line += std::string(kCopyWord) + " ";
  line += "\n";
  script_print_line(line);
}

// Each position is taken with session_tell before the field is read, and the read serves only to
// move on to the next field. Corner labels run from 74 for p0x and 75 for p0y up to 81 for p3y.
bool describe(ScriptSession* session) {
  const auto step = [session](int16_t label, int32_t lower, int32_t upper, int32_t count, int16_t conversion) {
    describe_script_short_param(label, session_tell(session), lower, upper);
    double skipped = 0;
    return session_get_bytes(session, &skipped, count, conversion) == kSessionDelivered;
  };
  if (!step(kCentreXLabel, 3072, -3072, 8, kScriptExtended) || !step(kCentreYLabel, 3072, -3072, 8, kScriptExtended) ||
      !step(kOptionLabel, 0, 1, 2, kScriptWords))
    return false;
  for (int16_t i = 0; i < 8; ++i)
    if (!step(static_cast<int16_t>(kFirstCornerLabel + i), 0, 1, 8, kScriptExtended)) return false;
  return true;
}

}  // namespace

void record_transform_command(const CHandles& handles, bool copy) {
  TransformRecord r;
  r.copy = copy;
  r.centre_x = handles.centre.x;
  r.centre_y = handles.centre.y;
  r.option = handles.centre.flag ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    r.xs[i] = handles.corners[i].x;
    r.ys[i] = handles.corners[i].y;
  }
  put(nullptr, r, true);
}

bool transform_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  TransformRecord r;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("transform", transform_script_handler) == 0 &&
             register_script_opcode(kTransformOpcode, transform_script_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!parse(static_cast<ScriptTextCursor*>(argument), r)) return false;
      put(session, r, true);
      return true;
    case kScriptPrint:
      if (!header || !read(session, r)) return false;
      r.copy = header->sub_code == kCopySubCode;
      print(r);
      return true;
    case kScriptPlay:
      if (!header || !read(session, r)) return false;
      // A script played into a picture of another size puts the corners where its strokes land.
      if (const auto* node = static_cast<const PlaybackNode*>(argument); node && node->mapping_active) {
        double centre[2] = {r.centre_x, r.centre_y};
        map_recorded_double_point(node, centre);
        r.centre_x = centre[0];
        r.centre_y = centre[1];
        for (int i = 0; i < 4; ++i) {
          double corner[2] = {r.xs[i], r.ys[i]};
          map_recorded_double_point(node, corner);
          r.xs[i] = corner[0];
          r.ys[i] = corner[1];
        }
      }
      // The option travels as its own argument, so the centre's flag is passed as 0 here and set
      // by play_transform_record.
      play_transform_record(r.option != 0, HandlePoint{r.centre_x, r.centre_y, 0}, r.xs, r.ys,
                            header->sub_code == kCopySubCode);
      return true;
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
