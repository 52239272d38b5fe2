#include "files/document_file_commands.h"

#include "app/dialogs/feature_availability.h"
#include "document/tree/canvas_creation.h"
#include "scripts/session_script.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"

DocumentFileCommandsState& document_file_commands_state() {
  static DocumentFileCommandsState state;
  return state;
}

void new_document_dialog(int16_t flag) {
  ++document_file_commands_state().documents_made;
  const std::string name = next_default_document_name();
  canvas* document = create_canvas(kNewDocumentHeight, kNewDocumentWidth, name, kNewDocumentPaper, false);
  if (!document) return;
  document->set_file_name(name);
  if (!open_document_window(document, false, "")) return;
  record_opcode(kNewDocumentOpcode);
}

void open_document_dialog() {
  report_feature_unavailable("Open");
}

void open_recent_file(int16_t, int16_t) {
  report_feature_unavailable("Open Recent");
}

void place_file() {
  report_feature_unavailable("Place");
}

void save_document(int16_t, int16_t, int16_t) {
  report_feature_unavailable("Save");
}

void save_document_as() {
  report_feature_unavailable("Save As");
}

void iterative_save() {
  report_feature_unavailable("Iterative Save");
}

void revert_document(int16_t) {
  report_feature_unavailable("Revert");
}

void show_brush_creator() {
  report_feature_unavailable("Brush Creator");
}

picture* open_document(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, const std::string&) {
  report_feature_unavailable("Open");
  return nullptr;
}

void open_document_with_title(int16_t, int16_t, int16_t, int16_t, const std::string&, int16_t) {
  report_feature_unavailable("Open");
}

uint8_t& document_reader_post_open_flag() { return document_file_commands_state().post_open_flag; }
