#include "scripts/stored_sessions.h"


#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "brushes/library/variant_saving.h"
#include "brushes/sessions/variant_commands.h"
#include "prefs/name_dialog.h"
#include "scripts/script_player.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr uint32_t kLookPictType = 0x50494354;  // 'PICT'
constexpr uint32_t kLookPiktType = 0x50494B54;  // 'PIKT'

class LibraryFileScope {
 public:
  LibraryFileScope() : saved_(tbx_selected_resource_file()) {
    if (script_library_res_file() != -1) tbx_select_resource_file(script_library_res_file());
  }
  ~LibraryFileScope() {
    if (saved_ != -1) tbx_select_resource_file(saved_);
  }

 private:
  int16_t saved_;
};

std::string name_of(TbxHandle resource) {
  PStr255 name = {};
  tbx_read_resource_info(resource, nullptr, nullptr, name);
  return pstr_bytes(name);
}

// The resources of the type with that name, by id.
std::vector<std::pair<int16_t, TbxHandle>> named_resources(uint32_t type, const std::string& name) {
  std::vector<std::pair<int16_t, TbxHandle>> found;
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  const int16_t count = tbx_count_current_file_resources(type);
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle r = tbx_find_resource_by_index_in_current_file(type, i);
    if (!r || name_of(r) != name) continue;
    int16_t id = 0;
    tbx_read_resource_info(r, &id, nullptr, nullptr);
    found.emplace_back(id, r);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return found;
}

void remove_named(uint32_t type, const std::string& name) {
  for (auto& [id, r] : named_resources(type, name)) {
    tbx_detach_resource(r);
    tbx_free_handle(r);
  }
}

bool add_chunk(uint32_t type, const uint8_t* data, int32_t size, const unsigned char* name, int16_t* id_out) {
  TbxHandle h = tbx_alloc_handle(size);
  if (!h) return false;
  if (size) std::memcpy(*h, data, static_cast<size_t>(size));
  const int16_t id = tbx_unused_resource_id_in_current_file(type);
  tbx_add_resource_to_file(h, type, id, name);
  if (tbx_last_resource_result() != 0) {
    tbx_free_handle(h);
    return false;
  }
  tbx_mark_resource_changed(h);
  tbx_save_resource(h);
  // The chunk stays in the file; the handle is ours to free.
  tbx_take_over_resource(h);
  tbx_free_handle(h);
  if (id_out) *id_out = id;
  return true;
}

}  // namespace


int16_t store_session(const ScriptSession& session, const unsigned char* name) {
  LibraryFileScope scope;
  const std::string key = pstr_bytes(name);
  remove_named(kStoredSessionType, key);
  remove_named(kStoredSessionMore, key);
  const std::vector<uint8_t>& bytes = session.bytes;
  const int32_t total = static_cast<int32_t>(bytes.size());
  int16_t first = 0;
  const int32_t head = std::min(total, kStoredSessionChunkBytes);
  if (!add_chunk(kStoredSessionType, bytes.data(), head, name, &first)) return 0;
  for (int32_t at = head; at < total; at += kStoredSessionChunkBytes)
    if (!add_chunk(kStoredSessionMore, bytes.data() + at, std::min(kStoredSessionChunkBytes, total - at), name, nullptr))
      return 0;
  if (script_library_res_file() != -1) tbx_flush_resource_file(script_library_res_file());
  return first;
}

bool load_stored_session(int16_t id, ScriptSession* out) {
  LibraryFileScope scope;
  TbxHandle first = tbx_find_resource_in_current_file(kStoredSessionType, id);
  if (!first) return false;
  tbx_load_resource_data(first);
  if (!*first) return false;
  out->bytes.assign(reinterpret_cast<uint8_t*>(*first), reinterpret_cast<uint8_t*>(*first) + tbx_get_handle_size(first));
  const std::string name = name_of(first);
  tbx_release_resource_memory(first);
  for (auto& [chunk_id, chunk] : named_resources(kStoredSessionMore, name)) {
    tbx_load_resource_data(chunk);
    if (*chunk)
      out->bytes.insert(out->bytes.end(), reinterpret_cast<uint8_t*>(*chunk),
                        reinterpret_cast<uint8_t*>(*chunk) + tbx_get_handle_size(chunk));
    tbx_release_resource_memory(chunk);
  }
  out->read_position = 0;
  return true;
}

bool remove_stored_session(const unsigned char* name) {
  LibraryFileScope scope;
  const std::string key = pstr_bytes(name);
  const bool any = !named_resources(kStoredSessionType, key).empty();
  remove_named(kStoredSessionType, key);
  remove_named(kStoredSessionMore, key);
  return any;
}

int16_t play_stored_session(int16_t id, int16_t) {
  ScriptSession session;
  if (!load_stored_session(id, &session)) return 0;
  PlaybackState state;
  return play_session(&session, &state) ? 1 : 0;
}

bool export_session_as_text(int16_t id, int16_t, FILE* file, int16_t) {
  ScriptSession session;
  if (!file || !load_stored_session(id, &session)) return false;
  std::string text;
  const bool printed = print_session(&session, &text);
  std::fwrite(text.data(), 1, text.size(), file);
  return printed;
}

void record_brush_state() { record_current_variant(); }

namespace {

// The look's name from the user: at most 31 characters; asks before an existing look is
// replaced, whose chunks and previews then go.
bool ask_look_name(unsigned char* name) {
  for (;;) {
    if (!ask_for_name(kLookNameDialog, name)) return false;
    if (name[0] > kLookNameLimit) {
      show_alert(kLookNameTooLongAlert);
      continue;
    }
    break;
  }
  LibraryFileScope scope;
  const std::string key = pstr_bytes(name);
  if (!named_resources(kStoredSessionType, key).empty()) {
    if (show_alert_style2(kReplaceLookAlert) != 1) return false;
    remove_named(kStoredSessionType, key);
    remove_named(kStoredSessionMore, key);
    remove_named(kLookPiktType, key);
    remove_named(kLookPictType, key);
  }
  return true;
}

}  // namespace

bool record_look_session(unsigned char* name, int16_t* id) {
  if (!ask_look_name(name)) return false;
  ScriptSession session;
  record_current_variant_state(&session);
  const int16_t stored = store_session(session, name);
  if (id) *id = stored;
  return stored != 0;
}

bool compile_script_into_look_library(unsigned char* name, const char* path, bool replace) {
  if (!replace && !ask_look_name(name)) return false;
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  ScriptSession session;
  if (!compile_script_text(text.str(), &session)) return false;
  return store_session(session, name) != 0;
}
