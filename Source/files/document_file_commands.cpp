/*
 * Connects the File menu's commands to canvas creation, the open flow and document windows.
 * Opening has two stages: a chosen file is first read into a canvas without a window, then either
 * handed to the caller or shown. A new document is built directly, and recorded for scripts once
 * its window exists.
 */
#include "files/document_file_commands.h"

#include <cstring>

#include "app/dialogs/feature_availability.h"
#include "document/tree/canvas_creation.h"
#include "scripts/session_script.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "files/open_flow.h"
#include "document/tree/cruiser.h"
#include "document/tree/canvas.h"

DocumentFileCommandsState& document_file_commands_state() {
  static DocumentFileCommandsState state;
  return state;
}

void new_document_dialog(int16_t) {
  ++document_file_commands_state().documents_made;
  const std::string name = next_default_document_name();
  // Height comes before width here: 768, then 1024.
  canvas* document = create_canvas(kNewDocumentHeight, kNewDocumentWidth, name, kNewDocumentPaper, false);
  if (!document) return;
  document->set_file_name(name);
  if (!open_document_window(document, false, "")) return;
  record_opcode(kNewDocumentOpcode);
}

namespace {

// The open dialog (titled by the prompt when one is given) and the chosen file read as a new
// canvas without a window; null when nothing was opened.
canvas* choose_and_open(const std::string& prompt) {
  // A length-prefixed string: byte 0 holds the length, so at most 255 bytes of text fit. A
  // 300-byte prompt keeps its first 255. The request only points at this array, which must outlive
  // the open_document call.
  unsigned char text[256] = {};
  OpenRequest request;
  if (!prompt.empty()) {
    const size_t length = prompt.size() < 255 ? prompt.size() : 255;
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, prompt.data(), length);
    request.prompt = text;
  }
  canvas* document = open_document(nullptr, request);
  // kChoseForPlace is a marker, not a document, and must not reach code that would use it as a
  // canvas.
  return document == kChoseForPlace ? nullptr : document;
}

void show_opened(canvas* document) {
  // Without a window nothing else here would keep the canvas, so it is released.
  if (document && !open_document_window(document, false, "")) release_cruiser(document);
}

}  // namespace

void open_document_dialog() { show_opened(choose_and_open(std::string())); }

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

// Only the title is used. The canvas returned has no window yet; showing or releasing it falls to
// the caller.
picture* open_document(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                       const std::string& title) {
  return choose_and_open(title);
}

void open_document_with_title(int16_t, int16_t, int16_t, int16_t, const std::string& title, int16_t) {
  show_opened(choose_and_open(title));
}

// Returned by reference, so callers can set the shared flag as well as read it.
uint8_t& document_reader_post_open_flag() { return document_file_commands_state().post_open_flag; }
