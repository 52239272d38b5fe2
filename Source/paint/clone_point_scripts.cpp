#include "paint/clone_point_scripts.h"

#include <cstdio>
#include <string>

#include "app/frame/app_services.h"
#include "commands/clone_source_records.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_navigation.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint16_t kNeedsDocument = 0x2;
// Labels of the parameters, items of the script strings.
constexpr int16_t kXLabel = 152;
constexpr int16_t kYLabel = 153;
constexpr int16_t kIsSourceLabel = 421;
constexpr int16_t kIndexLabel = 422;
constexpr int16_t kDxLabel = 423;
constexpr int16_t kDyLabel = 424;
constexpr double kMoveLimit = 64000.0;

ScriptSession* parse_target(ScriptTextCursor* cursor, ScriptSession* session) {
  return cursor->session ? cursor->session : session;
}

// A point command's record: X and Y after the header.
bool put_clone_point(ScriptSession* session, int16_t opcode, int16_t x, int16_t y) {
  const ScriptRecordHeader header{opcode, 0, kClonePointRecordLength};
  const int16_t xy[2] = {x, y};
  return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
         session_put_bytes(session, xy, sizeof xy, kScriptWords);
}

bool over_movie_frames(void* argument) {
  const auto* node = static_cast<const PlaybackNode*>(argument);
  return node && node->kind == kPlaybackOverMovie;
}

// The three point commands share their record: X and Y after the header.
bool point_command(int16_t opcode, const char* keyword, ScriptCommandHandler self, int16_t mode,
                   ScriptSession* session, void* argument, bool (*play)(int16_t x, int16_t y, void* argument)) {
  int16_t xy[2] = {0, 0};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name(keyword, self) == 0 &&
             register_script_opcode(opcode, self, kNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_short_arg(cursor, "X", &xy[0], 1, 0) ||
          !script_parse_short_arg(cursor, "Y", &xy[1], 1, 0) || !script_expect_end_of_line(cursor))
        return false;
      return put_clone_point(parse_target(cursor, session), opcode, xy[0], xy[1]);
    }
    case kScriptPrint:
      if (session_get_bytes(session, xy, sizeof xy, kScriptWords) != kSessionDelivered) return false;
      script_print_line(std::string(keyword) + " X " + std::to_string(xy[0]) + " Y " + std::to_string(xy[1]) + "\n");
      return true;
    case kScriptPlay: {
      if (session_get_bytes(session, xy, sizeof xy, kScriptWords) != kSessionDelivered) return false;
      // Each of these points is placed in the document played into, the source points too (a
      // source in another document comes as that document's name and its points' moves): played
      // at another size or into a selection, they land where the strokes that clone land.
      map_played_words(argument, xy);
      // A point past the edge of the document played into (written so, or mapped past it when
      // played at another size) lands on its nearest pixel, as a click in the window's margin does.
      int32_t h = xy[0], v = xy[1];
      keep_on_picture(current_canvas, &h, &v);
      return play(static_cast<int16_t>(h), static_cast<int16_t>(v), argument);
    }
    case kScriptDescribe:
      describe_script_short_param(kXLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      if (session_get_bytes(session, &xy[0], sizeof xy[0], kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kYLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      return session_get_bytes(session, &xy[1], sizeof xy[1], kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

// A played point is placed as the click that recorded it was: with the variant of a tool that
// paints with its own swapped in, so that its clone type is the one checked and changed.

// A played source point makes the document played into the clone source; over the frames of a
// movie whose frames are the clone source, another document's point is left alone.
bool play_source_point(int16_t x, int16_t y, void* argument) {
  const bool movie = over_movie_frames(argument);
  if (movie && clone_source_is_movie && clone_source != current_canvas) return true;
  const SubstituteInForAction tool_variant;
  add_clone_source_at(current_canvas, x, y, movie);
  return true;
}

bool play_destination_point(int16_t x, int16_t y, void*) {
  const SubstituteInForAction tool_variant;
  add_clone_destination_at(x, y);
  return true;
}

// The older source click: a mapping type falls back to offset cloning first.
bool play_source_click(int16_t x, int16_t y, void* argument) {
  const bool movie = over_movie_frames(argument);
  if (movie && clone_source_is_movie && clone_source != current_canvas) return true;
  const SubstituteInForAction tool_variant;
  if (current_brush_variant.clone_type > 1) set_clone_type(0, false, true);
  if (current_brush_variant.clone_type == 0) set_clone_type(1, false, true);
  add_clone_source_at(current_canvas, x, y, movie);
  return true;
}

}  // namespace

bool clone_src_add_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return point_command(kOpcodeCloneSourceAdd, "clone_src_add", clone_src_add_command, mode, session, argument,
                       play_source_point);
}

bool clone_dest_add_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return point_command(kOpcodeCloneDestAdd, "clone_dest_add", clone_dest_add_command, mode, session, argument,
                       play_destination_point);
}

bool clone_click_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return point_command(kOpcodeCloneClick, "clone_click", clone_click_command, mode, session, argument,
                       play_source_click);
}

bool clone_move_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t which[2] = {0, 0};
  double delta[2] = {0.0, 0.0};
  const auto read = [&] {
    return session_get_bytes(session, which, sizeof which, kScriptWords) == kSessionDelivered &&
           session_get_bytes(session, &delta[0], sizeof delta[0], kScriptExtended) == kSessionDelivered &&
           session_get_bytes(session, &delta[1], sizeof delta[1], kScriptExtended) == kSessionDelivered;
  };
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("clone_move", clone_move_command) == 0 &&
             register_script_opcode(kOpcodeCloneMove, clone_move_command, kNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_short_arg(cursor, "is_source", &which[0], 0, 1) ||
          !script_parse_short_arg(cursor, "index", &which[1], 0, 3) ||
          !script_parse_double_arg(cursor, "dx", &delta[0], -kMoveLimit, kMoveLimit) ||
          !script_parse_double_arg(cursor, "dy", &delta[1], -kMoveLimit, kMoveLimit) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_clone_move(parse_target(cursor, session), which[0], which[1], delta[0], delta[1]);
      return true;
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[160];
      std::snprintf(line, sizeof line, "clone_move is_source %d index %d dx %f dy %f\n", which[0], which[1], delta[0],
                    delta[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      play_clone_move(which[0], which[1], delta[0], delta[1]);
      return true;
    case kScriptDescribe: {
      describe_script_short_param(kIsSourceLabel, static_cast<int32_t>(session_tell(session)), 0, 1);
      if (session_get_bytes(session, &which[0], sizeof which[0], kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kIndexLabel, static_cast<int32_t>(session_tell(session)), 0, 3);
      if (session_get_bytes(session, &which[1], sizeof which[1], kScriptWords) != kSessionDelivered) return false;
      describe_script_extended_param(kDxLabel, static_cast<int32_t>(session_tell(session)), -kMoveLimit, kMoveLimit,
                                     1.0, 0);
      if (session_get_bytes(session, &delta[0], sizeof delta[0], kScriptExtended) != kSessionDelivered) return false;
      describe_script_extended_param(kDyLabel, static_cast<int32_t>(session_tell(session)), -kMoveLimit, kMoveLimit,
                                     1.0, 0);
      return session_get_bytes(session, &delta[1], sizeof delta[1], kScriptExtended) == kSessionDelivered;
    }
    default:
      return true;
  }
}

namespace {

// The points in use placed again as clicks place them: every source slot in turn, then the
// destinations placed so far, so that the played points count on from where the live ones stood
// (a source click not yet followed by a stroke leaves its destination to the stroke's start).
// A drag that left a point between pixels adds a move for the rest.
void put_point_placements(ScriptSession* session) {
  const ClonePoints& cp = clone_points;
  const int16_t count = cp.point_count;
  if (count <= 0 || count > 4) return;
  const auto put = [session](int16_t opcode, int16_t is_source, int16_t slot, const ClonePoint& at, int16_t h,
                             int16_t v) {
    put_clone_point(session, opcode, h, v);
    if (at.x != h || at.y != v) put_clone_move(session, is_source, slot, at.x - h, at.y - v);
  };
  for (int16_t i = 0; i < count; ++i)
    put(kOpcodeCloneSourceAdd, 1, i, cp.source_points[i], cp.source_h[i], cp.source_v[i]);
  const int16_t placed = cp.dest_remaining > 0 && cp.dest_remaining <= count ? count - cp.dest_remaining : count;
  for (int16_t i = 0; i < placed; ++i) put(kOpcodeCloneDestAdd, 0, i, cp.dest_points[i], cp.dest_h[i], cp.dest_v[i]);
}

void put_change_file(ScriptSession* session, const canvas* c) {
  unsigned char name[256] = {};
  pstring_of_name(c->file_name, name);
  session_put_pstring_record(session, kChangeFileOpcode, name);
}

// A movie clone source is named as one that follows the frames.
void put_clone_source_record(ScriptSession* session, const canvas* source) {
  const bool follows = clone_source_is_movie && movie_clone_sync().active;
  put_set_clone_source(session, source, follows ? kCloneSourceFollowsFrames : 0);
}

}  // namespace

void session_put_clone_state(ScriptSession* session) {
  if (!session) return;
  auto* source = dynamic_cast<canvas*>(clone_source);
  const bool open_document = source && source->is_canvas;
  // The rubber stamp keeps whatever clone source there is and paints from the document it paints
  // on, and a document cloning from itself clones from the one played into, which a played source
  // point makes the clone source: for both the points are placed again.
  const bool stamp = current_tool_id() == Vantyr::Brisal::Tools::kRubberStampTool;
  if (stamp || (open_document && source == current_canvas)) {
    if (open_document && source != current_canvas) put_clone_source_record(session, source);
    put_point_placements(session);
    return;
  }
  // Another document whose clicks left destinations to the next stroke's start: a played
  // set_clone_source would put every destination on the source's corners and leave none to
  // place, so the stroke would clone from a stale offset. The points are placed again as the
  // clicks placed them, in the source document (which a played source point makes the clone
  // source), and the document painted on is made current again.
  const int16_t pending = clone_points.dest_remaining;
  if (open_document && current_canvas && pending > 0 && pending <= clone_points.point_count) {
    put_change_file(session, source);
    put_point_placements(session);
    put_change_file(session, current_canvas);
    return;
  }
  // The pattern of the tool state, played, is the clone source again; a document is named.
  const bool pattern = clone_source && clone_source == current_pattern_picture();
  if (!open_document && !pattern) return;
  if (open_document) put_clone_source_record(session, source);
  // The played set_clone_source or pattern puts every point of both sets on the source's corners.
  const double right = clone_source->width - 1, bottom = clone_source->height - 1;
  const ClonePoint corners[4] = {{0.0, 0.0}, {right, 0.0}, {right, bottom}, {0.0, bottom}};
  const ClonePoints& cp = clone_points;
  for (int16_t i = 0; i < cp.point_count && i < 4; ++i) {
    const ClonePoint& s = cp.source_points[i];
    const ClonePoint& d = cp.dest_points[i];
    if (s.x != corners[i].x || s.y != corners[i].y) put_clone_move(session, 1, i, s.x - corners[i].x, s.y - corners[i].y);
    if (d.x != corners[i].x || d.y != corners[i].y) put_clone_move(session, 0, i, d.x - corners[i].x, d.y - corners[i].y);
  }
}

void session_put_clone_settings(ScriptSession* session, const BrushVariantRecord& variant) {
  session_put_short_setting(session, kSettingCloneType, variant.clone_type);
  const struct {
    uint8_t flag;
    int16_t setting;
  } switches[] = {{kCloneObeySourceSelection, kSettingObeySourceSelection},
                  {kCloneCopySourceSelection, kSettingCopySourceSelection},
                  {kClone4PtTiling, kSetting4PtTiling}};
  for (const auto& s : switches) session_put_short_setting(session, s.setting, (variant.clone_flags & s.flag) ? 1 : 0);
}
