#include "files/new_image_settings.h"

#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/text_conversions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "scripts/session_script.h"
#include "windows/document_lifecycle.h"
#include "windows/new_image_dialog.h"

NewImageSettings& new_image_settings() {
  static NewImageSettings settings;
  return settings;
}

void record_new_3(const NewImageSettings& s, const unsigned char* name) {
  if (!any_session_recording()) return;
  // The name padded as a path: its length byte and text, with a zero byte when the length is
  // even, so that it fills an even number of bytes.
  std::vector<uint8_t> padded(name, name + 1 + name[0]);
  if (name[0] % 2 == 0) padded.push_back(0);
  const int16_t shorts_before[2] = {s.width, s.height};
  const int16_t units[3] = {s.width_unit, s.height_unit, s.resolution_unit};
  const uint32_t colour = s.paper_color;
  const int16_t tail[2] = {s.movie, s.frames};
  const ScriptRecordHeader header{kNew3Opcode, 0, static_cast<int32_t>(38 + padded.size())};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(shorts_before, 4, kScriptWords);
  record_to_all_sessions(&s.resolution, sizeof s.resolution, kScriptExtended);
  record_to_all_sessions(units, 6, kScriptWords);
  record_to_all_sessions(&colour, 4, kScriptLongs);
  record_to_all_sessions(tail, 4, kScriptWords);
  record_to_all_sessions(padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
}

void file_new_command() {
  NewImageSettings& s = new_image_settings();
  s.movie = 0;
  std::string name;
  if (!run_new_image_dialog(&s.width, &s.height, &s.resolution, &s.width_unit, &s.height_unit, &s.resolution_unit,
                            &s.paper_color, &s.movie, &s.frames, &name, false))
    return;
  if (s.movie) {
    alert_message_text("Frame stacks cannot be made in this version. Choose Image to make a document.");
    return;
  }
  if (!new_document(s.width, s.height, s.resolution, s.width_unit, s.height_unit, s.resolution_unit,
                    s.paper_color & 0x00FFFFFFu, 0, name))
    return;
  unsigned char recorded[256] = {};
  if (current_canvas) string_to_pstring_mac(current_canvas->file_name, recorded);
  record_new_3(s, recorded);
}
