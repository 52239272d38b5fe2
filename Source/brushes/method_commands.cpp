// The session commands that set the brush method: "method" (control setting 3, a 16-bit method
// number) and "plugin_method" (opcode 287, the plug-in method's name).
#include <cstring>
#include <string>

#include "brush_variant_record.h"
#include "brushes/method_categories.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"

namespace {

constexpr int16_t kMethodLabel = 250;
constexpr int16_t kPluginMethodLabel = 425;
// The method a plug-in record falls back to when its name selects no plug-in.
constexpr int16_t kOpacityMethod = 2;

// What both commands do once the brush has its new method.
void method_played() {
  // The two choices must be set from pen_type first: sync_method_controls applies the method that
  // the choices give, so stale choices would put the old method back into the brush.
  set_method_controls(current_brush_variant.pen_type);
  set_pen_type();
  sync_method_controls();
  record_current_method();
}

bool read_name(ScriptSession* session, const ScriptRecordHeader* header, unsigned char* name) {
  if (!session || !header) return false;
  // The record's length counts its 8-byte header, so the rest is the name with its length byte.
  // The limit of 256 keeps the read inside the buffer and is just enough for a 255-byte name.
  const int32_t body = header->length - 8;
  if (body < 1 || body > 256) return false;
  uint8_t bytes[256] = {};
  if (session_get_bytes(session, bytes, body, kScriptRaw) != 0) return false;
  // The length byte and the text it announces must both lie in the body: a body of 6 bytes that
  // starts with 9 is refused, since 10 bytes would be needed.
  if (bytes[0] + 1 > body) return false;
  std::memcpy(name, bytes, bytes[0] + 1u);
  return true;
}

}  // namespace

// The mode picks the job: 0 registers the command, 1 turns a text line into a record, 2 prints a
// record as text, 3 plays it and 4 describes its data. Other modes succeed without doing anything.
bool method_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case 0:
      return register_script_command_name("method", method_command) == 0 &&
             register_script_setting_handler(kMethodSetting, method_command, false) == 0;
    case 1: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t value = 0;
      if (!cursor || !script_parse_short_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor))
        return false;
      session_put_short_setting(cursor->session ? cursor->session : session, kMethodSetting, value);
      return true;
    }
    case 2: {
      int16_t value = 0;
      if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      script_print_line("method " + std::to_string(value) + "\n");
      return true;
    }
    case 3: {
      int16_t value = 0;
      if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      current_brush_variant.pen_type = value;
      method_played();
      return true;
    }
    case 4: {
      // The position is taken before the read moves it past the value.
      describe_script_short_param(kMethodLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      int16_t value = 0;
      return session_get_bytes(session, &value, 2, kScriptWords) == 0;
    }
    default:
      return true;
  }
}

bool plugin_method_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  unsigned char name[256] = {};
  switch (mode) {
    case 0:
      return register_script_command_name("plugin_method", plugin_method_command) == 0 &&
             register_script_opcode(kPluginMethodOpcode, plugin_method_command, 0) == 0;
    case 1: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_paths_line(cursor, {name})) return false;
      session_put_pstring_record(cursor->session ? cursor->session : session, kPluginMethodOpcode, name);
      return true;
    }
    case 2:
      if (!read_name(session, header, name)) return false;
      script_print_path_line(name, [](const std::string& text) { return "plugin_method " + text + "\n"; });
      return true;
    case 3: {
      if (!read_name(session, header, name)) return false;
      // A name written with its quotes inside the quotes finds the plug-in all the same.
      if (name[0] > 1 && name[1] == '"') {
        // With the 5-byte name "Ink" in quotes, four bytes move down and the length becomes 4; the
        // next test then drops the closing quote and leaves 3. A name that is a single quote skips
        // this step and is emptied by that test.
        std::memmove(name + 1, name + 2, name[0] - 1u);
        --name[0];
      }
      if (name[0] > 0 && name[name[0]] == '"') --name[0];
      if (!select_brush_plugin_by_name(name)) current_brush_variant.pen_type = kOpacityMethod;
      method_played();
      return true;
    }
    case 4:
      if (!header) return false;
      describe_script_data_block(kPluginMethodLabel, static_cast<int32_t>(session_tell(session)), header->length - 8);
      // Reading the name also checks the body's length, so a malformed record is described and
      // then reported as failed.
      return read_name(session, header, name);
    default:
      return true;
  }
}
