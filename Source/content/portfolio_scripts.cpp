// The script commands of the image portfolio: portfolio_change switches the library,
// portfolio_place places an item at a point, and floater_body carries an item's pixels inside a
// script so that playing it back can restore an item the library lacks.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/volumes.h"
#include "content/contents_manager.h"
#include "content/image_portfolio.h"
#include "content/library_open_dialog.h"
#include "content/library_prompts.h"
#include "content/portfolio_place.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "files/file_paths.h"
#include "Framework/CStringSubstitution.h"
#include "PicDB/picture_database.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_text.h"

namespace {

// A multiple of 4, so that a piece written as 32-bit values does not end inside one: 32000 bytes
// are 8000 whole words.
constexpr int32_t kChunkBytes = 32000;
// The limit handed to the text parser, counting the 96-byte header. An image of 500 by 500 needs
// 1,000,096 bytes and is over it; 499 by 500 needs 998,096 and is within it.
constexpr int32_t kLargestBody = 1000000;
constexpr int32_t kBodyHeaderBytes = 96;
constexpr int16_t kFirstPlacingVersion = 7;
constexpr int16_t kPortfolioLibraryKind = 5;
constexpr int16_t kSubstitutableNames = 17601;
// Labels of the recorded values (items of string list 24).
constexpr int16_t kChangedLibraryLabel = 233, kXLabel = 234, kYLabel = 235, kItemLabel = 236;
constexpr int16_t kBodyLibraryLabel = 340, kBodyItemLabel = 341;

bool same_pstring(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}


void put_change(ScriptSession* session, const unsigned char* library_name) {
  unsigned char recorded[256] = {};
  // Callers pass the program's own form of the name; the translation happens here, so a name
  // already in script form should not be prepared by them.
  portfolio_name_for_script(library_name, recorded);
  if (session) session_put_pstring_record(session, kPortfolioChangeOpcode, recorded);
  else record_pstring(kPortfolioChangeOpcode, recorded);
}

// The body as 32-bit words in native order, written big-endian in pieces.
void put_body(ScriptSession* session, const unsigned char* library, const unsigned char* item, const std::vector<uint32_t>& body) {
  const std::vector<uint8_t> first = padded_pstring(library), second = padded_pstring(item);
  // Both padded names are counted together, and the reader finds the split from the first length
  // byte. Names of 8 and 5 characters take 10 and 6 bytes, so names is 16; with a body of 100
  // bytes the record length is 10 + 16 + 100 = 126.
  const auto names = static_cast<int16_t>(first.size() + second.size());
  const int32_t bytes = static_cast<int32_t>(body.size() * 4);
  const ScriptRecordHeader header{kFloaterBodyOpcode, 0, 10 + names + bytes};
  put_or_record(session, &header, 8, kScriptHeader);
  put_or_record(session, &names, 2, kScriptWords);
  put_or_record(session, first.data(), static_cast<int32_t>(first.size()), kScriptRaw);
  put_or_record(session, second.data(), static_cast<int32_t>(second.size()), kScriptRaw);
  const auto* raw = reinterpret_cast<const uint8_t*>(body.data());
  for (int32_t at = 0; at < bytes; at += kChunkBytes) put_or_record(session, raw + at, std::min(kChunkBytes, bytes - at), kScriptLongs);
}

// The names and the body of a floater_body record; the body's words native with as_words, else as
// the record holds them.
bool read_body(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* library, unsigned char* item,
               std::vector<uint8_t>& body, bool as_words) {
  int32_t size = 0;
  // A size that is not a multiple of 4 is refused, because the body is made of whole 32-bit words.
  if (!session_get_name_pair(session, header, library, item, &size) || (size & 3)) return false;
  try {
    body.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Playing needs native numbers, while printing needs the bytes in record order, so the kind
  // passed here decides whether the words are converted.
  if (session_get_pieces(session, body.data(), size, as_words ? kScriptLongs : kScriptRaw)) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

// The index counts words, not bytes, and is not checked: the caller must have made sure that the
// body reaches past it.
int32_t body_word(const std::vector<uint8_t>& body, int at) {
  int32_t v = 0;
  std::memcpy(&v, body.data() + 4 * at, 4);
  return v;
}

// An item stored from the body: a layer of its size with its flags and pixels. False when the
// body is shorter than its header says.
bool store_body_item(ItemLibraryFile* library, const unsigned char* name, const std::vector<uint8_t>& body) {
  if (body.size() < static_cast<size_t>(kBodyHeaderBytes)) return false;
  // The low 16 bits are taken as signed, so a height of 40000 becomes -25536 and is refused below.
  // A layer of 10 by 20 needs at least 96 + 10 * 20 * 4 = 896 bytes; a longer body is accepted and
  // its tail ignored.
  const auto height = static_cast<int16_t>(body_word(body, 0) & 0xFFFF), width = static_cast<int16_t>(body_word(body, 1) & 0xFFFF);
  if (height <= 0 || width <= 0 ||
      body.size() < static_cast<size_t>(kBodyHeaderBytes) + static_cast<size_t>(height) * static_cast<size_t>(width) * 4)
    return false;
  layer* l = create_layer(height, width, 0xFF000000);
  if (!l) return false;
  l->bounds = ShortRect{0, 0, height, width};
  l->attributes.mask_enabled = body_word(body, 2) ? 1 : 0;
  l->attributes.mask_inverted = body_word(body, 3) ? 1 : 0;
  l->frisket_state = body_word(body, 4) ? 1 : 0;
  // Clamped before the cast: -1 becomes 0 and 70000 becomes 65535, where a bare cast would wrap
  // around.
  l->attributes.opacity = static_cast<uint16_t>(std::clamp(body_word(body, 5), 0, 0xFFFF));
  l->frisket_value = body_word(body, 6);
  l->composite_method = static_cast<int16_t>(body_word(body, 7));
  l->attribute_word16 = 0;
  IPictureDatabase* db = l->plane_database(plane_colour);
  // The pixels start after 24 words, although just the first 8 words of the header are read. Rows
  // follow one another without padding, so row y begins at pixel y * width.
  const auto* pixels = reinterpret_cast<const uint32_t*>(body.data() + kBodyHeaderBytes);
  for (int16_t y = 0; y < height && db; ++y) db->pb_put(y, 0, width, pixels + static_cast<size_t>(y) * width);
  ItemRef stored;
  add_library_item(library, l, name, true, 0, 0, &stored);
  // The layer was made just to be handed to the library, so this function lets go of it whether or
  // not it was stored; the reference tells which.
  release_cruiser(l);
  return stored.block >= 0;
}

}  // namespace

// Whether the named library holds the item, storing it from the body when it does not (unless
// only checking). The item name may come back as its marker when that is how the library knows it.
bool apply_floater_body(bool check_only, const unsigned char* library_name, int16_t volume, uint32_t folder_id,
                        unsigned char* item_name, const std::vector<uint8_t>* body) {
  // Library names arrive in script form and have to be turned into the program's own before they
  // are compared with the state or used to open a file.
  unsigned char name[256] = {};
  portfolio_name_from_script(library_name, name);
  const ImagePortfolioState& state = image_portfolio_state();
  // Two passes at most: the first looks for the item under the name given, the second under its
  // marker. The flag set after the first pass prevents a third.
  for (bool looked_for_marker = false;; looked_for_marker = true) {
    // opened is set when this call opened the library itself, and each way out has to close it.
    // The portfolio's current library is borrowed and must stay open, so it is used through
    // library alone.
    ItemLibraryFile* opened = nullptr;
    ItemLibraryFile* library = nullptr;
    // Name, volume and folder must all agree before the current library is used; the same name in
    // another folder is a different file.
    if (!same_pstring(name, state.library_name) || volume != state.volume || folder_id != state.folder_id)
      library = opened = open_item_library(name, volume, folder_id);
    else
      library = image_portfolio_items();
    if (!library) {
      // A check must leave the disk as it is, so a missing library is simply reported as not
      // holding the item.
      if (check_only) return false;
      // The library the script names is made again, as an image portfolio.
      if (!create_item_library(name, volume, folder_id, kImagePortfolioSignature)) return false;
      library = opened = open_item_library(name, volume, folder_id);
      if (!library) return false;
    }
    ItemRef found;
    if (find_library_item(library, item_name, &found)) {
      if (opened) close_item_library(opened);
      return true;
    }
    unsigned char marker[256] = {};
    if (!looked_for_marker && CStringSubstitution::Instance()->MakeMarker(item_name, kSubstitutableNames, marker)) {
      // The marker goes back through the caller's buffer, which must have room for 256 bytes. From
      // here on the item is known by the marker, so if the second pass does not find it either, it
      // is stored under the marker and not under the readable name.
      std::memcpy(item_name, marker, static_cast<size_t>(marker[0]) + 1);
      if (opened) close_item_library(opened);
      continue;
    }
    bool stored = false;
    if (!check_only && body) stored = store_body_item(library, item_name, *body);
    if (opened) close_item_library(opened);
    else if (stored) refresh_image_portfolio_list();
    if (stored) flush_volume(volume);
    return stored;
  }
}

void record_portfolio_change(const unsigned char* library_name) {
  // The test for recording comes first to save the name translation when no session would take the
  // record.
  if (library_name && any_session_recording()) put_change(nullptr, library_name);
}

void write_portfolio_change(ScriptSession* session, const unsigned char* library_name) {
  if (session && library_name) put_change(session, library_name);
}

bool open_image_portfolio_library() {
  // The chosen place comes back in aligned words: the location record is packed, its folder
  // number two bytes in.
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};
  FileLocation chosen{};
  // The name needs its length byte as well, name[0] + 1 bytes in all, so a length equal to the
  // size of the field is already one too many and would overrun it in the copy below.
  if (!choose_library_file(kPortfolioLibraryKind, &volume, &folder, name) || name[0] >= sizeof chosen.name) {
    refresh_image_portfolio_list();
    return false;
  }
  chosen.volume = volume;
  chosen.parentId = folder;
  std::memcpy(chosen.name, name, static_cast<size_t>(name[0]) + 1);
  if (!open_portfolio_library(chosen)) {
    refresh_image_portfolio_list();
    return false;
  }
  // Written after the library has opened, so a choice that fails leaves no line in the script.
  record_portfolio_change(name);
  refresh_image_portfolio_list();
  return true;
}

bool portfolio_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char name[256] = {};
      if (!script_parse_paths_line(cursor, {name})) return false;
      // The cursor's own session takes precedence over the argument; if both are null, put_change
      // sends the record to the recording route instead.
      put_change(cursor->session ? cursor->session : session, name);
      return true;
    }
    case kScriptPrint: {
      unsigned char name[256] = {};
      // The length includes the 8-byte header, and what remains is the padded name.
      if (!header || !session_get_padded_pstring(session, header->length - 8, name, true)) return false;
      script_print_path_line(name, [](const std::string& text) { return "portfolio_change " + text + "\n"; });
      return true;
    }
    case kScriptPlay: {
      unsigned char recorded[256] = {}, name[256] = {};
      if (!header || !session_get_padded_pstring(session, header->length - 8, recorded, true)) return false;
      portfolio_name_from_script(recorded, name);
      ImagePortfolioState& state = image_portfolio_state();
      // When the name is already current, nothing is reopened and no change is recorded; the
      // folder plays no part in this test.
      if (same_pstring(name, state.library_name)) return true;
      // A library that cannot be opened leaves the open one; the state takes the name either way.
      set_image_portfolio_library(name, state.volume, state.folder_id);
      // The state's name is in the program's form, which is what put_change expects; passing
      // recorded would translate a script name a second time.
      record_portfolio_change(state.library_name);
      refresh_image_portfolio_list();
      return true;
    }
    case kScriptDescribe:
      if (header) describe_script_data_block(kChangedLibraryLabel, session_tell(session), header->length - 8);
      return true;
    default:
      return true;
  }
}

bool portfolio_place_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char name[256] = {};
      // Read wide, so that a coordinate beyond the 16 bits is clamped rather than refused.
      int32_t x = 0, y = 0;
      // The order is fixed: the item name, then x, then y. If either coordinate fails to parse,
      // the line is refused before anything is written.
      if (!script_parse_paths_line(cursor, {name}, [&] {
            return script_parse_long_arg(cursor, "x", &x, -32767, 32767) &&
                   script_parse_long_arg(cursor, "y", &y, -32767, 32767);
          }))
        return false;
      const std::vector<uint8_t> padded = padded_pstring(name);
      const ScriptRecordHeader record{kPortfolioPlaceOpcode, 0, static_cast<int32_t>(12 + padded.size())};
      const int16_t words[2] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
      ScriptSession* to = cursor->session ? cursor->session : session;
      put_or_record(to, &record, 8, kScriptHeader);
      put_or_record(to, words, 4, kScriptWords);
      put_or_record(to, padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int16_t words[2] = {};
      unsigned char name[256] = {};
      // The words are read before the name because the session is read in sequence. The name gets
      // what is left after 8 bytes of header and 4 of coordinates.
      if (!header || session_get_bytes(session, words, 4, kScriptWords) != kSessionDelivered ||
          !session_get_padded_pstring(session, header->length - 12, name, true))
        return false;
      if (mode == kScriptPrint) {
        script_print_path_line(name, [&](const std::string& text) {
          return "portfolio_place " + text + " x " + std::to_string(words[0]) + " y " + std::to_string(words[1]) + "\n";
        });
        return true;
      }
      // The record holds horizontal then vertical, while ShortPoint is built vertical first, hence
      // the swapped indexes.
      ShortPoint point{words[1], words[0]};
      const auto* node = static_cast<const PlaybackNode*>(argument);
      if (node && node->mapping_active) map_recorded_point(node, &point);
      // A version carried by the playback node goes before the general one. A script of version 6
      // stops the whole playback here, and one of version 7 goes on.
      const int16_t version = node && node->has_script_version ? node->script_version : script_version_major();
      if (version < kFirstPlacingVersion) {
        stop_all_playback = 1;
        return false;
      }
      ImagePortfolioState& state = image_portfolio_state();
      unsigned char library[256] = {};
      // The name is put into script form because apply_floater_body translates it back. That call
      // just checks: it stores nothing, but may change name to the item's marker, which is then
      // what item_name receives.
      portfolio_name_for_script(state.library_name, library);
      if (apply_floater_body(true, library, state.volume, state.folder_id, name, nullptr)) {
        std::memcpy(state.item_name, name, std::min<size_t>(name[0], kItemNameLimit) + 1);
        // The copy above brings the full length byte along, so it is set again to match the
        // characters kept when a name exceeds the limit.
        state.item_name[0] = static_cast<unsigned char>(std::min<int>(name[0], kItemNameLimit));
      } else if (!confirm_library_action(kPortfolioLibraryKind, name, 0)) {
        stop_all_playback = 1;
        return false;
      }
      // Drops the reference of an earlier choice, which may belong to another item than the name
      // now held.
      state.item_reference = ItemRef{};
      return place_portfolio_item(point, state.item_name, state.item_reference);
    }
    case kScriptDescribe: {
      int16_t value = 0;
      describe_script_short_param(kXLabel, session_tell(session), -32767, 32767);
      // The value itself is not used; reading it moves the session on, so that the next
      // session_tell gives the position of the following field.
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kYLabel, session_tell(session), -32767, 32767);
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      if (header) describe_script_data_block(kItemLabel, session_tell(session), header->length - 12);
      return true;
    }
    default:
      return true;
  }
}

bool floater_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, item[256] = {};
      std::vector<uint8_t> bytes;
      if (!script_parse_name_pair_body(cursor, library, item, kLargestBody, bytes)) return false;
      // The text holds the words as the record does (big-endian): brought to memory order here,
      // they go back to that order as they are written.
      std::vector<uint32_t> words((bytes.size() + 3) / 4, 0);
      for (size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (3 - i % 4));
      unsigned char recorded[256] = {};
      // put_body writes names as it gets them, unlike put_change, so the library name is
      // translated here.
      portfolio_name_for_script(library, recorded);
      put_body(cursor->session ? cursor->session : session, recorded, item, words);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      unsigned char library[256] = {}, item[256] = {};
      std::vector<uint8_t> body;
      if (!header || !read_body(session, *header, library, item, body, mode == kScriptPlay)) return false;
      if (mode == kScriptPrint) {
        script_print_name_pair_line("floater_body", library, item, body.size());
        script_print_hex_lines(body.data(), body.size());
        return true;
      }
      const ImagePortfolioState& state = image_portfolio_state();
      // The result is not passed on: playback continues when the item could not be stored, and a
      // later portfolio_place checks for the item itself.
      apply_floater_body(false, library, state.volume, state.folder_id, item, &body);
      return true;
    }
    case kScriptDescribe: {
      int16_t names = 0;
      if (session_get_bytes(session, &names, 2, kScriptWords) != kSessionDelivered) return false;
      unsigned char first = 0;
      // The position is taken before the length byte is read, so that the described block includes
      // that byte.
      const int32_t at = session_tell(session);
      if (session_get_bytes(session, &first, 1, kScriptRaw) != kSessionDelivered) return false;
      // Length byte plus characters, rounded up to an even count: a length of 5 gives 6, and a
      // length of 4 also gives 6. The second name has the rest of the combined size.
      const int32_t first_padded = (first + 2) & ~1;
      describe_script_data_block(kBodyLibraryLabel, at, first_padded);
      describe_script_data_block(kBodyItemLabel, at + first_padded, names - first_padded);
      return true;
    }
    default:
      return true;
  }
}
