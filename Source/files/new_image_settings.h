// File > New: the size and kind of the next new document, which the New Image dialog shows and
// edits, and the command that asks for them and makes the document.
#pragma once

#include <cstdint>

struct NewImageSettings {
  int16_t width = 810;
  int16_t height = 500;
  double resolution = 72.0;  // pixels per inch
  int16_t width_unit = 2;
  int16_t height_unit = 2;
  int16_t resolution_unit = 1;
  uint32_t paper_color = 0xFFFFFFFFu;  // all ones: white
  uint8_t movie = 0;
  int16_t frames = 1;
};

// One record for the whole run; it is not saved.
NewImageSettings& new_image_settings();

// The session command a new document is recorded as.
constexpr int16_t kNew3Opcode = 139;

// Asks for the document in the New Image dialog and makes it: a frame-stack movie when the
// dialog chose one (not available in this version: the user is told), else a new document with
// the default name. Confirmed and made: the "new_3" record follows.
void file_new_command();
// The "new_3" record of the settings and a document name (length-prefixed) to every recording.
void record_new_3(const NewImageSettings& settings, const unsigned char* name);
