/*
 * Carries frisket selections through scripts: a whole selection in one record, or one frisket with
 * the operation that combines it. Script text is parsed into a binary image, which goes through
 * sessions in pieces and is printed as text again or played into the current canvas; live
 * selections are recorded in the same form. The image holds a magic word, a count and a table of
 * block offsets, all measured from its start, and each block can point to hole blocks of the same
 * shape. The parser, the printer and the recorders have to agree on that layout and on the order
 * of the fields before it.
 */
#include "selection/friskets/frisket_selection_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/marquee.h"
#include "selection/selection_clearing.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/shape_selections.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// A multiple of 4, so that no 4-byte word of an image is split between two pieces.
constexpr int32_t kPiece = 32000;
// Room added beyond what a block needs when the image grows, so that small blocks after it often
// fit without growing it again.
constexpr int32_t kGrowBy = 8192;
constexpr int32_t kMostPoints = 10000000;
constexpr int16_t kFeatherLabel = 120;
// The opacity of a frisket whose text names none. The printer leaves this value out, and the
// parser cuts a given 65536 down to it.
constexpr int32_t kFullOpacity = 65535;
constexpr int16_t kScriptErrorNoImageBuffer = 21;
constexpr int16_t kScriptErrorBadNumber = 22;
// A selection record's rectangle, feather and the incremental op and antialias.
constexpr int32_t kSelectionHead = 20;
// Record lengths count the 8-byte header as well: 8 + 2 + 2 here, and 8 + 8 for the rectangle + 4
// for the feather in the 20 above. Readers subtract these to get the size of the image.
constexpr int32_t kIncrementalHead = 12;

// Pairs a keyword of the text form with its bit in a block's flag word.
struct FlagWord {
  const char* word;
  uint32_t bit;
};
// The flags the text form carries, in the order they are printed and parsed.
constexpr FlagWord kTextFlags[] = {
    {"inverted", kImageInverted},      {"open", kImageOpen},
    {"group", kImageGroup},            {"bezier_closed", kImageBezierClosed},
    {"control_points", kImageCurved},  {"winding", kImageWinding},
};

// Copies bytes, so the offset needs no alignment. The range is not tested here: the caller must
// have made the image large enough.
void put_word(std::vector<uint8_t>& image, int32_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }

// As with put_word there is no range test; readers of session data call inside first.
uint32_t get_word(const std::vector<uint8_t>& image, int64_t at) {
  uint32_t v;
  std::memcpy(&v, image.data() + at, 4);
  return v;
}

// Works in 64 bits so that a large offset plus a large length cannot wrap round and pass. A length
// of 0 at the very end of the image counts as inside.
bool inside(const std::vector<uint8_t>& image, int64_t at, int64_t bytes) {
  return at >= 0 && bytes >= 0 && at + bytes <= static_cast<int64_t>(image.size());
}

// The word after the cursor, without taking it.
std::string peek_word(const ScriptTextCursor* cursor) {
  ScriptTextCursor copy = *cursor;
  script_skip_blanks(&copy);
  return script_next_word(&copy);
}

// The keyword must stand alone on the next line; further words on it make the parse fail.
bool take_line(ScriptTextCursor* cursor, const char* keyword) {
  return script_read_continuation_line(cursor, keyword) && script_expect_end_of_line(cursor);
}

// The number has to equal the index the parser has reached, so the second hole must open with
// "frisket_hole 1" and close with "frisket_end_hole 1". A skipped or repeated number is reported
// as a script error under the keyword.
bool numbered_line(ScriptTextCursor* cursor, const char* keyword, int16_t expected) {
  int16_t n = 0;
  if (!script_read_continuation_line(cursor, keyword) || !script_parse_short_arg(cursor, nullptr, &n, 1, 0)) return false;
  if (n != expected) {
    set_script_error(kScriptErrorBadNumber, keyword);
    return false;
  }
  return script_expect_end_of_line(cursor);
}

// Hole offsets come from the image and could lead back to a block already being printed. This
// limit ends such a recursion; the outermost block is at depth 0.
constexpr int kDeepestHole = 64;

// Prints one block and, by calling itself, its holes. Each range is tested before it is read, and
// a bad one gives false, but lines printed up to then stay printed.
bool print_frisket_block(const std::vector<uint8_t>& image, int32_t offset, int depth) {
  if (depth > kDeepestHole || !inside(image, offset, 12)) return false;
  const uint32_t points = get_word(image, offset);
  // Read as signed, so that an offset with the top bit set turns negative and is refused by
  // inside.
  const int64_t point_at = static_cast<int32_t>(get_word(image, offset + 4));
  const uint32_t flags = get_word(image, offset + 8);
  // The low 16 bits of the flag word hold the number of holes; the flag bits share the word with
  // it.
  const int32_t holes = static_cast<int32_t>(flags & 0xFFFF);
  if (!inside(image, offset + 12, 4 * int64_t{holes})) return false;
  const int64_t tail = offset + 12 + 4 * int64_t{holes};
  // Two block forms exist, told apart by how far the point data lies from the block's start. With
  // 2 holes, data at least kFrisketRecordFixedBytes + 8 bytes away means that level, opacity,
  // feather and control count follow the hole table. In a shorter block they are absent and the
  // defaults below stand.
  const bool longer = point_at - offset >= kFrisketRecordFixedBytes + 4 * int64_t{holes};
  int32_t level = 0, opacity = kFullOpacity, feather = 0, controls = 0;
  int64_t at = tail;
  std::string name;
  bool named = false;
  if (longer) {
    if (!inside(image, tail, 16)) return false;
    level = static_cast<int16_t>(get_word(image, tail));
    opacity = static_cast<uint16_t>(get_word(image, tail + 4));
    feather = static_cast<int32_t>(get_word(image, tail + 8));
    controls = static_cast<int32_t>(get_word(image, tail + 12));
    at = tail + 16;
    if (flags & kImageNamed) {
      if (!inside(image, at, 4)) return false;
      unsigned char text[260] = {};
      // The first word is unpacked alone because its first byte is the name's length, which tells
      // how many more words to read.
      frisket_name_bytes(get_word(image, at), text);
      // Length byte and text, rounded up to whole words: a name of 5 characters takes 6 bytes and
      // is stored in 8. The longest, 255, takes 256, which fits the buffer.
      const int32_t stored = (text[0] + 4) & ~3;
      if (!inside(image, at, stored)) return false;
      for (int32_t k = 4; k < stored; k += 4) frisket_name_bytes(get_word(image, at + k), text + k);
      name.assign(reinterpret_cast<const char*>(text + 1), text[0]);
      named = true;
      at += stored;
    }
  }
  // A point count of 0 means that the outline is given as control points, which follow the name
  // directly; plain points lie where the block's data offset says.
  const bool use_points = points != 0;
  const int64_t count = use_points ? int64_t{points} : controls;
  if (count < 0 || count > kMostPoints) return false;
  const int64_t data = use_points ? point_at : at;
  // The whole array is tested once here, so the loop below reads its words without further tests.
  if (!inside(image, data, count * (use_points ? kFrisketPointBytes : kFrisketControlRecordBytes))) return false;
  std::string line = "frisket " + std::string(use_points ? "points" : "cpoints") + " " + std::to_string(count) +
                     " holes " + std::to_string(holes);
  // Values equal to the parser's defaults are left out, and the rest appear in the order in which
  // parse_frisket_text looks for them.
  if (level != 0) line += " grouplevel " + std::to_string(level);
  if (opacity != kFullOpacity) line += " opacity " + std::to_string(opacity);
  if (feather != 0) line += " feather_radius " + std::to_string(feather);
  if (named) line += " name \"" + name + "\"";
  for (const FlagWord& w : kTextFlags)
    if (flags & w.bit) line += std::string(" ") + w.word;
  script_print_line(line + "\n");
  script_print_line("frisket_start_points\n");
  for (int64_t i = 0; i < count; ++i) {
    char text[200];
    if (use_points) {
      const int64_t p = data + i * kFrisketPointBytes;
      // Coordinates are 16.16 fixed point: 98304 / 65536 prints as 1.50. Two decimals are kept, so
      // a finer fraction is rounded in the text.
      std::snprintf(text, sizeof text, "  fpnt x %7.2f y %7.2f\n", static_cast<int32_t>(get_word(image, p)) / 65536.0,
                    static_cast<int32_t>(get_word(image, p + 4)) / 65536.0);
    } else {
      const int64_t p = data + i * kFrisketControlRecordBytes;
      double v[6];
      // The first word of a control record is its flag value, hence the extra 4; the six
      // coordinates follow in the order of the labels printed.
      for (int j = 0; j < 6; ++j) v[j] = static_cast<int32_t>(get_word(image, p + 4 + 4 * j)) / 65536.0;
      std::snprintf(text, sizeof text, "cpt fl %ld x %8.3f y %8.3f c1x %8.3f c1y %8.3f c2x %8.3f c2y %8.3f\n",
                    static_cast<long>(static_cast<int32_t>(get_word(image, p))), v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    script_print_line(text);
  }
  script_print_line("frisket_end_points\n");
  for (int32_t i = 0; i < holes; ++i) {
    script_print_line("frisket_hole " + std::to_string(i) + "\n");
    // Hole offsets count from the start of the image and not from this block, so the stored word
    // is passed on as it is.
    if (!print_frisket_block(image, static_cast<int32_t>(get_word(image, offset + 12 + 4 * i)), depth + 1)) return false;
    script_print_line("frisket_end_hole " + std::to_string(i) + "\n");
  }
  script_print_line("end_frisket\n");
  return true;
}

// Writes the bytes to the session being compiled, or to every recording session.

void put_image(ScriptSession* session, const uint8_t* image, int32_t size) {
  // An image of 70000 bytes goes out as 32000, 32000 and 6000. Callers that are recording and not
  // compiling pass a null session.
  for (int32_t at = 0; at < size; at += kPiece) put_or_record(session, image + at, std::min(kPiece, size - at), kScriptLongs);
}

// Reads the pieces as put_image wrote them. A read that fails leaves the image at its full size,
// while a failed allocation leaves a fresh one empty; the players use that difference to choose
// between a plain failure and the out-of-memory alert.
bool get_image(ScriptSession* session, std::vector<uint8_t>& image, int32_t size) {
  if (size < 0) return false;
  try {
    image.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t at = 0; at < size; at += kPiece)
    if (session_get_bytes(session, image.data() + at, std::min(kPiece, size - at), kScriptLongs) != kSessionDelivered)
      return false;
  return true;
}

// The list and frisket readers take a handle, so the bytes are copied into one. The caller frees
// it; null means that it could not be allocated.
TbxHandle handle_of(const std::vector<uint8_t>& image) {
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(image.size()));
  if (h) std::memcpy(*h, image.data(), image.size());
  return h;
}

// The order of header, rectangle, feather and image is the one print_selection and play_selection
// read back, and the length must cover all four.
void record_selection(int16_t sub_code, const ShortRect& rect, int32_t feather, const uint8_t* image, int32_t size) {
  const ScriptRecordHeader header{kFrisketSelectionOpcode, sub_code, size + kSelectionHead};
  const int16_t r[4] = {rect.top, rect.left, rect.bottom, rect.right};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(r, 8, kScriptWords);
  record_to_all_sessions(&feather, 4, kScriptLongs);
  put_image(nullptr, image, size);
}

// recorded_point_map has no parameter for the playback node, so the node reaches it through this
// pointer. It is set just for the length of the walk in map_frisket_members.
const PlaybackNode* mapping_node = nullptr;
void recorded_point_map(int32_t& x, int32_t& y) {
  const int32_t in[2] = {x, y};
  int32_t out[2] = {x, y};
  map_recorded_fixed_point(mapping_node, in, out);
  x = out[0];
  y = out[1];
}

// The playback's mapping applied to the frisket's points, holes and members.
void map_frisket_members(const PlaybackNode* node, Frisket* f) {
  mapping_node = node;
  for_each_frisket_point(f, recorded_point_map);
  mapping_node = nullptr;
  // The points have moved, so the bounds computed from the old ones no longer hold.
  compute_frisket_bounds(f);
}

void map_active_friskets(const PlaybackNode* node, ListHead& list) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    // A group is entered whatever its own bits say, since active friskets may lie inside it; the
    // active bit is tested on the friskets that are not groups.
    if (f->is_group)
      map_active_friskets(node, f->children);
    else if (f->flags & kFrisketActive)
      map_frisket_members(node, f);
  }
}

// An older script listed its inverted friskets after the others.
void move_inverted_to_end(ListHead& list) {
  // The nodes are collected first and moved afterwards, because relinking during the walk would
  // change the path it follows. From A, i, B, j, with i and j inverted, the walk collects j, i and
  // the list ends as A, B, j, i. Members of groups are not looked at.
  ListNode* n = list.prev;
  std::vector<ListNode*> inverted;
  for (; n != &list; n = n->prev)
    if (Frisket::from_link(n)->flags & kFrisketInverted) inverted.push_back(n);
  for (ListNode* node : inverted) {
    list_unlink(*node);
    list_append(list, *node);
  }
}

// Records that the mask now comes from friskets and is not a pixel selection of its own. The mask
// bounds must be up to date before this call, because the marquee, its window rectangle and the
// repainted area are all taken from them. Without an edit area the window rectangle is left alone.
void show_rasterised(canvas* c) {
  c->selection_state.mask_selection = 0;
  c->selection_state.friskets_rasterised = 1;
  c->selection_state.marquee = c->mask_bounds;
  if (BrslEditArea* area = edit_area_of(c))
    area->DocRectToVisibleWindowRect(&c->mask_bounds, c->selection_state.window_marquee);
  update_canvas_area(c, c->mask_bounds);
}

// Compiles the text of a whole selection. Nothing is written to the session until the last line
// has been accepted, so a syntax error leaves no partial record behind.
bool parse_selection(ScriptSession* session, ScriptTextCursor* cursor) {
  const bool undo = script_match_keyword(cursor, "create_undo");
  int16_t r[4] = {};
  int16_t count = 0;
  int32_t feather = 0;
  static const char* const kSides[4] = {"top", "left", "bottom", "right"};
  for (int i = 0; i < 4; ++i)
    if (!script_parse_short_arg(cursor, kSides[i], &r[i], -32767, 32767)) return false;
  if (!script_parse_short_arg(cursor, "count", &count, 0, 32767) ||
      !script_parse_fixed_arg(cursor, "feather", &feather, 0, 50) || !script_expect_end_of_line(cursor))
    return false;
  std::vector<uint8_t> image;
  try {
    // Large enough for the offset table even at the highest count: 32767 friskets need 8 + 131068
    // bytes before the first block. The blocks themselves make the image grow if they must.
    image.assign(static_cast<size_t>(std::max<int32_t>(kFrisketParseBuffer, 8 + 4 * count)), 0);
  } catch (const std::bad_alloc&) {
    set_script_error(kScriptErrorNoImageBuffer);
    return false;
  }
  put_word(image, 0, kFrisketImageMagic);
  put_word(image, 4, static_cast<uint32_t>(count));
  // The first block starts right after the table, at byte 20 for a count of 3.
  int32_t offset = 8 + 4 * count;
  for (int16_t i = 0; i < count; ++i) {
    if (!script_read_continuation_line(cursor, "frisket")) return false;
    put_word(image, 8 + 4 * i, static_cast<uint32_t>(offset));
    // This call may enlarge the image and so move its storage, which is why positions are kept as
    // offsets and not as pointers. The size returned includes the block's holes.
    const int32_t size = parse_frisket_text(cursor, image, offset);
    if (size < 0) return false;
    offset += size;
  }
  if (!take_line(cursor, "frisket_selection_end")) return false;
  // The whole buffer is written, with the zeros behind the last block, and the record length
  // counts them.
  const int32_t size = static_cast<int32_t>(image.size());
  const ScriptRecordHeader header{kFrisketSelectionOpcode, undo ? kFrisketRecordUndo : int16_t{0}, size + kSelectionHead};
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, r, 8, kScriptWords);
  put_or_record(session, &feather, 4, kScriptLongs);
  put_image(session, image.data(), size);
  return true;
}

// Checks the image's size, magic word and table before printing the first line, then prints the
// blocks in table order.
bool print_selection(ScriptSession* session, const ScriptRecordHeader& header) {
  int16_t r[4] = {};
  int32_t feather = 0;
  std::vector<uint8_t> image;
  if (session_get_bytes(session, r, 8, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, &feather, 4, kScriptLongs) != kSessionDelivered ||
      !get_image(session, image, header.length - kSelectionHead) || image.size() < 8 ||
      get_word(image, 0) != kFrisketImageMagic)
    return false;
  // The count is taken from the low 16 bits as a signed number, so a negative one can turn up and
  // is refused.
  const int32_t count = static_cast<int16_t>(get_word(image, 4));
  if (count < 0 || !inside(image, 8, 4 * int64_t{count})) return false;
  char line[160];
  std::snprintf(line, sizeof line, "%s top %d left %d bottom %d right %d count %d feather %7.2f\n",
                header.sub_code == kFrisketRecordUndo ? "frisket_selection create_undo" : "frisket_selection", r[0], r[1],
                r[2], r[3], count, feather / 65536.0);
  script_print_line(line);
  for (int32_t i = 0; i < count; ++i)
    if (!print_frisket_text(image, static_cast<int32_t>(get_word(image, 8 + 4 * i)))) return false;
  script_print_line("frisket_selection_end\n");
  return true;
}

// Replaces the current canvas's selection by the recorded one. The header is taken by value
// because the loop puts the header of a later record in its place.
bool play_selection(ScriptSession* session, ScriptRecordHeader header, PlaybackNode* node) {
  canvas* c = current_canvas;
  std::vector<uint8_t> image;
  int16_t r[4] = {};
  int32_t feather = 0;
  // Of a run of frisket_selection records only the last takes effect.
  for (;;) {
    if (session_get_bytes(session, r, 8, kScriptWords) != kSessionDelivered ||
        session_get_bytes(session, &feather, 4, kScriptLongs) != kSessionDelivered)
      return false;
    if (!c) return false;
    if (!get_image(session, image, header.length - kSelectionHead)) {
      if (image.empty()) {
        error_alert(kOutOfMemoryAlert);
        stop_all_playback = 1;
      }
      return false;
    }
    // The next header is read to see whether another selection follows; the position is kept so
    // that a record of another kind can be given back to the session.
    const int32_t position = session_tell(session);
    ScriptRecordHeader next{};
    const int16_t read = session_get_bytes(session, &next, kRecordHeaderBytes, kScriptHeader);
    if (read == kSessionDelivered && next.opcode == kFrisketSelectionOpcode) {
      // The user may stop here, between records, while the canvas is still unchanged.
      if (check_user_abort()) return false;
      header = next;
      // The next record's header has been read already, so the loop resumes at its rectangle.
      continue;
    }
    // The end of the session only means no record follows.
    if (!session_seek(session, position)) return false;
    break;
  }
  // Compared before the new value is stored, so that the controls are refreshed just when the
  // feather differs.
  const bool feather_changed = c->selection_feather != feather;
  c->selection_feather = feather;
  c->selection_feathered = feather > 0;
  if (feather_changed) refresh_selection_controls();
  // A node with a script version has its record passed on as read. Otherwise the friskets are
  // reordered first and a new record is made from the resulting list at the end.
  const bool newer = node && node->has_script_version;
  // The undo step is opened before the selection is cleared, while the old one is still there to
  // be kept.
  if (header.sub_code == kFrisketRecordUndo) begin_selection_undo(c, kFrisketSelectionUndoKind);
  if (newer) {
    const ShortRect rect{r[0], r[1], r[2], r[3]};
    record_selection(header.sub_code, rect, c->selection_feathered ? feather : 0, image.data(),
                     static_cast<int32_t>(image.size()));
  }
  clear_canvas_selection(c);
  TbxHandle h = handle_of(image);
  // By now the old selection is gone, so an image that cannot be read ends the playback of this
  // record with the canvas's selection cleared.
  if (!h || !read_frisket_list_image(c->frisket_list, h, true, nullptr)) {
    if (h) tbx_free_handle(h);
    return false;
  }
  tbx_free_handle(h);
  if (node && node->mapping_active) {
    map_active_friskets(node, c->frisket_list);
    compute_frisket_list_bounds(c->frisket_list, false);
    // The scale is 16.16 as well, and the product needs 64 bits: a feather of 4.0 (262144) at
    // scale 2.0 (131072) gives 2^35, and divided by 65536 that is 524288, or 8.0.
    c->selection_feather = static_cast<int32_t>(int64_t{c->selection_feather} * node->scale_h / 65536);
  }
  // Done before the friskets are rasterised, so that the mask and the record made below follow the
  // same order.
  if (!newer) move_inverted_to_end(c->frisket_list);
  // Writes the mask bounds that show_rasterised reads two steps later.
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  set_document_changed(c->document_changed, true);
  show_rasterised(c);
  if (!newer) {
    TbxHandle result = make_frisket_list_image(c->frisket_list, kFrisketActive | kFrisketMarked, true);
    if (result) {
      record_selection(0, c->mask_bounds, c->selection_feathered ? c->selection_feather : 0,
                       reinterpret_cast<const uint8_t*>(*result), tbx_get_handle_size(result));
      tbx_free_handle(result);
    }
  }
  sync_draw_mode_with_selection(1);
  return true;
}

// Compiles one frisket with its operation. As in parse_selection, the record is written after the
// closing line has been accepted.
bool parse_incremental(ScriptSession* session, ScriptTextCursor* cursor) {
  int16_t op = 0, antialias = 1;
  if (!script_parse_short_arg(cursor, "op", &op, 0, 7)) return false;
  const bool undo = script_match_keyword(cursor, "create_undo");
  // The word is optional and looked at first; without it the value stays 1.
  if (peek_word(cursor) == "antialias" && !script_parse_short_arg(cursor, "antialias", &antialias, 0, 1)) return false;
  if (!script_expect_end_of_line(cursor)) return false;
  std::vector<uint8_t> image;
  try {
    image.assign(kFrisketParseBuffer, 0);
  } catch (const std::bad_alloc&) {
    set_script_error(kScriptErrorNoImageBuffer);
    return false;
  }
  put_word(image, 0, kFrisketImageMagic);
  put_word(image, 4, 1);
  // With a single entry in the table, the block begins at 8 + 4 = 12, the offset that is also
  // handed to the parser.
  put_word(image, 8, 12);
  if (!script_read_continuation_line(cursor, "frisket") || parse_frisket_text(cursor, image, 12) < 0 ||
      !take_line(cursor, "frisket_selection_end"))
    return false;
  const int32_t size = static_cast<int32_t>(image.size());
  const ScriptRecordHeader header{kIncrementalFrisketSelectionOpcode, undo ? kFrisketRecordUndo : int16_t{0},
                                  size + kIncrementalHead};
  const int16_t words[2] = {op, antialias};
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, words, 4, kScriptWords);
  put_image(session, image.data(), size);
  return true;
}

// op and antialias; an antialias that cannot be read counts as 1.
bool read_incremental_head(ScriptSession* session, int16_t* op, int16_t* antialias) {
  if (session_get_bytes(session, op, 2, kScriptWords) != kSessionDelivered) return false;
  if (session_get_bytes(session, antialias, 2, kScriptWords) != kSessionDelivered) *antialias = 1;
  return true;
}

// Combines the recorded frisket with the current selection. It records the operation actually used
// and the image as it was read, before the points are mapped to this canvas.
bool play_incremental(ScriptSession* session, const ScriptRecordHeader& header) {
  int16_t op = 0, antialias = 1;
  if (!read_incremental_head(session, &op, &antialias)) return false;
  canvas* c = current_canvas;
  if (!c) return false;
  std::vector<uint8_t> image;
  if (!get_image(session, image, header.length - kIncrementalHead)) {
    if (image.empty()) {
      error_alert(kOutOfMemoryAlert);
      stop_all_playback = 1;
    }
    return false;
  }
  // Played back, the record takes on the selection as it stands here, as the tool did live.
  op = combine_in_force(c, op);
  // Nothing to combine counts as success: no undo step is opened and nothing is recorded.
  if (op == kCombineNothing) return true;
  if (header.sub_code == kFrisketRecordUndo) begin_selection_undo(c, kIncrementalSelectionUndoKind);
  const ScriptRecordHeader copy = header;
  const int16_t words[2] = {op, antialias};
  record_to_all_sessions(&copy, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(words, 4, kScriptWords);
  put_image(nullptr, image.data(), static_cast<int32_t>(image.size()));
  TbxHandle h = handle_of(image);
  Frisket* f = h ? read_single_frisket_image(h) : nullptr;
  // The frisket has been built from the image by now, so the handle is released whether or not the
  // reading succeeded.
  if (h) tbx_free_handle(h);
  if (!f) return false;
  // The handler passes no node to this function, so the mapping comes from the playback stack; the
  // stack may be empty.
  const PlaybackNode* node = playback_stack();
  if (node && node->mapping_active) map_frisket_members(node, f);
  // Hands the frisket over: it goes into the canvas's list or is freed, so it must not be used
  // after this call.
  combine_frisket_with_selection(c, f, op);
  return true;
}

// The image has to hold exactly one frisket, and 12 bytes are the least that can carry the magic
// word, the count and its offset.
bool print_incremental(ScriptSession* session, const ScriptRecordHeader& header) {
  int16_t op = 0, antialias = 1;
  std::vector<uint8_t> image;
  if (!read_incremental_head(session, &op, &antialias) ||
      !get_image(session, image, header.length - kIncrementalHead) || image.size() < 12 ||
      get_word(image, 0) != kFrisketImageMagic || get_word(image, 4) != 1)
    return false;
  char line[120];
  std::snprintf(line, sizeof line, "incremental_frisket_selection op %d%s antialias %d\n", op,
                header.sub_code == kFrisketRecordUndo ? " create_undo" : "", antialias);
  script_print_line(line);
  if (!print_frisket_text(image, static_cast<int32_t>(get_word(image, 8)))) return false;
  script_print_line("frisket_selection_end\n");
  return true;
}

// Reading the image is what moves the session past it. The magic word is tested as well, so a
// description fails on data that is no frisket image.
bool step_over_image(ScriptSession* session, int32_t size) {
  std::vector<uint8_t> image;
  return get_image(session, image, size) && image.size() >= 8 && get_word(image, 0) == kFrisketImageMagic;
}

}  // namespace

// Parses one block, whose word "frisket" the caller has already taken, and writes it at the
// offset. The answer is the number of bytes used, holes included, or -1. On failure the image may
// be partly filled, and the callers drop it.
int32_t parse_frisket_text(ScriptTextCursor* cursor, std::vector<uint8_t>& image, int32_t offset) {
  const std::string kind = peek_word(cursor);
  const bool controls = kind == "cpoints";
  int32_t n = 0;
  int16_t holes = 0, level = 0;
  int32_t opacity = kFullOpacity, feather = 0;
  unsigned char name[256] = {};
  if ((kind != "points" && !controls) || !script_parse_long_arg(cursor, kind.c_str(), &n, 0, kMostPoints) ||
      !script_parse_short_arg(cursor, "holes", &holes, 0, 32767))
    return -1;
  // The optional words are tried once each in this order, and one that is absent keeps its
  // default.
  if (peek_word(cursor) == "grouplevel" && !script_parse_short_arg(cursor, "grouplevel", &level, 0, 100)) return -1;
  if (peek_word(cursor) == "opacity") {
    if (!script_parse_long_arg(cursor, "opacity", &opacity, 0, 65536)) return -1;
    opacity = std::min(opacity, kFullOpacity);
  }
  if (peek_word(cursor) == "feather_radius" &&
      !script_parse_long_arg(cursor, "feather_radius", &feather, 0, 2147483647))
    return -1;
  if (script_match_keyword(cursor, "name")) {
    if (!script_parse_quoted_pstring(cursor, name)) return -1;
    name[0] = static_cast<unsigned char>(std::min<int>(name[0], kFrisketNameLimit));
  }
  // The hole count fills the low bits of the flag word; its limit of 32767 keeps it within the 16
  // bits that the printer masks out.
  uint32_t flags = static_cast<uint32_t>(holes);
  // A flag word that comes out of the table's order is still on the line when the loop ends, and
  // the end-of-line test then fails.
  for (const FlagWord& w : kTextFlags)
    if (script_match_keyword(cursor, w.word)) flags |= w.bit;
  // An empty name is treated as none: no flag, and no bytes stored for it.
  if (name[0]) flags |= kImageNamed;
  if (!script_expect_end_of_line(cursor) || !take_line(cursor, "frisket_start_points")) return -1;
  // The same rounding as in the printer: 3 characters and the length byte fill one word, 4
  // characters need two.
  const int32_t text_bytes = name[0] ? (name[0] + 4) & ~3 : 0;
  // What this block needs without its holes, which make the same test for themselves. The sum is
  // 64-bit because the point count can reach ten million.
  const int64_t own = kFrisketRecordFixedBytes + 4 * int64_t{holes} + text_bytes +
                      int64_t{n} * (controls ? kFrisketControlRecordBytes : kFrisketPointBytes);
  if (offset + own > static_cast<int64_t>(image.size())) {
    try {
      // The offset lies within the present image, so adding the block's full size to the old size
      // is enough wherever the block starts.
      image.resize(static_cast<size_t>(static_cast<int64_t>(image.size()) + own + kGrowBy), 0);
    } catch (const std::bad_alloc&) {
      set_script_error(kScriptErrorNoImageBuffer);
      return -1;
    }
  }
  // The distance from the block's start to its data. With control points it also spans their
  // records, so the data offset then points just past them.
  const int32_t head = kFrisketRecordFixedBytes + 4 * holes + text_bytes + (controls ? kFrisketControlRecordBytes * n : 0);
  // A 0 here sends readers to the control count, which is stored four words into the second part
  // of the head.
  put_word(image, offset, controls ? 0 : static_cast<uint32_t>(n));
  put_word(image, offset + 4, static_cast<uint32_t>(offset + head));
  put_word(image, offset + 8, flags);
  // The hole table is skipped for now; its entries are filled in below, once the position of each
  // hole is known.
  int32_t at = offset + 12 + 4 * holes;
  put_word(image, at, static_cast<uint32_t>(level));
  put_word(image, at + 4, static_cast<uint32_t>(opacity));
  put_word(image, at + 8, static_cast<uint32_t>(feather));
  put_word(image, at + 12, controls ? static_cast<uint32_t>(n) : 0);
  at += 16;
  // The bytes of the name buffer past the text are zero, so the last word is padded with zeros.
  for (int32_t k = 0; k < text_bytes; k += 4, at += 4) put_word(image, at, frisket_name_word(name + k));
  for (int32_t i = 0; i < n; ++i) {
    if (controls) {
      int32_t fl = 0;
      int32_t w[6] = {};
      static const char* const kWords[6] = {"x", "y", "c1x", "c1y", "c2x", "c2y"};
      if (!script_read_continuation_line(cursor, "cpt") || !script_parse_long_arg(cursor, "fl", &fl, 1, 0)) return -1;
      for (int j = 0; j < 6; ++j)
        if (!script_parse_fixed_arg(cursor, kWords[j], &w[j], 1, 0)) return -1;
      if (!script_expect_end_of_line(cursor)) return -1;
      put_word(image, at, static_cast<uint32_t>(fl));
      for (int j = 0; j < 6; ++j) put_word(image, at + 4 + 4 * j, static_cast<uint32_t>(w[j]));
      at += kFrisketControlRecordBytes;
    } else {
      int32_t x = 0, y = 0;
      if (!script_read_continuation_line(cursor, "fpnt") || !script_parse_fixed_arg(cursor, "x", &x, 1, 0) ||
          !script_parse_fixed_arg(cursor, "y", &y, 1, 0) || !script_expect_end_of_line(cursor))
        return -1;
      put_word(image, at, static_cast<uint32_t>(x));
      put_word(image, at + 4, static_cast<uint32_t>(y));
      at += kFrisketPointBytes;
    }
  }
  if (!take_line(cursor, "frisket_end_points")) return -1;
  // Holes are placed directly behind the block's own data, and this is where the first one goes.
  int32_t size = at - offset;
  for (int16_t i = 0; i < holes; ++i) {
    if (!numbered_line(cursor, "frisket_hole", i) || !script_read_continuation_line(cursor, "frisket")) return -1;
    // If the block starts at 12 and has used 60 bytes, the first hole is entered at 72; if that
    // hole takes 44, the next is entered at 116.
    put_word(image, offset + 12 + 4 * i, static_cast<uint32_t>(offset + size));
    const int32_t hole = parse_frisket_text(cursor, image, offset + size);
    if (hole < 0 || !numbered_line(cursor, "frisket_end_hole", i)) return -1;
    size += hole;
  }
  if (!take_line(cursor, "end_frisket")) return -1;
  return size;
}

bool print_frisket_text(const std::vector<uint8_t>& image, int32_t offset) {
  return print_frisket_block(image, offset, 0);
}

// Does nothing unless a session is recording, so the image is not built for nothing.
void record_frisket_selection(bool create_undo) {
  canvas* c = current_canvas;
  if (!c || !any_session_recording()) return;
  // An empty list has its head set up before the image maker is given it.
  if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
  TbxHandle image = make_frisket_list_image(c->frisket_list, kFrisketActive | kFrisketMarked, true);
  if (!image) return;
  record_selection(create_undo ? kFrisketRecordUndo : int16_t{0}, c->mask_bounds,
                   c->selection_feathered ? c->selection_feather : 0, reinterpret_cast<const uint8_t*>(*image),
                   tbx_get_handle_size(image));
  tbx_free_handle(image);
}

// Takes ownership of the frisket. A replacement clears the old selection and rasterises the new
// list; with a pixel selection in force the frisket is worked into the mask; otherwise it joins
// the canvas's friskets.
void combine_frisket_with_selection(canvas* c, Frisket* f, int16_t op) {
  if (!c || !f) return;
  f->flags |= kFrisketActive | kFrisketMarked;
  // Subtraction is expressed by the inverted flag, which must be set before the frisket is
  // rasterised.
  if (op == kIncrementalSubtract) f->flags |= kFrisketInverted;
  if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
  if (op == kIncrementalReplace) {
    clear_canvas_selection(c);
    list_append(c->frisket_list, f->link);
    rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
    show_rasterised(c);
  } else if (c->selection_state.mask_selection) {
    // A pixel selection takes the frisket into its mask; the frisket itself is not kept.
    ListHead alone;
    // A list of its own lets the rasteriser work this one frisket into the existing mask without
    // the canvas's other friskets.
    list_head_init(alone);
    list_append(alone, f->link);
    ShortRect covered{};
    // The area the frisket touches is kept apart from the earlier bounds, because both are needed
    // for the union: top, left, bottom, right of 10, 10, 50, 50 and 40, 40, 80, 90 give 10, 10,
    // 80, 90.
    const ShortRect before = c->mask_bounds;
    rasterize_friskets_into_mask(c, alone, &covered);
    // The mask stays the selection, over what it covered and what the frisket added.
    tbx_union_rect(&before, &covered, &c->mask_bounds);
    c->selection_state.mask_selection = 1;
    // A rectangle selection is a rectangle no longer.
    c->has_sel_rect = 0;
    rebuild_marquee_outline(&covered);
    c->selection_state.friskets_rasterised = 1;
    // This frees the frisket too, so the caller's pointer is no longer valid.
    free_frisket_list(alone);
    update_canvas_area(c, covered);
  } else {
    c->selection_state.friskets_rasterised = 1;
    list_append(c->frisket_list, f->link);
    erase_selection_mask(c);
  }
  // What the friskets left selected is the canvas's selection from now on, and its ants show
  // it, whether a tool made it or a session plays it back.
  c->selection_active = tbx_rect_is_empty(&c->mask_bounds) ? 0 : 1;
  // Empty mask bounds leave the selection inactive, and then no marquee is asked for.
  if (c->selection_active) show_marquee(c, true);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// Has to run before combine_frisket_with_selection, which changes the frisket's flags and may free
// it. Without a recording session it does nothing.
void record_incremental_frisket_selection(Frisket* f, int16_t op, int16_t antialias, bool create_undo) {
  if (!f || !any_session_recording()) return;
  TbxHandle image = make_single_frisket_image(f, true);
  if (!image) return;
  const int32_t size = tbx_get_handle_size(image);
  const ScriptRecordHeader header{kIncrementalFrisketSelectionOpcode, create_undo ? kFrisketRecordUndo : int16_t{0},
                                  size + kIncrementalHead};
  const int16_t words[2] = {op, antialias};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(words, 4, kScriptWords);
  put_image(nullptr, reinterpret_cast<const uint8_t*>(*image), size);
  tbx_free_handle(image);
}

// One entry point for all that scripts do with a whole selection, chosen by mode. The argument is
// a text cursor when parsing and a playback node when playing; a mode not listed succeeds without
// doing anything.
bool frisket_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("frisket_selection", frisket_selection_handler) == 0 &&
             register_script_opcode(kFrisketSelectionOpcode, frisket_selection_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The session to write to is the one in the cursor, not the parameter.
      return parse_selection(cursor->session, cursor);
    }
    case kScriptPrint:
      return header && print_selection(session, *header);
    case kScriptPlay:
      return header && play_selection(session, *header, static_cast<PlaybackNode*>(argument));
    case kScriptDescribe: {
      int16_t r[4] = {};
      int32_t feather = 0;
      if (!header || session_get_bytes(session, r, 8, kScriptWords) != kSessionDelivered) return false;
      // The position is taken before the feather is read, so it marks where the value lies in the
      // session. The range given is 0 to 1000 in 16.16.
      describe_script_long_param(kFeatherLabel, session_tell(session), 0, 1000 << 16);
      // The rest of the record is read too, so that the session stands at the next record
      // afterwards.
      return session_get_bytes(session, &feather, 4, kScriptLongs) == kSessionDelivered &&
             step_over_image(session, header->length - kSelectionHead);
    }
    default:
      return true;
  }
}

// The counterpart for one combined frisket. Playing ignores the argument, since play_incremental
// finds the node itself.
bool incremental_frisket_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                           void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("incremental_frisket_selection", incremental_frisket_selection_handler) == 0 &&
             register_script_opcode(kIncrementalFrisketSelectionOpcode, incremental_frisket_selection_handler,
                                    kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      return parse_incremental(cursor->session, cursor);
    }
    case kScriptPrint:
      return header && print_incremental(session, *header);
    case kScriptPlay:
      return header && play_incremental(session, *header);
    // No parameter is described; the record is read through to its end and its image checked.
    case kScriptDescribe: {
      int16_t op = 0, antialias = 1;
      return header && read_incremental_head(session, &op, &antialias) &&
             step_over_image(session, header->length - kIncrementalHead);
    }
    default:
      return true;
  }
}
