#include "brushes/sessions/variant_commands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/resource_flipper.h"
#include "app/text/pstring_helpers.h"
#include "app/values/fixed_math.h"
#include "brush_parameters.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/brush_library_faults.h"
#include "brushes/brush_size.h"
#include "brushes/legacy/legacy_variant.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/library_names.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/definition/variant_differences.h"
#include "brushes/method_categories.h"
#include "content/library_prompts.h"
#include "document/tree/document_globals.h"
#include "files/type_extensions.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/clone_points.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"

namespace {

constexpr int16_t kLibraryLabel = 36;
constexpr int16_t kCategoryLabel = 37;
constexpr int16_t kVariantLabel = 38;
constexpr int16_t kLegacyLibraryVersion = 7;
constexpr const char* kLegacyLibraries[] = {"Ver 6", "Ver 5", "Ver 4", "Old"};
constexpr uint32_t kLegacyVariantType = 0x4B575647;  // 'KWVG'

struct Names {
  PStr255 library = {}, category = {}, variant = {};
  int32_t sizes[3] = {};
};

// Three padded strings; false when they do not fit the bytes.
bool split_names(const std::vector<uint8_t>& bytes, size_t start, size_t end, Names& out) {
  unsigned char* targets[3] = {out.library, out.category, out.variant};
  size_t at = start;
  for (int i = 0; i < 3; ++i) {
    if (at >= end) return false;
    const size_t length = bytes[at];
    if (at + 1 + length > end) return false;
    std::memcpy(targets[i], bytes.data() + at, length + 1);
    const size_t padded = length % 2 ? length + 1 : length + 2;
    out.sizes[i] = static_cast<int32_t>(padded);
    at += padded;
  }
  return true;
}

bool read_bytes(ScriptSession* session, int32_t count, std::vector<uint8_t>& out) {
  if (count < 0) return false;
  out.resize(static_cast<size_t>(count));
  return count == 0 || session_get_bytes(session, out.data(), count, kScriptRaw) == 0;
}

void put_names(ScriptSession* session, const unsigned char* library, const unsigned char* category,
               const unsigned char* variant, int16_t opcode, int32_t extra, std::vector<uint8_t>* names_out) {
  std::vector<uint8_t> names;
  for (const unsigned char* s : {library, category, variant}) {
    const std::vector<uint8_t> p = padded_pstring(s);
    names.insert(names.end(), p.begin(), p.end());
  }
  if (names_out) {
    *names_out = names;
    return;
  }
  const ScriptRecordHeader header{opcode, 0, static_cast<int32_t>(8 + names.size() + extra)};
  session_put_bytes(session, &header, sizeof header, kScriptHeader);
  session_put_bytes(session, names.data(), static_cast<int32_t>(names.size()), kScriptRaw);
}

std::string c_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The three names, then what rest reads of the line (when given), the end of the line and the
// path_data lines of names printed by their lengths.
bool parse_three_names(ScriptTextCursor* cursor, Names& names, const std::function<bool()>& rest = {}) {
  if (!script_parse_paths_line(cursor, {names.library, names.category, names.variant}, rest)) return false;
  convert_pstring_text(names.library, 1);
  convert_pstring_text(names.category, 1);
  convert_pstring_text(names.variant, 1);
  return true;
}

void to_portable(Names& names) {
  convert_pstring_text(names.library, 0);
  convert_pstring_text(names.category, 0);
  convert_pstring_text(names.variant, 0);
}

void replace_slashes(unsigned char* name) {
  for (int i = 1; i <= name[0]; ++i)
    if (name[i] == '/') name[i] = '-';
}

// The line of the keyword, the three names and rest (the line break included): names that would
// take it past the script line limit stand there by their lengths and follow in path_data lines.
void print_names_line(const char* keyword, const Names& names, const std::string& rest) {
  script_print_paths_line({names.library, names.category, names.variant}, [&](const std::vector<std::string>& texts) {
    return std::string(keyword) + " " + texts[0] + " " + texts[1] + " " + texts[2] + rest;
  });
}

void describe_names(ScriptSession* session, size_t start, const Names& names) {
  int32_t position = static_cast<int32_t>(start);
  const int16_t labels[3] = {kLibraryLabel, kCategoryLabel, kVariantLabel};
  for (int i = 0; i < 3; ++i) {
    describe_script_data_block(labels[i], position, names.sizes[i]);
    position += names.sizes[i];
  }
  (void)session;
}

bool stop_playback() {
  stop_all_playback = 1;
  return false;
}

bool play_variant(Names& names, const PlaybackState* state) {
  PStr255 library = {};
  normalize_brush_library_name(names.library, library);
  replace_slashes(names.category);
  replace_slashes(names.variant);
  bool chosen_library = false;
  if (state && state->script_version < kLegacyLibraryVersion) {
    for (const char* legacy : kLegacyLibraries) {
      PStr255 name = {};
      pstr_from_bytes(legacy, name);
      if (!variant_definition_exists(name, names.category, names.variant)) continue;
      pstring_copy(library, name);
      chosen_library = true;
      break;
    }
  }
  bool choose = true;
  if (!chosen_library && !variant_definition_exists(library, names.category, names.variant) &&
      !find_variant_by_labels(library, names.category, names.variant)) {
    PStr255 text = {};
    int16_t kind = kLibraryMissingPrompt;
    if (pstring_equal(library, current_brush_library_name)) {
      pstr_from_bytes(pstr_bytes(names.category) + "/" + pstr_bytes(names.variant), text);
      kind = kVariantMissingPrompt;
    } else {
      pstring_copy(text, names.library);
    }
    if (!confirm_library_action(kind, text, 0)) return stop_playback();
    choose = false;
  }
  if (choose) {
    VariantChoiceRecording steps;
    if (!use_brush_library(library, true)) return stop_playback();
    select_category_by_name(names.category, true);
    const bool chosen = select_variant_by_name(names.category, names.variant, true);
    // The settings recorded after the choice are the brush's differences from the variant's
    // stored definition; the remembered settings a choice loads may have changed since (the
    // played session itself changed them when it was recorded), and would show through wherever
    // the recorded brush kept the stored value.
    if (chosen) load_stored_variant_definition();
    const bool brush_changed = steps.end_quietly();
    settle_named_variant_choice(chosen || brush_changed);
    if (!chosen) return stop_playback();
    if (state && state->mapping_active) {
      // A script played at another scale paints with a brush scaled alike.
      // The size goes through the brush controls' own path, so that the size range, the
      // controls, the dab model and the brush outline follow.
      set_size_log(brush_size_state().size_log + fixed_log(state->scale_h), false);
      build_brush_with_name(the_captured_dab.handle, true);
    }
  }
  set_clone_type(current_brush_variant.clone_type, true, true);
  if ((get_method_category() == kMethodCategoryCloning || current_brush_variant.clone_sample) && !clone_source) {
    show_alert(kScriptCloneBrushWithoutSourceAlert);
    return stop_playback();
  }
  return true;
}

// Printing gives the library name the legacy library files' extension; compiling the text takes
// it off again, so that a printed script compiles back into the record it came from and its
// carried variant goes into the library that its "variant" records name.
void drop_legacy_library_extension(unsigned char* name) {
  const char* extension = extension_of_file_type(kLegacyBrushLibraryType);
  if (!extension) return;
  const std::string ending = std::string(".") + extension;
  std::string text = c_text(name);
  if (text.size() <= ending.size()) return;
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) return;
  text.resize(text.size() - ending.size());
  pstr_from_bytes(text, name);
}

// A script names the library as its legacy file, with the extension, where the name has room for
// it whole: a name cut to make room would compile back as another library. The extension goes on
// also when the name already ends in it, as compiling takes exactly one off.
void add_legacy_library_extension(unsigned char* name) {
  const char* extension = extension_of_file_type(kLegacyBrushLibraryType);
  if (!extension || name[0] + 1 + std::strlen(extension) > 255) return;
  pstr_from_bytes(c_text(name) + "." + extension, name);
}

int16_t legacy_variant_type_index() {
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == kLegacyVariantType) return i;
  return -1;
}

}  // namespace

void write_variant_record(ScriptSession* session, const unsigned char* library, const unsigned char* category,
                          const unsigned char* variant) {
  PStr255 stored = {};
  pstring_copy(stored, library);
  library_name_to_stored_form(stored);
  put_names(session, stored, category, variant, kVariantCommandOpcode, 0, nullptr);
}

bool playing_variant_differences(const PlaybackNode* playback) {
  // A plug-in method among the differences is a record of its own between the settings.
  return playback && (playback->last_command == kVariantCommandOpcode || playback->last_command == kPluginMethodOpcode);
}

bool record_current_variant_state(ScriptSession* session) {
  write_variant_record(session, current_brush_library_name, current_category_name, current_variant_name);
  if (current_variant_number == 0) current_variant_number = 1;
  set_current_variant_by_number(current_variant_number);
  BrushVariantRecord scratch{};
  if (!read_stored_variant_definition(current_variant_name, scratch)) return false;
  // While a tool's own variant is swapped in (a stroke under way) the brush record holds the
  // tool's: what is recorded is the user's brush.
  record_differences(the_brush_substitution().user_variant(), session, scratch, put_short_setting_to_session,
                     put_fixed_setting_to_session, put_text_record_to_session);
  return true;
}

bool variant_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  Names names;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("variant", variant_command_handler) == 0 &&
             register_script_opcode(kVariantCommandOpcode, variant_command_handler, kVariantCommandFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !parse_three_names(cursor, names)) return false;
      put_names(cursor->session ? cursor->session : session, names.library, names.category, names.variant,
                kVariantCommandOpcode, 0, nullptr);
      return true;
    }
    default:
      break;
  }
  if (!header) return false;
  const size_t start = session_tell(session);
  std::vector<uint8_t> payload;
  if (!read_bytes(session, header->length - 8, payload) || !split_names(payload, 0, payload.size(), names))
    return false;
  switch (mode) {
    case kScriptPrint:
      to_portable(names);
      print_names_line("variant", names, "\n");
      return true;
    case kScriptPlay:
      return play_variant(names, static_cast<const PlaybackState*>(argument));
    case kScriptDescribe:
      describe_names(session, start, names);
      return true;
    default:
      return true;
  }
}

bool store_variant_body(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                        const uint8_t* body, int32_t size) {
  if (variant_definition_exists(library, category, variant)) return true;
  // Fields the legacy layout does not hold (the oil profile of a current record, say) take their
  // defaults: a zero there would write a definition that no reader takes back.
  BrushVariantRecord record = default_brush_record();
  // A body shorter than a legacy record cannot be converted: nothing is written for it.
  if (!from_legacy_variant(record, body, size, variant)) return false;
  TQZStringUTF8 folder;
  brush_category_folder_path(library, category, folder, kUserBase);
  std::error_code error;
  if (!path_is_folder(folder)) std::filesystem::create_directories(folder.Bytes(), error);
  TQZStringUTF8 path;
  variant_definition_path(library, category, variant, path, kUserBase);
  return write_variant_definition_file(record, path);
}

bool variant_body_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  Names names;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("variant_body", variant_body_command_handler) == 0 &&
             register_script_opcode(kVariantBodyOpcode, variant_body_command_handler, kVariantCommandFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t size = 0;
      if (!cursor || !parse_three_names(cursor, names, [&] {
            return script_parse_long_arg(cursor, "size", &size, 1, 0) && size >= 0 && size <= kVariantBodyLimit;
          }))
        return false;
      std::vector<uint8_t> body;
      try {
        body.resize(static_cast<size_t>(size));
      } catch (const std::bad_alloc&) {
        error_alert(kOutOfMemoryAlert);
        return false;
      }
      if (!script_read_hex_lines(cursor, body.data(), body.size()) || !script_expect_end_of_line(cursor)) return false;
      drop_legacy_library_extension(names.library);
      library_name_to_stored_form(names.library);
      std::vector<uint8_t> packed;
      put_names(nullptr, names.library, names.category, names.variant, 0, 0, &packed);
      ScriptSession* target = cursor->session ? cursor->session : session;
      // Records keep an even length: an odd body carries one zero byte more.
      if ((packed.size() + body.size()) % 2) body.push_back(0);
      const ScriptRecordHeader h{kVariantBodyOpcode, 0, static_cast<int32_t>(10 + packed.size() + body.size())};
      const int16_t names_length = static_cast<int16_t>(packed.size());
      session_put_bytes(target, &h, sizeof h, kScriptHeader);
      session_put_bytes(target, &names_length, 2, kScriptWords);
      session_put_bytes(target, packed.data(), static_cast<int32_t>(packed.size()), kScriptRaw);
      for (size_t at = 0; at < body.size(); at += kVariantBodyPiece) {
        const size_t piece = std::min<size_t>(kVariantBodyPiece, body.size() - at);
        session_put_bytes(target, body.data() + at, static_cast<int32_t>(piece), kScriptRaw);
      }
      return true;
    }
    default:
      break;
  }
  if (!header) return false;
  int16_t names_length = 0;
  if (session_get_bytes(session, &names_length, 2, kScriptWords) != 0) return false;
  const size_t names_start = session_tell(session);
  std::vector<uint8_t> packed;
  if (!read_bytes(session, names_length, packed) || !split_names(packed, 0, packed.size(), names)) return false;
  const int32_t size = header->length - names_length - 10;
  if (size < 0) return false;
  if (mode == kScriptDescribe) {
    describe_names(session, names_start, names);
    session->read_position += static_cast<size_t>(size);
    return true;
  }
  if (mode == kScriptPlay && !brush_library_faults().memory_prep(static_cast<uint64_t>(size))) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  std::vector<uint8_t> body(static_cast<size_t>(size));
  for (int32_t at = 0; at < size; at += kVariantBodyPiece) {
    const int32_t piece = std::min(kVariantBodyPiece, size - at);
    if (session_get_bytes(session, body.data() + at, piece, kScriptRaw) != 0) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
  }
  if (mode == kScriptPrint) {
    library_name_to_script_form(names.library);
    add_legacy_library_extension(names.library);
    to_portable(names);
    print_names_line("variant_body", names, " size " + std::to_string(static_cast<long>(size)) + "\n");
    script_print_hex_lines(body.data(), static_cast<size_t>(size));
    return true;
  }
  if (mode == kScriptPlay) {
    const int16_t index = legacy_variant_type_index();
    if (index >= 0) flip_resource_by_kind(1, index, size, body.data());
    store_variant_body(names.library, names.category, names.variant, body.data(), size);
  }
  return true;
}
