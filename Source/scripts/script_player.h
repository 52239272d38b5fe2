// Playing a session back, printing it as text and compiling text into a session. An ordinary
// playback advances by one record per idle event from the main dispatcher; a synchronous one
// plays its whole session before it returns. Playbacks nest on one stack.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "scripts/script_registry.h"

class canvas;

// One running playback.
struct PlaybackNode {
  PlaybackNode* next = nullptr;  // the playback that was running when this one started
  // Recorded points map to the document as (p - origin) * scale + offset, per axis (16.16).
  int32_t origin_h = 0, origin_v = 0;
  int32_t scale_h = 0x10000, scale_v = 0x10000;
  int32_t offset_h = 0, offset_v = 0;
  uint32_t last_frame_ticks = 0;
  canvas* document = nullptr;
  ScriptSession* session = nullptr;  // owned by the node when the player opened it
  int16_t kind = 0;                  // 1 ordinary, 2 a look, 3 a pass over a movie frame
  uint8_t has_script_version = 0;
  uint8_t mapping_active = 0;       // recorded coordinates are mapped
  uint8_t first_point_pending = 0;   // the stroke state the stroke records keep
  uint8_t skip_painting = 0;
  int16_t script_version = 0;        // the recording program's version, from its version record
  uint8_t stroke_open = 0;
  // The opcode of the last record played that was not a setting: the settings that follow a
  // command belong to it (those after a brush choice are its differences from the definition).
  int16_t last_command = 0;
  bool owns_session = false;
  // Documents this playback made under another name than the recorded one, because a document
  // of that name was open: recorded name, then the name the document was given.
  std::vector<std::pair<std::string, std::string>> renamed_documents;
};
using PlaybackState = PlaybackNode;

constexpr int16_t kOrdinaryPlayback = 1;
constexpr int16_t kLookPlayback = 2;
constexpr int16_t kPlaybackOverMovie = 3;
constexpr int16_t kMaxNestedPlaybacks = 12;

// Set while a script plays back; the run loop does not sleep meanwhile.
extern uint8_t script_playback_flag;
// Set by a handler (or the abort keys) to stop every playback.
extern uint8_t stop_all_playback;
// Save frames on playback: a playback makes the document the first frame of a new movie and
// stores a frame whenever interval ticks have passed and the document changed, and one at its end.
extern uint8_t save_frames;
extern int32_t frame_interval_ticks;
// Whether a new recording also records the tool state.
extern uint8_t record_initial_state;
// Whether the record just played carries the not-paced flag.
extern uint8_t record_continues_step;

int16_t script_version_major();

// Errors of the player.
constexpr int16_t kScriptErrorNeedsDocument = 173;
constexpr int16_t kScriptErrorDocumentInMoviePass = 307;
constexpr int16_t kScriptErrorDocumentWhileFrames = 404;
constexpr int16_t kScriptErrorTooDeep = 557;
constexpr int16_t kScriptErrorUnknownOpcode = 459;
constexpr int16_t kScriptErrorNotAKeyword = 2;
constexpr int16_t kScriptErrorBadRecord = 457;
constexpr int16_t kScriptErrorCommandNotPlayable = 464;
constexpr int16_t kScriptErrorDamaged = 566;

// Starts an ordinary playback of the stored script whose first chunk is id; true when it runs.
bool start_playback(int16_t id, int16_t kind);
// Pushes a playback of a session the caller keeps (a memory session, a compiled text).
bool start_session_playback(ScriptSession* session, int16_t kind);
// Plays one record of the innermost playback; false to stop every playback.
bool playback_step(PlaybackNode* node, bool synchronous);
bool play_session(PlaybackNode* node, bool synchronous);
// Plays the stored script to its end on a stack of its own; true without an abort.
bool play_session_now(int16_t id, int16_t kind);
// Ends the innermost playback, or all; true when no abort was pending.
bool stop_playback(bool all);
PlaybackNode* playback_stack();
bool script_playing();
// A document the innermost playback made could not take its recorded name; the records that
// name it afterwards, in this playback or the ones it runs inside, mean the one it made and not
// the open document of that name.
void note_played_document_renamed(const std::string& recorded, const std::string& given);
// The name a record's recorded document name stands for in the running playbacks.
std::string played_document_name(const std::string& recorded);
// What the dispatcher does on an idle event while a script plays: one step, and the stop when it
// says so.
void run_playback_idle_step();

// Plays a session in memory from its read position to its end, synchronously, with the node's
// mapping; false when a handler stopped it or a record could not be read.
bool play_session(ScriptSession* session, PlaybackNode* state);
// Told the session position after each record's header; true from it stops the walk there.
using ScriptRecordProgress = std::function<bool(int32_t position)>;
// Prints every record of the session as text lines.
bool print_session(ScriptSession* session, std::string* text, const ScriptRecordProgress& progress = {});
// Compiles the script text at path, one command a line, into records appended to the session
// (opened for writing by the caller, who stores or discards it). The first error is shown with
// its line number (script_parse_state) and ends the compile; false then, and also when the file
// cannot be read or the user aborted (no message).
bool compile_script_text(ScriptSession* session, const std::string& path);
// The same for a text read from a stream; the error is shown only when asked for.
bool compile_script_stream(std::istream& text, ScriptSession* session, bool show_error);
// A text held in memory, compiled quietly: a failure leaves its error and line in
// script_parse_state for the caller.
bool compile_script_string(const std::string& text, ScriptSession* session);
// Ends the compile's progress display, shows error n (when above 0) of the parse error list with
// the line number, and frees the keyword hash.
void report_script_compile_error(int16_t error);

// Coordinate mapping for handlers in mode 3.
void map_recorded_point(const PlaybackNode* node, ShortPoint* point);
// A handler's recorded h, v pair, mapped only when its playback argument maps positions.
void map_played_words(const void* argument, int16_t hv[2]);
void map_recorded_rect(const PlaybackNode* node, ShortRect* rect);
void map_recorded_fixed_point(const PlaybackNode* node, const int32_t in[2], int32_t out[2]);
void map_recorded_double_point(const PlaybackNode* node, double point[2]);
int16_t scale_recorded_width(const PlaybackNode* node, int16_t value);
int16_t scale_recorded_height(const PlaybackNode* node, int16_t value);
