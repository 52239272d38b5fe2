/*
 * Carries selection library paths and library switches between the open library and recorded
 * sessions. When recording, a path's data is loaded from the library, copied, flipped to stored
 * order and written behind its library and path names; playback reads it, flips it back and hands
 * it to store_path_in_library. Script text holds the data as hex in stored order, so parsing and
 * printing do not flip. Library names pass through library_name_for_script before a record is
 * written, and through library_name_from_script when a library change is played.
 */
#include "selection/library/library_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/resource_flipper.h"
#include "scripts/pstring_records.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

constexpr int32_t kChunkBytes = 32000;
// Labels of the recorded values (items of string list 24).
constexpr int16_t kLibraryNameLabel = 225, kPathNameLabel = 375, kChangedLibraryLabel = 233;

int16_t path_type_index() {
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == kPathResourceType) return i;
  return -1;
}

// Stored order (direction 0) before writing, memory order (1) after reading.
void flip_path_data(int direction, std::vector<uint8_t>& data) {
  // A type missing from the flipper table gives -1 and the data stays as it is; empty data is
  // skipped too.
  const int16_t index = path_type_index();
  if (index >= 0 && !data.empty()) flip_resource_by_kind(direction, index, static_cast<int32_t>(data.size()), data.data());
}

// Writes to the session, or to every recording session without one.

// Records keep an even length (the reader refuses any other): odd data carry one zero byte more.
void put_path_body(ScriptSession* session, const unsigned char* library, const unsigned char* path,
                   std::vector<uint8_t> stored_data) {
  // Works on a by-value copy, so the caller's data keeps its size. The record does not mark the
  // added byte: a path of 101 bytes is read back as 102.
  if (stored_data.size() & 1) stored_data.push_back(0);
  const std::vector<uint8_t> first = padded_pstring(library), second = padded_pstring(path);
  const int16_t names = static_cast<int16_t>(first.size() + second.size());
  // The 10 is the 8-byte header plus the 2-byte size of both names together. Names padded to 6 and
  // 8 bytes with 102 data bytes give 10 + 14 + 102 = 126, and a reader gets the data size by
  // subtracting in turn.
  const ScriptRecordHeader header{kPathBodyOpcode, 0, static_cast<int32_t>(10 + names + stored_data.size())};
  put_or_record(session, &header, 8, kScriptHeader);
  put_or_record(session, &names, 2, kScriptWords);
  put_or_record(session, first.data(), static_cast<int32_t>(first.size()), kScriptRaw);
  put_or_record(session, second.data(), static_cast<int32_t>(second.size()), kScriptRaw);
  // Sent in pieces: 70000 bytes go out as 32000, 32000 and 6000.
  for (size_t at = 0; at < stored_data.size(); at += kChunkBytes)
    put_or_record(session, stored_data.data() + at, static_cast<int32_t>(std::min<size_t>(kChunkBytes, stored_data.size() - at)), kScriptRaw);
}

// The two names and the data (as stored) of a path_body record.
bool read_path_body(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* library,
                    unsigned char* path, std::vector<uint8_t>& data) {
  int32_t size = 0;
  if (!session_get_name_pair(session, header, library, path, &size)) return false;
  try {
    // The size comes from the record, so running out of memory is answered with an alert and false
    // instead of an exception leaving the handler.
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return session_get_pieces(session, data.data(), size, kScriptRaw);
}

// The path name is kept as parsed; only the library name is converted for the record. A session
// held by the cursor takes precedence over the one passed in.
bool parse_path_body(ScriptSession* session, ScriptTextCursor* cursor) {
  unsigned char library[256] = {}, path[256] = {};
  std::vector<uint8_t> data;
  if (!script_parse_name_pair_body(cursor, library, path, kLargestPathBody, data)) return false;
  unsigned char recorded[256] = {};
  library_name_for_script(library, recorded);
  put_path_body(cursor->session ? cursor->session : session, recorded, path, data);
  return true;
}

void put_library_change(ScriptSession* session, const unsigned char* library_name) {
  unsigned char recorded[256] = {};
  library_name_for_script(library_name, recorded);
  if (session) session_put_pstring_record(session, kPathLibraryChangeOpcode, recorded);
  else record_pstring(kPathLibraryChangeOpcode, recorded);
}

bool read_library_name(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* name) {
  return session_get_padded_pstring(session, header.length - 8, name, true);
}

}  // namespace

bool record_path_body(const unsigned char* path_name) {
  // Nothing to record counts as success, so false is left for a closed library, a missing path or
  // a failed load.
  if (!path_name || !any_session_recording()) return true;
  unsigned char library[256] = {};
  library_name_for_script(selection_library_name(), library);
  const int16_t ref = selection_library_res_file();
  if (ref == -1) return false;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  const bool loading = tbx_resource_loading();
  // Loading is off during the lookup, so the path is found without reading its data; the expected
  // size is then asked for and the data loaded explicitly, so that the two can be compared. The
  // loading setting and the current file are both restored before the result is tested.
  tbx_set_resource_loading(0);
  TbxHandle path = tbx_find_named_resource_in_current_file(kPathResourceType, path_name);
  tbx_set_resource_loading(loading ? 1 : 0);
  tbx_select_resource_file(saved);
  if (!path) return false;
  const int32_t size = tbx_resource_data_size(path);
  tbx_load_resource_data(path);
  // A handle smaller than the expected size means the data did not load whole, and the copy below
  // would read past its end.
  if (!*path || tbx_get_handle_size(path) < size) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // The flip is done on a copy, as the handle's memory belongs to the library's resource and must
  // stay in memory order.
  std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(*path), reinterpret_cast<const uint8_t*>(*path) + size);
  flip_path_data(0, data);
  put_path_body(nullptr, library, path_name, data);
  tbx_release_resource_memory(path);
  return true;
}

void record_path_library_change(const unsigned char* library_name) {
  if (library_name && any_session_recording()) put_library_change(nullptr, library_name);
}

void write_path_library_change(ScriptSession* session, const unsigned char* library_name) {
  if (session && library_name) put_library_change(session, library_name);
}

bool path_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("path_body", path_body_handler) == 0 &&
             register_script_opcode(kPathBodyOpcode, path_body_handler, 0) == 0;
    case kScriptParse:
      return parse_path_body(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
    case kScriptPlay: {
      unsigned char library[256] = {}, path[256] = {};
      std::vector<uint8_t> data;
      if (!header || !read_path_body(session, *header, library, path, data)) return false;
      if (mode == kScriptPrint) {
        script_print_name_pair_line("path_body", library, path, data.size());
        script_print_hex_lines(data.data(), data.size());
        return true;
      }
      // Only playback gets here: printing has already returned with the bytes in stored order.
      flip_path_data(1, data);
      TbxHandle handle = tbx_alloc_handle(static_cast<int32_t>(data.size()));
      if (!handle) {
        error_alert(kOutOfMemoryAlert);
        return false;
      }
      if (!data.empty()) std::memcpy(*handle, data.data(), data.size());
      store_path_in_library(false, library, selection_library_volume(), selection_library_folder(), path, handle);
      tbx_free_handle(handle);
      return true;
    }
    case kScriptDescribe: {
      int16_t names = 0;
      if (session_get_bytes(session, &names, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_data_block(kLibraryNameLabel, session_tell(session), names);
      describe_script_data_block(kPathNameLabel, session_tell(session), names);
      return true;
    }
    default:
      return true;
  }
}

bool path_library_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("path_library_change", path_library_change_handler) == 0 &&
             register_script_opcode(kPathLibraryChangeOpcode, path_library_change_handler, 0) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char portable[256] = {};
      if (!script_parse_paths_line(cursor, {portable})) return false;
      unsigned char name[256] = {};
      // Text lines hold the name in the portable character set; the conversion returns the new
      // length, which becomes the length byte.
      name[0] = static_cast<unsigned char>(tbx_text_from_portable_charset(portable + 1, name + 1, portable[0]));
      put_library_change(cursor->session ? cursor->session : session, name);
      return true;
    }
    case kScriptPrint: {
      unsigned char name[256] = {};
      if (!header || !read_library_name(session, *header, name)) return false;
      unsigned char portable[256] = {};
      // Capped because a single byte holds the length: 256 would otherwise wrap to 0.
      portable[0] = static_cast<unsigned char>(std::min<int32_t>(255, tbx_text_to_portable_charset(name + 1, portable + 1, name[0], 0)));
      script_print_path_line(portable, [](const std::string& text) { return "path_library_change " + text + "\n"; });
      return true;
    }
    case kScriptPlay: {
      unsigned char recorded[256] = {};
      if (!header || !read_library_name(session, *header, recorded)) return false;
      unsigned char name[256] = {};
      library_name_from_script(recorded, name);
      // Zero means equal names here: the library is already in use, so nothing is opened and no
      // record is written.
      if (tbx_pstr_equal(name, selection_library_name()) == 0) return true;
      // A library that cannot be opened leaves the open one; the change is recorded either way.
      open_selection_library(name, selection_library_volume(), selection_library_folder());
      // Records the name of the library open after the attempt, which need not be the one the
      // script asked for.
      record_path_library_change(selection_library_name());
      return true;
    }
    case kScriptDescribe:
      if (header) describe_script_data_block(kChangedLibraryLabel, session_tell(session), header->length - 8);
      return true;
    default:
      return true;
  }
}
