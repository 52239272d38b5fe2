/*
 * Turns a layer selection into one script record holding a comma-separated list of item paths, and
 * plays such a record back. The recorder builds the list from the live selection. The handler
 * carries the same string between script text, session record and selection, one mode per call,
 * and a playback that succeeds is recorded again.
 */
#include "document/layers/layer_select_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "scripts/layer_paths.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "shapes/item_paths.h"

void record_selected_layer_paths() {
  canvas* c = current_canvas;
  if (!c || !any_session_recording()) return;
  std::string text;
  const std::vector<cruiser*> units = selected_layer_units(*c);
  // Topmost first, as the Layers list shows them, but the current layer leads: the replay makes
  // the first item it names current, and the artist's current layer need not be the topmost.
  std::vector<cruiser*> ordered(units.rbegin(), units.rend());
  // With D, C, B, A topmost first and B current, the rotation gives B, D, C, A: the others keep
  // their order. When the current layer is not among the units, nothing moves.
  if (const auto current = std::find(ordered.begin(), ordered.end(), c->current_layer); current != ordered.end())
    std::rotate(ordered.begin(), current, current + 1);
  for (cruiser* unit : ordered) {
    const std::string path = build_item_path(unit);
    if (path.empty()) continue;
    if (!text.empty()) text += ',';
    text += path;
  }
  // A Pascal string counts its length in one byte, hence 255. A longer list is not recorded at
  // all, since a cut one could end in half a path.
  if (text.empty() || text.size() > 255) return;
  record_pstring(kOpFloatingSelect, text);
}

bool floating_select_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  std::string path;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_paths_line(cursor, &path)) return false;
      session_put_pstring_record(session, kOpFloatingSelect, path);
      return true;
    }
    case kScriptPrint:
      if (session_get_pstring(session, &path) != kSessionDelivered) return false;
      script_print_path_line(path.substr(0, path.find('\0')), [](const std::string& text) { return "floating_select " + text + "\n"; });
      return true;
    case kScriptPlay:
      if (session_get_pstring(session, &path) != kSessionDelivered) return false;
      path = path.substr(0, path.find('\0'));
      if (!select_layers_by_path(path)) return false;
      record_pstring(kOpFloatingSelect, path);
      return true;
    case kScriptDescribe:
      return session_get_pstring(session, &path) == kSessionDelivered;
    default:
      return true;
  }
}
