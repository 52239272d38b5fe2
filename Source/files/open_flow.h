// Opening a file as a document: the open dialog with its remembered folder, its preview and its
// numbered-files and browse choices; a window that shows the file already; movie files; and the
// reading of the chosen file by the reader of its format. The new canvas has no window; the
// caller shows it or uses it otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "TbxFileLocation.h"

class canvas;

constexpr int16_t kOpenDialogFolderSlot = 1;
constexpr int16_t kSaveDialogFolderSlot = 2;
constexpr int16_t kNativeOpenDialogFolderSlot = 4;
constexpr int16_t kAlertCannotOpen = 19;
constexpr int16_t kOpenPromptList = 1;
constexpr int16_t kOpenPromptItem = 8;
constexpr int16_t kOpenDialogTemplate = 1620;

// The arguments of an open request, in the order open_document takes them.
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

// The new canvas; null when nothing was opened (cancelled, failed, an open window brought
// forward, handed to the movie code). With for_place and the dialog the chosen file goes into
// location and the result is kChoseForPlace.
canvas* open_document(FileLocation* location, const OpenRequest& request);
canvas* open_document(FileLocation* location, bool into_current, bool native_only, bool for_place, uint8_t read_option1,
                      uint8_t read_option2, uint8_t read_option3, bool report_errors, bool remember_recent,
                      std::string* path, const unsigned char* prompt);
canvas* const kChoseForPlace = reinterpret_cast<canvas*>(static_cast<intptr_t>(-1));

// The document other than except, opened from or saved to a file, that a window shows for the
// file name in the location's folder; null when there is none.
canvas* document_in_window_for_file(const FileLocation& location, const std::string& name, const canvas* except);
// Reads the file by the reader of its type; false (and no canvas) when it could not be read, or
// when a question about the file was cancelled, which cancelled (when given) tells apart.
bool open_by_type(const FileLocation& location, const OpenRequest& request, canvas** out, int16_t* out_code,
                  bool* cancelled = nullptr);
// The same for a full path, its type from its extension (an unknown one always shows alert 19).
bool open_path_by_type(const std::string& path, const OpenRequest& request, canvas** out, int16_t* out_code);
// Opens and shows the file; true when a document was opened.
bool open_and_show(FileLocation* location, bool report_errors, uint8_t read_option2, bool remember_recent,
                   const std::string* path);
// Files from outside the program (dropped, on the command line, from a second start): the file
// system's error when no file location can be made, else what the dispatch did.
int32_t open_finder_file(const unsigned char* name, int16_t volume, uint32_t folder_id, bool print, uint8_t* printed);
int32_t open_external_file(FileLocation* location, bool print, bool libraries_ignored, uint8_t* printed);
