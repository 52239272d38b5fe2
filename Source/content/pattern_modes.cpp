/*
 * Makes the current document a wrap-around pattern and the clone source, or an ordinary document
 * again, and carries both commands through session scripts as records that hold a header alone.
 * The two play branches first ask the playback node whether this document may be changed and
 * whether its link to a movie stays. They then go through make_document_pattern or
 * toggle_pattern_mode, the same functions used outside playback. The work rests on the shared
 * clone_source, clone_source_is_movie and movie sync flag.
 */
#include "content/pattern_modes.h"

#include "commands/document_menus.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_navigation.h"
#include "paint/clone_points.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kMoviePlaybackKind = 3;

void record_header(int16_t opcode) {
  const ScriptRecordHeader header{opcode, 0, kRecordHeaderBytes};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
}

bool parse_header_only(ScriptSession* session, void* argument, int16_t opcode) {
  auto* cursor = static_cast<ScriptTextCursor*>(argument);
  // The command takes no operands: anything left on the line fails the parse before a record is
  // written.
  if (!cursor || !script_expect_end_of_line(cursor)) return false;
  const ScriptRecordHeader header{opcode, 0, kRecordHeaderBytes};
  put_or_record(cursor->session ? cursor->session : session, &header, kRecordHeaderBytes, kScriptHeader);
  return true;
}

// A script played over a movie's frames keeps a document that is already the clone source
// following the movie.
bool playback_keeps(const PlaybackNode* node) {
  // current_canvas is tested first because two null pointers would compare equal and count as a
  // match.
  return node && node->kind == kMoviePlaybackKind && current_canvas && clone_source == current_canvas;
}

// In a pass over a movie with the source following the movie, only the clone source itself is
// made a pattern.
bool playback_allows(const PlaybackNode* node) {
  if (!node || node->kind != kMoviePlaybackKind || !clone_source_is_movie) return true;
  return current_canvas && clone_source == current_canvas;
}

}  // namespace

void make_document_pattern(canvas* document, bool keep) {
  if (!document) return;
  // Read before make_clone_source so that the values put back below are those from before the
  // call. They are put back only if the document already was the source; a new source starts with
  // what that call sets.
  const bool was_source = clone_source == document;
  const uint8_t follows_movie = clone_source_is_movie;
  const uint8_t synced = movie_clone_sync().active;
  make_clone_source(document);
  if (keep && was_source) {
    clone_source_is_movie = follows_movie;
    movie_clone_sync().active = synced;
  }
  document->wrap_around = 1;
  // Stored tiling types count from 1, so this is the rectangular tiling. The offset in
  // wrap_values[1] is left alone, as type 1 does not use it.
  document->wrap_values[0] = 1;
}

void toggle_pattern_mode(bool keep) {
  canvas* document = current_canvas;
  if (!document) return;
  if (document->wrap_around) {
    // Recorded too: a replay would otherwise go on painting the strokes after it with the wrap.
    document->wrap_around = 0;
    record_header(kTogglePatternOpcode);
    return;
  }
  make_document_pattern(document, keep);
  record_header(kTogglePatternOpcode);
}

void select_pattern_cell_by_name(const unsigned char* name) {
  if (!name || name[0] == 0) return;
  CPatternSelector* selector = pattern_selector();
  // A negative index returns before ApplySelection, the step that loads the cell's pattern.
  if (selector->SelectCellByName(name) < 0) return;
  selector->ApplySelection();
}

bool define_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_header_only(session, argument, kDefinePatternOpcode);
    case kScriptPrint:
      script_print_line("define_pattern\n");
      return true;
    case kScriptPlay: {
      const auto* node = static_cast<const PlaybackNode*>(argument);
      // A frame that is passed over still returns true, like a played one, but records nothing.
      if (!playback_allows(node) || !current_canvas) return true;
      make_document_pattern(current_canvas, playback_keeps(node));
      // Recorded here because make_document_pattern does not record; toggle_pattern_mode does so
      // itself, and its handler must not add a second record.
      record_header(kDefinePatternOpcode);
      return true;
    }
    default:
      return true;
  }
}

bool toggle_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_header_only(session, argument, kTogglePatternOpcode);
    case kScriptPrint:
      script_print_line("toggle_pattern\n");
      return true;
    case kScriptPlay: {
      const auto* node = static_cast<const PlaybackNode*>(argument);
      if (playback_allows(node)) toggle_pattern_mode(playback_keeps(node));
      return true;
    }
    default:
      return true;
  }
}
