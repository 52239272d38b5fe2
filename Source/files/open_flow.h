// Opening a file as a document: the open dialog with its remembered folder, and the reading of
// the chosen file by the reader of its format. The new canvas has no window; the caller shows it
// or uses it otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "TbxFileLocation.h"

class canvas;

constexpr int16_t kOpenDialogFolderSlot = 1;
constexpr int16_t kNativeOpenDialogFolderSlot = 4;
constexpr int16_t kAlertCannotOpen = 19;
constexpr int16_t kOpenPromptList = 1;
constexpr int16_t kOpenPromptItem = 8;

struct OpenRequest {
  bool into_current = false;   // read into the current document (revert)
  bool native_only = false;    // offer only native files
  bool for_place = false;      // only choose a file, or read one for placing
  uint8_t read_options[3] = {1, 0, 0};
  bool report_errors = true;
  bool remember_recent = true;
  std::string* path = nullptr;                // the new document's name, or the chosen name
  const unsigned char* prompt = nullptr;      // length-prefixed; null: the program's own
};

// The new canvas; null when nothing was opened (cancelled, failed). With for_place and the dialog
// the chosen file goes into spec and the result is kChoseForPlace.
canvas* open_document(FileSpec* spec, const OpenRequest& request);
canvas* const kChoseForPlace = reinterpret_cast<canvas*>(static_cast<intptr_t>(-1));

// Reads the file by the reader of its type; false (and no canvas) when it could not be read.
bool open_by_type(const FileSpec& spec, const OpenRequest& request, canvas** out, int16_t* out_code);
