// The pattern and the nozzle library: each a folder item of the contents manager that holds two
// libraries of its kind. The first is the library the user chose, or the one shipped in the
// default content folder; the second, of the same file name in the user's folder (made empty
// there when missing), is where new items go. Interface thread only.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "content/portfolio_folder.h"
#include "tbx_basics.h"

constexpr int16_t kNozzleFolderContentKind = 8;
constexpr int16_t kPatternFolderContentKind = 12;
constexpr int16_t kPatternLibraryType = 9;  // of the library open dialog
constexpr int16_t kNozzleLibraryType = 10;

enum class LibraryFolderKind { nozzles, patterns };

class canvas;

// A folder content item with its two libraries and the slot that is current.
class PortfolioFolder : public BrisalContents {
 public:
  explicit PortfolioFolder(uint32_t signature) : signature_(signature) {}
  ~PortfolioFolder();
  PortfolioFolder(const PortfolioFolder&) = delete;
  PortfolioFolder& operator=(const PortfolioFolder&) = delete;

  uint32_t Signature() const { return signature_; }
  // The folder the item belongs to (the default content folder), not where it was resolved.
  int16_t GetContentFolderVolume() const;
  uint32_t GetContentFolderDirID() const;
  // Where the item was resolved: the user's folder after a resolve in mode 3.
  int16_t GetLocationVolume() const;
  uint32_t GetLocationDirID() const;

  // The slot's old folder is deleted (closing its library); the new one becomes current.
  void SetFirstLibrary(portfolio_folder* folder);
  void SetSecondLibrary(portfolio_folder* folder);
  // The slot's library, or null; the slot becomes current.
  ItemLibraryFile* GetFirstLibrary();
  ItemLibraryFile* GetSecondLibrary();
  ItemLibraryFile* GetCurrentLibrary() const;
  // Makes the slot holding the file current (the second is asked first); false for null or a
  // file of neither slot, the current slot then unchanged.
  bool SelectLibraryOf(const ItemLibraryFile* file);

 private:
  uint32_t signature_;
  portfolio_folder* first_ = nullptr;
  portfolio_folder* second_ = nullptr;
  portfolio_folder* current_ = nullptr;
};

// What the library code keeps of a kind's two folders.
struct LibraryFolderState {
  unsigned char library_name[256] = {};  // the first folder's library file, at most 63 bytes
  int16_t first_volume = 0;
  int32_t first_folder = 0;
  int16_t second_volume = 0;
  int32_t second_folder = 0;
  // The library last chosen with the open command; empty after the open-default command.
  char remembered_path[514] = {};
};
LibraryFolderState& library_folder_state(LibraryFolderKind kind);
PortfolioFolder& library_folder_item(LibraryFolderKind kind);

// Builds and installs both folders of the item's kind from the sub-folder of that name in the
// content folder and in the user's folder; false, the item as it was, when either has no
// library.
bool build_library_folders(const unsigned char* sub_folder, PortfolioFolder& item);
// The workspace's library opening for both kinds: each item resolved in the user's folder (its
// folder made there when the default content has one), then its folders built, from the
// remembered library when there is one. False when a kind has no library.
bool open_pattern_and_nozzle_libraries();

// A folder of the named library file in (volume, folder); null when its library does not open.
portfolio_folder* new_pattern_library_folder(const unsigned char* library_name, int16_t volume, uint32_t folder);
portfolio_folder* new_nozzle_library_folder(const unsigned char* library_name, int16_t volume, uint32_t folder);
// A custom palette's button of a library item: its library, found on the disk by name when it is
// not the current one, becomes the first library and its selector is read again. False when the
// library cannot be had.
bool make_pattern_library_current(const unsigned char* library_name);
bool make_nozzle_library_current(const unsigned char* library_name);

bool open_nozzle_library();
bool open_pattern_library();
bool open_default_nozzle_library();
bool open_default_pattern_library();

// The selector's cells read again, keeping the selected item when it is still there.
void refresh_nozzle_selector();
void refresh_pattern_selector();
// The second selector instance reads its cells; the main selector reads them again and takes
// the workspace's arrangement.
void sync_library_to_workspace(LibraryFolderKind kind, bool tell_workspace);

// The item of that name (its reference looked up by name while its block is -1) read from the
// kind's current library as a new document lying in that library's folder; null when none is
// read.
canvas* check_out_library_document(LibraryFolderKind kind, const unsigned char* name, ItemRef* reference);
// The checked-out document named after its item, substitution markers replaced.
void name_checked_out_document(canvas* document, const unsigned char* name);
