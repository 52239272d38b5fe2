// Where the program's file dialogs start: one remembered folder per kind of file, kept as a
// preference ("Brisal/FileIO/IOLocations/" and the kind's word) and the user's Documents folder
// until a file of the kind was opened or saved. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/file_dialogs.h"
#include "QZStringUTF8.h"
#include "tbx_basics.h"

constexpr const char* kFileDialogLocationsKey = "Brisal/FileIO/IOLocations/";

// The one kind of location there is. Every read and write goes through a data source made for
// the call, so the next dialog always sees the stored preference.
class FileDialogLocation_DefaultsToDocumentFolder : public IFileDialogLocations {
 public:
  explicit FileDialogLocation_DefaultsToDocumentFolder(const char* word);
  // The stored folder, or the Documents folder (ending with the separator; empty when it cannot
  // be had), which the first call stores.
  std::wstring GetLocation() override;
  void SetLocation(const std::wstring& folder) override;
  const TQZStringUTF8& Key() const { return key_; }

 private:
  TQZStringUTF8 key_;
};

// The locations, each made on first use and kept to the end of the run.
IFileDialogLocations* color_mixer_colors_location();
IFileDialogLocations* movies_location();
IFileDialogLocations* nozzles_location();
IFileDialogLocations* patterns_location();
IFileDialogLocations* lightings_location();
IFileDialogLocations* weavings_location();
// The location of a content-library type (2 selections and paths ... 10 nozzles); "Papers" for
// type 1 and for any type outside 2 to 10.
IFileDialogLocations* library_location(int16_t type);
// The user's Documents folder, made when missing, ending with the separator:
// kDocumentsFolderFound with the path in out; kDocumentsFolderUnnamed when the folder exists but
// its path cannot be had; the layer's error (negative) when it cannot be found or made. Out is
// untouched unless the folder was found.
constexpr TbxResult kDocumentsFolderFound = 1;
constexpr TbxResult kDocumentsFolderUnnamed = 0;
TbxResult documents_folder_path(TQZStringUTF8& out);
