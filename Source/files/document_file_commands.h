// The File menu's document files: new documents, opening, placing, saving, reverting and the
// recent files, and the brush creator's window.
#pragma once

#include <cstdint>
#include <string>

class picture;

constexpr int16_t kNewDocumentHeight = 768;
constexpr int16_t kNewDocumentWidth = 1024;
constexpr uint32_t kNewDocumentPaper = 0xFFFFFF;
constexpr int16_t kNewDocumentOpcode = 19;

struct DocumentFileCommandsState {
  uint8_t post_open_flag = 0;  // the reader's mark for the document it opened last
  int16_t documents_made = 0;
};
DocumentFileCommandsState& document_file_commands_state();

// File > New: a new document of the default size, named as new documents are, in a window of its own.
void new_document_dialog(int16_t flag);
void open_document_dialog();
void open_recent_file(int16_t item, int16_t flag);
void place_file();
void save_document(int16_t a, int16_t b, int16_t c);
void save_document_as();
void iterative_save();
void revert_document(int16_t flag);
void show_brush_creator();
// File > Open's core; the picture opened, null when none was.
picture* open_document(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h, int16_t i, int16_t j, const std::string& title);
void open_document_with_title(int16_t a, int16_t b, int16_t c, int16_t d, const std::string& title, int16_t e);
uint8_t& document_reader_post_open_flag();
