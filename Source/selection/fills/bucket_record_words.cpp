/*
 * Shared helpers for paint bucket records, which are a header followed by a run of 16-bit words.
 * The small functions record, read, write, parse and describe such a run, and bucket_click_record
 * combines them into a complete handler for commands whose only data is a clicked point. A
 * BucketClickForm supplies what differs between those commands: keyword, opcode, handler, lowest
 * coordinate and the function that plays the click.
 */
#include "selection/fills/bucket_record_words.h"

#include <cstdio>

#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

// The length is not worked out from count, so the caller has to keep them in step. It includes the
// 8-byte header: two words make 12.
void record_bucket_words(int16_t opcode, int16_t length, const int16_t* words, int count) {
  const ScriptRecordHeader header{opcode, 0, length};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(words, count * 2, kScriptWords);
}

bool read_bucket_words(ScriptSession* session, int16_t* words, int count) {
  // Reading reports success as 0, whereas writing reports it as true, hence the comparison here
  // and none in put_bucket_words.
  return session_get_bytes(session, words, count * 2, kScriptWords) == 0;
}

bool put_bucket_words(ScriptSession* session, int16_t opcode, int16_t length, const int16_t* words, int count) {
  const ScriptRecordHeader header{opcode, 0, length};
  return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
         session_put_bytes(session, words, count * 2, kScriptWords);
}

bool parse_bucket_words(ScriptTextCursor* cursor, const char* const* names, int16_t* words, int count,
                        int16_t minimum, const int16_t* maximum) {
  // The words share one minimum, but each has its own maximum. On failure the words already parsed
  // stay in the array, so it should be used only after a true result.
  for (int i = 0; i < count; ++i)
    if (!script_parse_short_arg(cursor, names[i], &words[i], minimum, maximum[i])) return false;
  return script_expect_end_of_line(cursor);
}

void describe_bucket_words(ScriptSession* session, const int16_t* labels, int count, int16_t minimum, int16_t maximum) {
  int16_t value = 0;
  for (int i = 0; i < count; ++i) {
    describe_script_short_param(labels[i], session_tell(session), minimum, maximum);
    // The value is read only to move the session to the next word, whose offset the next
    // session_tell reports. A failed read ends the description early.
    if (!read_bucket_words(session, &value, 1)) return;
  }
}

bool bucket_click_record(int16_t mode, ScriptSession* session, void* argument, const BucketClickForm& form) {
  static const char* const kNames[2] = {"x", "y"};
  int16_t w[2] = {};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name(form.keyword, form.handler) == 0 &&
             register_script_opcode(form.opcode, form.handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      static const int16_t kMaximum[2] = {kCoordinateLimit, kCoordinateLimit};
      // Nothing is written to the session unless the whole line was parsed.
      return parse_bucket_words(static_cast<ScriptTextCursor*>(argument), kNames, w, 2, form.minimum, kMaximum) &&
             put_bucket_words(session, form.opcode, kClickLength, w, 2);
    }
    case kScriptPrint: {
      if (!read_bucket_words(session, w, 2)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "%s x %d y %d\n", form.keyword, w[0], w[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read_bucket_words(session, w, 2)) return false;
      // The record holds x then y, while the point takes the vertical coordinate first, so the
      // words are swapped: x 30, y 40 becomes v 40, h 30.
      ShortPoint p{w[1], w[0]};
      map_recorded_point(static_cast<const PlaybackNode*>(argument), &p);
      // Receives the mapped point, horizontal first. Its outcome is not reported: once the words
      // are read, playing counts as successful.
      form.play(p.h, p.v);
      return true;
    }
    case kScriptDescribe: {
      static const int16_t kLabels[2] = {kXLabel, kYLabel};
      describe_bucket_words(session, kLabels, 2, form.minimum, kCoordinateLimit);
      return true;
    }
    default:
      return true;
  }
}
