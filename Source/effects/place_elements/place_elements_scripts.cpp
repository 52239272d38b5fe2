// The "place_elements" record: the settings, then the painted element list itself, big-endian,
// so that playback paints the same cluster without spreading points again.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "effects/place_elements/place_elements.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Element data moves through a session in pieces of at most this many bytes: 70000 bytes go as
// 32000, 32000 and 6000.
constexpr int32_t kPiece = 32000;
// A size above this is refused before any memory is asked for, so a damaged length cannot cause a
// huge allocation.
constexpr int32_t kLargestData = 100000000;
enum : int16_t {
  kIterationsLabel = 392, kPointsLabel = 393, kLevelsLabel = 394, kRadiusLabel = 395, kOversizingLabel = 396,
  kAmbientLabel = 397, kDotPowerLabel = 398, kDisplayLabel = 399, kDelayLabel = 400, kCullLabel = 401,
};

// The fields of the record in their order: three shorts, three doubles, four shorts.
struct PlaceRecordBody {
  // Fields are known by position alone: parse, print, play and body_of must agree that counts
  // holds rounds, points and levels, in that order, and likewise for reals and tail.
  int16_t counts[3] = {};
  double reals[3] = {};
  int16_t tail[4] = {};
};

PlaceRecordBody body_of(const PlaceElementsSettings& s) {
  return PlaceRecordBody{{s.niterations, s.npoints, s.nlevels},
                         {s.radius_fraction, s.win_oversizing, s.ambient_amt},
                         {s.dot_power, s.display_iterations, s.delay_time, s.cull_interiors}};
}

// Works on the bit pattern, so floating-point fields can be reversed as well as integers. Types
// must be 2 or 4 bytes wide; another size fails to compile at the bit_cast.
template <typename T>
T swapped(T v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  if constexpr (sizeof(T) == 2) return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(v)));
  else return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(v)));
}

// Big-endian and back are the same reversal of each field.
void swap_elements(PlacedElement* elements, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Each field is reversed by itself, so a field added to PlacedElement needs its own line here,
    // or it would enter the record in the machine's order.
    PlacedElement& e = elements[i];
    e.v = swapped(e.v);
    e.h = swapped(e.h);
    e.depth = swapped(e.depth);
    e.nx = swapped(e.nx);
    e.ny = swapped(e.ny);
    e.nz = swapped(e.nz);
  }
}

// Writes a whole record, for parse with its session and for record_place_elements with a null one.
// The header's length counts the data too, so size must be final before the first put.
void put_record(ScriptSession* session, const PlaceRecordBody& body, const uint8_t* data, int32_t size) {
  const ScriptRecordHeader h{kPlaceElementsOpcode, 0, kPlaceElementsRecordFixedLength + size};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, body.counts, sizeof body.counts, kScriptWords);
  for (const double& r : body.reals) put_or_record(session, &r, sizeof r, kScriptExtended);
  put_or_record(session, body.tail, sizeof body.tail, kScriptWords);
  put_or_record(session, &size, sizeof size, kScriptLongs);
  // With a size of 0 the loop does not run, so data may then be null.
  for (int32_t at = 0; at < size; at += kPiece) put_or_record(session, data + at, std::min(kPiece, size - at), kScriptRaw);
}

// Reads in the order put_record writes, the doubles one at a time as they were put. A failure part
// way leaves the body partly filled, so callers give it up.
bool get_body(ScriptSession* session, PlaceRecordBody* body) {
  if (session_get_bytes(session, body->counts, sizeof body->counts, kScriptWords) != kSessionDelivered) return false;
  for (double& r : body->reals)
    if (session_get_bytes(session, &r, sizeof r, kScriptExtended) != kSessionDelivered) return false;
  return session_get_bytes(session, body->tail, sizeof body->tail, kScriptWords) == kSessionDelivered;
}

bool get_size(ScriptSession* session, int32_t* size) {
  return session_get_bytes(session, size, sizeof *size, kScriptLongs) == kSessionDelivered && *size >= 0 &&
         *size <= kLargestData;
}

// Room for the data; false (after the alert) without it.
bool data_block(std::vector<uint8_t>* block, int32_t size) {
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size));
  try {
    // A size of 0 succeeds with an empty block, which the piece loops then pass over.
    block->assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return true;
}

bool get_data(ScriptSession* session, uint8_t* data, int32_t size) {
  for (int32_t at = 0; at < size; at += kPiece)
    if (session_get_bytes(session, data + at, std::min(kPiece, size - at), kScriptRaw) != kSessionDelivered)
      return false;
  return true;
}

// Turns a text line and its hex lines into a record. Nothing is put until all of the text has been
// accepted, so a bad line leaves no partial record behind.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  PlaceRecordBody b;
  int32_t size = 0;
  if (!script_parse_short_arg(cursor, "niterations", &b.counts[0], 0, 1000) ||
      !script_parse_short_arg(cursor, "npoints", &b.counts[1], 4, 1000) ||
      !script_parse_short_arg(cursor, "nlevels", &b.counts[2], 1, 3) ||
      !script_parse_double_arg(cursor, "radius_fraction", &b.reals[0], 0.0, 2.0) ||
      !script_parse_double_arg(cursor, "win_oversizing", &b.reals[1], 0.0, 10.0) ||
      !script_parse_double_arg(cursor, "ambient_amt", &b.reals[2], 0.0, 2.0) ||
      !script_parse_short_arg(cursor, "dot_power", &b.tail[0], 0, 10) ||
      !script_parse_short_arg(cursor, "display_iterations", &b.tail[1], 0, 1) ||
      !script_parse_short_arg(cursor, "delay_time", &b.tail[2], 0, 30) ||
      !script_parse_short_arg(cursor, "cull_interiors", &b.tail[3], 0, 1) ||
      !script_parse_long_arg(cursor, "size", &size, 0, kLargestData) || !script_expect_end_of_line(cursor))
    return false;
  std::vector<uint8_t> data;
  if (!data_block(&data, size)) return false;
  // Hex lines are expected only when size is above 0; otherwise the text ends with the first line.
  if (size > 0 && (!script_read_hex_lines(cursor, data.data(), data.size()) || !script_expect_end_of_line(cursor)))
    return false;
  // The hex text holds the bytes in record order already, so they go through without
  // swap_elements.
  put_record(session, b, data.data(), size);
  return true;
}

// The reverse of parse: the names on the line and their order must stay those parse asks for. The
// reals are printed to five decimals, so 0.123456 comes out as 0.12346.
bool print(ScriptSession* session) {
  PlaceRecordBody b;
  int32_t size = 0;
  std::vector<uint8_t> data;
  if (!get_body(session, &b) || !get_size(session, &size) || !data_block(&data, size) ||
      !get_data(session, data.data(), size))
    return false;
  char line[512];
  std::snprintf(line, sizeof line,
                "place_elements niterations %d npoints %d nlevels %d \t\t\t\t\t\t\t\t\t\t radius_fraction %8.5f "
                "win_oversizing %8.5f ambient_amt %8.5f dot_power %d \t\t\t\t\t\t\t\t\t\t display_iterations %d "
                "delay_time %d cull_interiors %d size %ld\n",
                b.counts[0], b.counts[1], b.counts[2], b.reals[0], b.reals[1], b.reals[2], b.tail[0], b.tail[1],
                b.tail[2], b.tail[3], static_cast<long>(size));
  script_print_line(line);
  script_print_hex_lines(data.data(), data.size());
  return true;
}

bool play(ScriptSession* session) {
  PlaceRecordBody b;
  if (!get_body(session, &b)) return false;
  PlaceElementsSettings& s = place_elements_settings();
  // The settings are taken over before the size and the elements are read, so a failure further
  // down leaves the new settings in place.
  s.niterations = b.counts[0];
  s.npoints = b.counts[1];
  s.nlevels = b.counts[2];
  s.radius_fraction = static_cast<float>(b.reals[0]);
  s.win_oversizing = static_cast<float>(b.reals[1]);
  s.ambient_amt = static_cast<float>(b.reals[2]);
  s.dot_power = b.tail[0];
  s.display_iterations = static_cast<uint8_t>(b.tail[1]);
  s.delay_time = b.tail[2];
  s.cull_interiors = static_cast<uint8_t>(b.tail[3]);
  int32_t size = 0;
  if (!get_size(session, &size)) return false;
  // The old list goes before the new block is asked for, so the two need not fit in memory
  // together. After a failure below there is no list at all.
  free_placed_element_list();
  PlacedElementList& list = placed_element_list();
  // Whole elements only: bytes left over at the end of the data are loaded but not counted.
  const int32_t count = size / static_cast<int32_t>(sizeof(PlacedElement));
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size));
  // An empty list still asks for one byte, so list.block is set even when there are no elements.
  list.block = tbx_alloc_handle(std::max(size, 1));
  if (!list.block) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  if (!get_data(session, reinterpret_cast<uint8_t*>(*list.block), size)) {
    free_placed_element_list();
    return false;
  }
  // The elements are put into the machine's order, and the count set, before the command runs.
  swap_elements(list.elements(), count);
  list.count = list.capacity = count;
  place_elements_command(1);
  return true;
}

// Each helper reports its parameter before reading it, so session_tell still stands at that value.
// The read then moves the session on to the next one; the value itself is dropped.
bool describe(ScriptSession* session) {
  const auto word = [session](int16_t label, int32_t lower, int32_t upper) {
    describe_script_short_param(label, session_tell(session), lower, upper);
    int16_t v = 0;
    return session_get_bytes(session, &v, sizeof v, kScriptWords) == kSessionDelivered;
  };
  const auto flag = [session](int16_t label) {
    describe_script_flag_param(label, session_tell(session));
    int16_t v = 0;
    return session_get_bytes(session, &v, sizeof v, kScriptWords) == kSessionDelivered;
  };
  const auto real = [session](int16_t label, double upper) {
    describe_script_double_param(label, session_tell(session), 0.0, upper);
    double v = 0;
    return session_get_bytes(session, &v, sizeof v, kScriptExtended) == kSessionDelivered;
  };
  // The calls follow the record's order, and the first failed read ends the chain.
  if (!word(kIterationsLabel, 0, 1000) || !word(kPointsLabel, 4, 1000) || !word(kLevelsLabel, 1, 3) ||
      !real(kRadiusLabel, 2.0) || !real(kOversizingLabel, 10.0) || !real(kAmbientLabel, 2.0) ||
      !word(kDotPowerLabel, 0, 10) || !flag(kDisplayLabel) || !word(kDelayLabel, 0, 30) || !flag(kCullLabel))
    return false;
  int32_t size = 0;
  if (!get_size(session, &size)) return false;
  // The element data is read just to move past it, so one buffer of at most kPiece bytes is used
  // again for each piece.
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(size, kPiece)));
  for (int32_t at = 0; at < size; at += kPiece)
    if (session_get_bytes(session, piece.data(), std::min(kPiece, size - at), kScriptRaw) != kSessionDelivered)
      return false;
  return true;
}

}  // namespace

void record_place_elements() {
  PlacedElementList& list = placed_element_list();
  PlacedElement* elements = list.elements();
  const int32_t size = elements ? list.count * static_cast<int32_t>(sizeof(PlacedElement)) : 0;
  // The live list is reversed in place, written and reversed back, which spares a second copy.
  // Between the two swaps its values are unusable, so nothing that reads the list may be called
  // there except the writing. With no elements the size is 0 and both swaps are skipped.
  if (elements) swap_elements(elements, list.count);
  put_record(nullptr, body_of(place_elements_settings()), reinterpret_cast<const uint8_t*>(elements), size);
  if (elements) swap_elements(elements, list.count);
}

// argument is a text cursor in parse mode and is not looked at in the others. A mode not handled
// here counts as success.
bool place_elements_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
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
