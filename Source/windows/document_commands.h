// The document windows and views as the commands reach them: closing, clearing, mailing and
// acquiring documents, the preferences pages, tracing paper, screen mode, zoom steps, nudges and
// the key handler of the document windows.
#pragma once

#include "windows/view_rotation.h"
#include <cstdint>

#include "windows/view_toggles.h"
#include <string>

class BrslEditArea;
class canvas;
struct CommandInvocation;
struct MenuItemUpdateRecord;

constexpr int16_t kDeleteOpcode = 49;

struct DocumentCommandsState {
  uint8_t full_screen_mode = 0;
  int16_t selection_mode = 2;
  int16_t zoom_factor = 0;
  int16_t preferences_page = 0;
  uint8_t busy = 0;
  uint16_t default_name_counter = 1;
};
DocumentCommandsState& document_commands_state();

// The preferences dialog at a page (1 General ... 8 Memory and scratch).
void show_preferences_page(int16_t page);
uint8_t full_screen_mode();
void set_zoom_factor(int16_t value);
void commit_zoom_factor();
// A mixer drag, a document-window drag or the current tool tracking the mouse.
bool document_input_busy();
// The name of a new document: "Default Document Name" of "File New Dialog" with "{0}" replaced by a
// counter, which then goes up by one.
std::string next_default_document_name();
