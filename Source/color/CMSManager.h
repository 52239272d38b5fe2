// The program-wide colour-management manager, built at its first use: the colour-matching
// engines that can be chosen and the tables of the profiles installed on the machine and in the
// program's own profile folder. It hands the engine of the settings to the colour engine and
// carries the translation of pixel buffers through a transform. It holds no settings, and no
// profile or transform object.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "Framework/StringTable.h"

class ICMTransform;

// Profile tables, file path to description, in the order of the paths' UTF-16 code units.
using CMProfileTable = std::map<std::wstring, std::wstring, Utf16Less>;

class CMSManager {
 public:
  static CMSManager* Instance();
  virtual ~CMSManager() = default;

  // Puts back the engine of the settings (after a conversion used another).
  void SelectEngine();

  static std::wstring WindowsEngineName();
  static std::wstring DefaultRgbProfileName();
  static std::wstring DefaultCmykProfileName();
  static std::wstring DefaultPresetName();

  // Enters a profile into a table, keeping one file per description: of two files with one
  // description the one whose date compares greater, or the later of equal ones.
  virtual void AddProfile(CMProfileTable& table, const std::wstring& path, const std::wstring& description,
                          const std::array<uint8_t, 12>& date);
  void BuildProfileLists();
  // Scans a folder and the folders below it; a folder reached again through a link (one linked
  // into itself, say) is scanned only once.
  void ScanProfileFolder(std::wstring folder);

  // Translates rows of 32-bit pixels in place (row_bytes / 4 pixels a row); false when the
  // translation fails. Pixels of the "ADBE" engine have their bytes reversed around it.
  bool TranslatePixels(const ICMTransform* transform, uint32_t* pixels, uint32_t row_bytes, uint32_t rows) const;
  // Translates CMYK (or xRGB) pixels into xRGB ones in a second buffer. With the "ADBE" engine
  // the input is left with its bytes reversed.
  bool TranslateToRgb(const ICMTransform* transform, uint32_t* input, uint8_t input_is_cmyk, uint32_t* output,
                      uint32_t row_bytes, uint32_t rows) const;

  std::map<uint32_t, std::wstring> engines;  // engine identifier to display name
  CMProfileTable rgbProfiles;
  CMProfileTable cmykProfiles;
  CMProfileTable outputProfiles;  // printer and display profiles of either space

 protected:
  // Builds the tables now (the tests make managers of their own over fixture folders).
  CMSManager();

 private:
  // Folders already scanned, by device and inode.
  using VisitedFolders = std::set<std::pair<uint64_t, uint64_t>>;
  void ScanProfileFolder(const std::wstring& folder, VisitedFolders& visited);
};

// Engine identifiers, first character in the most significant byte.
constexpr uint32_t kWindowsEngine = 0x57696E20;  // "Win "
constexpr uint32_t kAdobeEngine = 0x41444245;    // "ADBE": its pixels have their bytes reversed

// The Adobe colour-matching module is registered and exports its translation entry point;
// decided at the first call and remembered for the run.
bool adobe_cmm_installed();
// The same question asked afresh.
bool adobe_cmm_registered();
// The path of the first entry in table order whose description equals the text exactly; empty
// when none does.
std::wstring profile_key_for_description(const CMProfileTable& table, const std::wstring& description);
