#include "scripts/script_player.h"

#include "scripts/rows/script_row_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <fstream>
#include <sstream>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/frame/app_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/movie_documents.h"
#include "paint/paint_target.h"
#include "paint/stroke_records.h"
#include "scripts/keyword_hash.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "scripts/script_scanner.h"
#include "scripts/script_text.h"
#include "selection/private_clipboard.h"
#include "selection/selection_state.h"
#include "tbx_alert.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "Tiles/tile_manager.h"

uint8_t script_playback_flag = 0;
uint8_t stop_all_playback = 0;
uint8_t save_frames = 0;
int32_t frame_interval_ticks = 60;
uint8_t record_initial_state = 1;
uint8_t record_continues_step = 0;

namespace {

PlaybackNode*& stack_top() {
  static PlaybackNode* top = nullptr;
  return top;
}

bool& stopping() {
  static bool flag = false;
  return flag;
}

// Set while the outermost playback feeds the movie it made; only that movie takes frames, so a
// movie document that was open before is never stepped by a playback that could not make its own.
bool& taking_frames() {
  static bool flag = false;
  return flag;
}

bool aborting() { return stop_all_playback || user_abort_requested; }

void clear_abort() {
  stop_all_playback = 0;
  clear_user_abort();
}

void set_abort() { stop_all_playback = 1; }

// Room in tile memory that every record is given beyond the engine's own desired free amount, so
// that a long script does not run out of tiles between records.
constexpr uint64_t kRoomBeforeRecord = 300000;

int depth() {
  int n = 0;
  for (PlaybackNode* p = stack_top(); p; p = p->next) ++n;
  return n;
}

void push(PlaybackNode* node) {
  node->next = stack_top();
  stack_top() = node;
  if (!node->next) clear_abort();
  script_playback_flag = 1;
  node->last_frame_ticks = tbx_ticks_since_start();
}

void pop_node() {
  PlaybackNode* node = stack_top();
  if (!node) return;
  finish_open_stroke(node);
  stack_top() = node->next;
  refresh_played_script_thumbnail(node->session);
  if (node->owns_session) release_session_storage(node->session);
  // What the session painted last becomes a frame of its own.
  if (save_frames && taking_frames()) movie_advance_frame(false);
  if (node->owns_session) free_session(node->session);
  delete node;
  if (!stack_top()) {
    clear_abort();
    script_playback_flag = 0;
    taking_frames() = false;
  }
}

// Pops the top node, and every node while an abort is pending or all are asked for.
bool pop_nodes(bool all) {
  if (stopping() || !stack_top()) return true;
  stopping() = true;
  const bool clean = !aborting();
  do {
    pop_node();
  } while (stack_top() && (all || aborting()));
  stopping() = false;
  return clean;
}

bool needs_met(uint16_t pre, canvas* c) {
  if ((pre & kOpcodeNeedsLayer) && !c->current_layer) return false;
  uint8_t rectangle = 0;
  const bool selected = canvas_has_selection(c, &rectangle);
  if ((pre & kOpcodeNeedsSelection) && !selected && !c->current_layer) return false;
  if ((pre & kOpcodeNeedsShapedSelection) && (!selected || rectangle)) return false;
  if ((pre & kOpcodeNeedsClipboard) && !private_clipboard_item()) return false;
  if ((pre & kOpcodeNeedsUndo) && !newest_undo_record(c)) return false;
  if ((pre & kOpcodeNeedsLayerKind4) && (!c->current_layer || c->current_layer->kind != 4)) return false;
  return true;
}

// The end of a node's session: an outermost playback stops; a nested one is popped and the
// outer one goes on.
bool end_of_session(PlaybackNode* node) {
  if (node != stack_top() || !node->next) return false;
  if (stopping()) return true;
  const bool clean = !aborting();
  stopping() = true;
  do {
    pop_node();
  } while (stack_top() && aborting());
  stopping() = false;
  return clean;
}

bool is_stroke_record(int16_t opcode) {
  switch (opcode) {
    case kOpPnt: case kOpStrokeEnd: case kOpPntRun: case kOpPnt6: case kOpPnt6Run: case kOpPnt9: case kOpPnt9Run:
      return true;
    default:
      return false;
  }
}

// The movie that receives the frames of an outermost playback started with save_frames on: the
// current document becomes its first frame, or, when the document already is a movie, the frames
// go into that movie from its current frame on. A nested playback goes on feeding the same movie.
bool begin_taking_frames(PlaybackNode* node) {
  if (!save_frames || node->next) return true;
  if (node->document) {
    uint8_t rectangle = 0;
    node->mapping_active = canvas_has_selection(node->document, &rectangle) && rectangle ? 1 : 0;
    if (node->document->frame_stack) {
      taking_frames() = true;
      return true;
    }
    if (make_movie_from_document(1)) {
      taking_frames() = true;
      return true;
    }
  } else {
    error_alert(kScriptErrorNeedsDocument);
  }
  stop_playback(true);
  return false;
}

// A frame is taken once the interval has passed and the document has changed since the last.
bool take_frame_if_due(PlaybackNode* node, bool* taken) {
  *taken = false;
  if (!save_frames || !taking_frames() || !node->document || !node->document->document_changed.changed)
    return true;
  const uint32_t now = tbx_ticks_since_start();
  if (now - node->last_frame_ticks < static_cast<uint32_t>(frame_interval_ticks)) return true;
  if (!movie_advance_frame(false)) return false;
  if (node->mapping_active) restore_frame_selection();
  node->last_frame_ticks = now;
  *taken = true;
  return true;
}

// Reads over what the handler left of its record; false when the script ends first.
bool pass_rest_of_record(ScriptSession* s, int64_t end) {
  for (int64_t left = end - stream_bytes_read(s); left > 0; left = end - stream_bytes_read(s))
    if (session_get_bytes(s, nullptr, static_cast<int32_t>(std::min<int64_t>(left, 32767)), kScriptRaw) !=
        kSessionDelivered)
      return false;
  return true;
}

// Every playback stops, and the person learns that the script could not be played to its end.
bool stop_on_damaged_script() {
  error_alert(kScriptErrorDamaged);
  set_abort();
  return false;
}

int16_t mapped_coordinate(int16_t c, int32_t origin, int32_t scale, int32_t offset) {
  const int32_t r = tbx_fixed_mul(c * 65536 - origin, scale) + offset + 0x8000;
  const int32_t whole = r >> 16;
  return static_cast<int16_t>(whole < 0 ? 0 : whole);
}

}  // namespace

int16_t script_version_major() { return 11; }

PlaybackNode* playback_stack() { return stack_top(); }
bool script_playing() { return stack_top() != nullptr; }

void note_played_document_renamed(const std::string& recorded, const std::string& given) {
  if (PlaybackNode* node = stack_top()) node->renamed_documents.emplace_back(recorded, given);
}

std::string played_document_name(const std::string& recorded) {
  // The latest rename first: a script may make several documents that were all recorded alike.
  for (const PlaybackNode* node = stack_top(); node; node = node->next)
    for (auto it = node->renamed_documents.rbegin(); it != node->renamed_documents.rend(); ++it)
      if (it->first == recorded) return it->second;
  return recorded;
}

namespace {

PlaybackNode* push_playback(ScriptSession* session, int16_t kind, bool owns_session) {
  auto* node = new (std::nothrow) PlaybackNode;
  if (!node) return nullptr;
  node->kind = kind;
  node->document = current_canvas;
  node->session = session;
  node->owns_session = owns_session;
  push(node);
  return node;
}

}  // namespace

bool start_session_playback(ScriptSession* session, int16_t kind) {
  if (!session) return false;
  PlaybackNode* node = push_playback(session, kind, false);
  return node && begin_taking_frames(node);
}

bool start_playback(int16_t id, int16_t kind) {
  if (depth() >= kMaxNestedPlaybacks) return false;
  ScriptSession* session = open_session(script_storage_kind, id, kScriptStream, nullptr);
  if (!session) return false;
  // A reader's session is not a recording one.
  detach_recording_session(session);
  PlaybackNode* node = push_playback(session, kind, true);
  if (!node) {
    free_session(session);
    return false;
  }
  return begin_taking_frames(node);
}

bool playback_step(PlaybackNode* node, bool synchronous) { return play_session(node, synchronous); }

bool play_session(PlaybackNode* node, bool synchronous) {
  if (!node) return false;
  // While the playback was paused the person may have closed or changed the document the last
  // record left current: the next one plays on the document that is current now.
  node->document = current_canvas;
  bool frame_taken = false;
  if (!take_frame_if_due(node, &frame_taken)) return false;
  ITileManager& tiles = ITileManager::instance();
  tiles.memory_prep(tiles.GetDesiredFreeMem() + kRoomBeforeRecord);
  if (synchronous) {
    // The caller's loop takes no events meanwhile: windows that a record uncovered or changed are
    // redrawn here, before the abort test.
    redraw_windows_waiting_for_updates();
    if (check_user_abort()) return false;
  }
  if (aborting()) return false;
  ScriptSession* s = node->session;
  ScriptRecordHeader header;
  const int64_t record_start = stream_bytes_read(s);
  const int16_t read = session_get_bytes(s, &header, sizeof header, kScriptHeader);
  if (read != kSessionDelivered) {
    if (read == kSessionBadHeader) {
      set_abort();
      return false;
    }
    // Part of a header and then nothing: the script was cut short, it did not end.
    if (stream_bytes_read(s) > record_start) return stop_on_damaged_script();
    return end_of_session(node);
  }
  header = without_row_bits(header);
  // Every captured frame ends an undo step: the stroke under way goes on in a fresh record.
  if (frame_taken && is_stroke_record(header.opcode)) begin_stroke_undo(kStrokeStartOpcode);
  const uint16_t pre = script_opcode_flags(header.opcode);
  if ((pre & kOpcodeNeedsDocument) && !node->document) {
    error_alert(kScriptErrorNeedsDocument);
    set_abort();
    return false;
  }
  if (node->document && !needs_met(pre, node->document)) {
    session_skip_record(s, header);
    return true;
  }
  record_continues_step = (pre & kOpcodeNotPaced) ? 1 : 0;
  ScriptCommandHandler handler = nullptr;
  if (header.opcode == kOpcodeLongSetting || header.opcode == kOpcodeShortSetting) {
    handler = script_setting_handler(header);
    if (!handler) {
      set_script_error(kScriptErrorUnknownOpcode, std::to_string(header.opcode) + "/" + std::to_string(header.sub_code));
      session_skip_record(s, header);
      error_alert(kScriptErrorCommandNotPlayable);
      return false;
    }
  } else {
    const uint16_t playback_flags = script_opcode_playback_flags(header.opcode);
    if (playback_flags & kOpcodeSwitchesDocument) {
      if (node->kind == kPlaybackOverMovie || save_frames) {
        error_alert(node->kind == kPlaybackOverMovie ? kScriptErrorDocumentInMoviePass : kScriptErrorDocumentWhileFrames);
        set_abort();
        return false;
      }
    }
    handler = script_opcode_handler(header.opcode);
    if (!handler) {
      set_script_error(kScriptErrorUnknownOpcode, std::to_string(header.opcode));
      session_skip_record(s, header);
      error_alert(kScriptErrorCommandNotPlayable);
      return false;
    }
  }
  // The handler reads its own payload; whatever it leaves unread is passed over, so that one
  // record's payload is never taken for the next header.
  const int64_t end = stream_bytes_read(s) + header.length - kRecordHeaderBytes;
  if (!handler(kScriptPlay, s, &header, node)) {
    // A handler that stopped on its own has said why; one whose record ends before its length
    // says has met a damaged script, which would otherwise just stop half played.
    if (!stop_all_playback && !pass_rest_of_record(s, end)) return stop_on_damaged_script();
    return false;
  }
  if (stop_all_playback) return false;
  if (s->storage_kind == kSessionInMemory && stream_bytes_read(s) > end) {
    // A handler that read past its record is put back at the next one.
    s->read_position = static_cast<size_t>(end);
  }
  if (!pass_rest_of_record(s, end)) return stop_on_damaged_script();
  if (header.opcode != kOpcodeLongSetting && header.opcode != kOpcodeShortSetting) node->last_command = header.opcode;
  const uint16_t playback_flags = script_opcode_playback_flags(header.opcode);
  if ((playback_flags & (kOpcodeSwitchesDocument | kOpcodeEndsMapping)) ==
      (kOpcodeSwitchesDocument | kOpcodeEndsMapping))
    node->mapping_active = 0;
  node->document = current_canvas;
  return true;
}

bool stop_playback(bool all) {
  if (stopping() || !stack_top()) return true;
  disable_main_menus(false);
  return pop_nodes(all);
}

void run_playback_idle_step() {
  PlaybackNode* top = stack_top();
  if (!top) return;
  if (!playback_step(top, false)) stop_playback(true);
}

bool play_session_now(int16_t id, int16_t kind) {
  PlaybackNode* saved = stack_top();
  stack_top() = nullptr;
  if (!start_playback(id, kind)) {
    stack_top() = saved;
    return false;
  }
  while (play_session(stack_top(), true)) {
  }
  bool clean = true;
  if (stack_top() && !stopping()) clean = pop_nodes(true);
  stack_top() = saved;
  script_playback_flag = saved ? 1 : 0;
  return clean;
}

bool play_session(ScriptSession* session, PlaybackNode* state) {
  if (!session || !state) return false;
  PlaybackNode* saved = stack_top();
  stack_top() = nullptr;
  // The caller's node is played on its own: it is not freed here.
  auto* node = new (std::nothrow) PlaybackNode(*state);
  if (!node) {
    stack_top() = saved;
    return false;
  }
  node->session = session;
  node->owns_session = false;
  node->document = current_canvas;
  push(node);
  const size_t end = session->bytes.size();
  bool ok = true;
  while (stack_top() == node && session->read_position < end) {
    if (!play_session(node, false)) {
      ok = false;
      break;
    }
  }
  // What a handler asked for stays visible to the caller after the pop clears it.
  const uint8_t stop_asked = stop_all_playback;
  if (stack_top() == node) {
    finish_open_stroke(node);
    *state = *node;
    state->next = nullptr;
    state->session = nullptr;
    pop_nodes(true);
  }
  stop_all_playback = stop_asked;
  stack_top() = saved;
  script_playback_flag = saved ? 1 : 0;
  return ok;
}

namespace {

// Calls the handler of each record in turn with the mode.
bool walk_records(ScriptSession* session, int16_t mode, const ScriptRecordProgress* progress = nullptr) {
  for (;;) {
    ScriptRecordHeader header;
    const int32_t start = session_tell(session);
    const int16_t read = session_get_bytes(session, &header, sizeof header, kScriptHeader);
    if (read == kSessionEnded) return true;
    if (read != kSessionDelivered) {
      set_script_error(kScriptErrorBadRecord, std::to_string(start));
      return false;
    }
    if (progress && *progress && (*progress)(session_tell(session))) return false;
    header = without_row_bits(header);
    ScriptCommandHandler handler = header.opcode == kOpcodeLongSetting || header.opcode == kOpcodeShortSetting
                                       ? script_setting_handler(header)
                                       : script_opcode_handler(header.opcode);
    if (!handler) {
      set_script_error(kScriptErrorUnknownOpcode, std::to_string(header.opcode));
      return false;
    }
    if (!handler(mode, session, &header, nullptr)) return false;
    if (session->storage_kind == kSessionInMemory) {
      const size_t end = static_cast<size_t>(start) + static_cast<size_t>(header.length);
      if (end > session->bytes.size()) {
        set_script_error(kScriptErrorBadRecord, std::to_string(start));
        return false;
      }
      session->read_position = end;
    }
  }
}

}  // namespace

bool print_session(ScriptSession* session, std::string* text, const ScriptRecordProgress& progress) {
  if (!session || !text) return false;
  set_script_print_target(text);
  const bool ok = walk_records(session, kScriptPrint, &progress);
  set_script_print_target(nullptr);
  return ok;
}

namespace {

constexpr int16_t kCompileErrorList = 10;
constexpr int16_t kCompileErrorAlert = 129;
constexpr int16_t kCompileProgressList = 1;
constexpr int16_t kCompileProgressTitle = 242;
constexpr int16_t kCompileBusyCursor = 4;

// Continuation lines come from the text for one compile, however it ends.
class CompileStreamScope {
 public:
  explicit CompileStreamScope(std::istream* stream) { set_script_text_stream(stream); }
  ~CompileStreamScope() { clear_script_text_stream(); }
  CompileStreamScope(const CompileStreamScope&) = delete;
  CompileStreamScope& operator=(const CompileStreamScope&) = delete;
};

// The read position as a share of the text's length, for the progress bar.
uint16_t compile_progress(std::istream& text, double scale) {
  const std::streamoff at = text.tellg();
  if (at < 0) return 65535;
  const double value = std::trunc(static_cast<double>(at) * scale);
  return value >= 65535.0 ? 65535 : static_cast<uint16_t>(value);
}

// A word that begins with a digit, taken only when it is a keyword; the cursor moves past it then.
bool scan_digit_keyword(ScriptTextCursor* cursor, char* word) {
  const char* p = cursor->position;
  int n = 0;
  const auto word_char = [](char c) {
    const uint8_t kind = script_char_class(static_cast<unsigned char>(c));
    return kind == kScriptClassLetter || kind == kScriptClassDigit;
  };
  while (p < cursor->end && word_char(*p)) {
    if (n < kScriptWordMax) word[n++] = *p;
    ++p;
  }
  word[n] = '\0';
  int32_t row = -1;
  if (n == 0 || script_char_class(static_cast<unsigned char>(word[0])) != kScriptClassDigit ||
      !lookup_script_keyword(word, &row))
    return false;
  cursor->position = p;
  return true;
}

}  // namespace

void report_script_compile_error(int16_t error) {
  end_progress();
  if (error > 0) {
    unsigned char message[256] = {}, line[256] = {};
    get_indexed_pstring(message, kCompileErrorList, error);
    tbx_number_to_pstr(script_parse_state.script_line_number, line);
    // The words the failing parser named: the expected one, then the one found instead. Each
    // brings its own space, so a word not named leaves no gap in the text.
    unsigned char expected[256] = {}, found[256] = {};
    const std::string& detail = script_error_detail;
    const size_t space = (error == kScriptErrorWrongKeyword || error == kScriptErrorWrongNextLine) ? detail.find(' ') : std::string::npos;
    const auto spaced = [](const std::string& word) { return word.empty() ? word : " " + word.substr(0, 254); };
    tbx_cstr_to_pstr(spaced(detail.substr(0, space)).c_str(), expected);
    if (space != std::string::npos) tbx_cstr_to_pstr(spaced(detail.substr(space + 1)).c_str(), found);
    tbx_set_alert_params(message, line, expected, found);
    show_alert(kCompileErrorAlert);
  }
  free_keyword_hash();
}

bool compile_script_stream(std::istream& text, ScriptSession* session, bool show_error) {
  if (!init_script_scanner() || !build_keyword_hash()) return false;
  CompileStreamScope stream(&text);
  text.seekg(0, std::ios::end);
  const std::streamoff length = text.tellg();
  text.seekg(0, std::ios::beg);
  const double scale = length > 0 ? 65535.0 / static_cast<double>(length) : 0.0;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kCompileProgressList, kCompileProgressTitle);
  begin_progress(title);
  set_cursor_by_id(kCompileBusyCursor, 0);
  script_parse_state.script_line_number = 0;
  set_script_error(0);
  // A quiet compile leaves its error in script_parse_state for the caller.
  const auto fail = [show_error](int16_t error) {
    report_script_compile_error(show_error ? error : 0);
    return false;
  };
  char* line = script_line_buffer();
  while (!script_parse_state.script_parse_failed) {
    ++script_parse_state.script_line_number;
    if (!read_script_line(text, line, kScriptLineLimit)) {
      free_keyword_hash();
      end_progress();
      return true;
    }
    if (set_progress(compile_progress(text, scale), true)) return fail(0);
    ScriptTextCursor cursor{line, line + std::strlen(line), session, line};
    if (script_at_end_of_line(&cursor)) continue;
    char word[kScriptWordMax + 1];
    // A registered keyword may begin with a digit ("4_pt_tiling"): its lines are printed that
    // way, so they must compile back. Any other line that does not start with a word fails.
    if (!script_scan_word(&cursor, word, false) && !scan_digit_keyword(&cursor, word)) {
      set_script_error(kScriptErrorNoWord, script_rest_of_line(&cursor));
      return fail(kScriptErrorNoWord);
    }
    int32_t row = -1;
    if (!lookup_script_keyword(word, &row)) {
      set_script_error(kScriptErrorNotAKeyword, word);
      return fail(kScriptErrorNotAKeyword);
    }
    bool extra = false;
    ScriptCommandHandler handler = nullptr;
    script_keyword_at(row, &handler, &extra);
    set_script_keyword_extra(extra);
    const bool parsed = handler && handler(kScriptParse, session, nullptr, &cursor);
    set_script_keyword_extra(false);
    if (!parsed) return fail(script_parse_state.script_parse_error);
  }
  return fail(script_parse_state.script_parse_error);
}

bool compile_script_text(ScriptSession* session, const std::string& path) {
  // Other programs may go on reading or writing the text meanwhile.
  std::ifstream text(path, std::ios::binary);
  if (!text) return false;
  return compile_script_stream(text, session, true);
}

bool compile_script_string(const std::string& text, ScriptSession* session) {
  std::istringstream in(text);
  return compile_script_stream(in, session, false);
}

void map_recorded_point(const PlaybackNode* node, ShortPoint* point) {
  point->h = mapped_coordinate(point->h, node->origin_h, node->scale_h, node->offset_h);
  point->v = mapped_coordinate(point->v, node->origin_v, node->scale_v, node->offset_v);
}

void map_played_words(const void* argument, int16_t hv[2]) {
  const auto* node = static_cast<const PlaybackNode*>(argument);
  if (!node || !node->mapping_active) return;
  ShortPoint at;
  at.h = hv[0];
  at.v = hv[1];
  map_recorded_point(node, &at);
  hv[0] = at.h;
  hv[1] = at.v;
}

void map_recorded_rect(const PlaybackNode* node, ShortRect* rect) {
  rect->left = mapped_coordinate(rect->left, node->origin_h, node->scale_h, node->offset_h);
  rect->right = mapped_coordinate(rect->right, node->origin_h, node->scale_h, node->offset_h);
  rect->top = mapped_coordinate(rect->top, node->origin_v, node->scale_v, node->offset_v);
  rect->bottom = mapped_coordinate(rect->bottom, node->origin_v, node->scale_v, node->offset_v);
}

void map_recorded_fixed_point(const PlaybackNode* node, const int32_t in[2], int32_t out[2]) {
  out[0] = tbx_fixed_mul(in[0] - node->origin_h, node->scale_h) + node->offset_h;
  out[1] = tbx_fixed_mul(in[1] - node->origin_v, node->scale_v) + node->offset_v;
}

void map_recorded_double_point(const PlaybackNode* node, double point[2]) {
  const int32_t in[2] = {static_cast<int32_t>(std::trunc(point[0] * 65536.0 + 0.5)),
                         static_cast<int32_t>(std::trunc(point[1] * 65536.0 + 0.5))};
  int32_t out[2];
  map_recorded_fixed_point(node, in, out);
  point[0] = out[0] * (1.0 / 65536.0);
  point[1] = out[1] * (1.0 / 65536.0);
}

int16_t scale_recorded_width(const PlaybackNode* node, int16_t value) {
  return static_cast<int16_t>((tbx_fixed_mul(value * 65536, node->scale_h) + 0x8000) >> 16);
}

int16_t scale_recorded_height(const PlaybackNode* node, int16_t value) {
  return static_cast<int16_t>((tbx_fixed_mul(value * 65536, node->scale_v) + 0x8000) >> 16);
}
