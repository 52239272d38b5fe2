// The two runners through which older code asks the user for a file with the toolkit's file
// dialogs, and the folder memory they open in.
#pragma once

#include <cstdint>
#include <string>

#include "QZStringUTF8.h"

// Where file dialogs open and what they remember: the document folder unless a caller keeps
// its own.
class IFileDialogLocations {
 public:
  virtual ~IFileDialogLocations() = default;
  // The folder a dialog starts in.
  virtual std::wstring GetLocation() = 0;
  // The folder of the file the user confirmed, for the next dialog of the kind.
  virtual void SetLocation(const std::wstring& folder) = 0;
};

// True when the user confirmed; out_path then holds the chosen folder and name. '????' offers
// no type of the dialog's own.
bool run_file_save_dialog(TQZStringUTF8& out_path, const TQZStringUTF8& title, const TQZStringUTF8& default_name,
                          uint32_t type, IFileDialogLocations& locations);
bool run_file_open_dialog(TQZStringUTF8& out_path, uint32_t* out_type, const TQZStringUTF8& title, int16_t count,
                          const uint32_t* types, IFileDialogLocations& locations);
