/*
 * Gives each kind of file dialog a starting folder that outlasts the dialog. Each accessor hands
 * out one static object per kind; the object holds only its preference key, so reads and writes
 * meet in the preference store. A read offers the Documents folder as the initial value, and
 * library_location picks the object for a content type number.
 */
#include "content/file_dialog_locations.h"

#include "files/file_paths.h"
#include "Framework/DataSource.h"
#include "tbx_file.h"

using Vantyr::Brisal::Framework::DataSource;

// The word completes the key: "Movies" gives "Brisal/FileIO/IOLocations/Movies". Two objects with
// one word would share a folder, and a changed word would no longer find the stored one.
FileDialogLocation_DefaultsToDocumentFolder::FileDialogLocation_DefaultsToDocumentFolder(const char* word)
    : key_(std::string(kFileDialogLocationsKey) + word) {}

std::wstring FileDialogLocation_DefaultsToDocumentFolder::GetLocation() {
  TQZStringUTF8 documents;
  std::wstring initial;
  // A folder without a path (0) and a negative error both leave the initial value empty.
  if (documents_folder_path(documents) == kDocumentsFolderFound) initial = documents.GetWide();
  // The stored value, once the preferences are in, replaces the initial one; the source writes
  // what it holds when it goes, so the first call stores the Documents folder.
  DataSource<std::wstring> source(key_.Bytes(), initial, true);
  return source.GetValue();
}

void FileDialogLocation_DefaultsToDocumentFolder::SetLocation(const std::wstring& folder) {
  // The empty initial value is a placeholder that SetValue replaces before the source goes.
  DataSource<std::wstring> source(key_.Bytes(), std::wstring(), true);
  source.SetValue(folder);
}

namespace {

IFileDialogLocations* papers_location() {
  // Static, so the pointer stays valid after the return; callers must not delete it.
  static FileDialogLocation_DefaultsToDocumentFolder location("Papers");
  return &location;
}

IFileDialogLocations* friskets_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Friskets");
  return &location;
}

IFileDialogLocations* brush_looks_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("BrushLooks");
  return &location;
}

IFileDialogLocations* sessions_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Sessions");
  return &location;
}

IFileDialogLocations* image_portfolio_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("ImagePortfolio");
  return &location;
}

IFileDialogLocations* gradations_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Gradations");
  return &location;
}

}  // namespace

IFileDialogLocations* color_mixer_colors_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("ColorMixerColors");
  return &location;
}

IFileDialogLocations* movies_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Movies");
  return &location;
}

IFileDialogLocations* nozzles_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Nozzles");
  return &location;
}

IFileDialogLocations* patterns_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Patterns");
  return &location;
}

IFileDialogLocations* lightings_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Lightings");
  return &location;
}

IFileDialogLocations* weavings_location() {
  static FileDialogLocation_DefaultsToDocumentFolder location("Weavings");
  return &location;
}

IFileDialogLocations* library_location(int16_t type) {
  // Fetched ahead of the switch, so the Papers object is made whatever the type; 1, 0 and 11 all
  // fall back to it.
  IFileDialogLocations* papers = papers_location();
  switch (type) {
    case 2: return friskets_location();
    case 3: return brush_looks_location();
    case 4: return sessions_location();
    case 5: return image_portfolio_location();
    case 6: return gradations_location();
    case 7: return weavings_location();
    case 8: return lightings_location();
    case 9: return patterns_location();
    case 10: return nozzles_location();
    default: return papers;
  }
}

TbxResult documents_folder_path(TQZStringUTF8& out) {
  FileRef folder{};
  const TbxResult result = tbx_find_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &folder);
  if (result != kTbxNoErr) return result;
  // Callers must compare with kDocumentsFolderFound (1): a test for a non-negative result would
  // also accept 0, where out holds no path.
  return path_from_file_ref(out, folder) ? kDocumentsFolderFound : kDocumentsFolderUnnamed;
}
