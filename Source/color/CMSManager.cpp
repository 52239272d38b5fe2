#include "color/CMSManager.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <vector>

#include "color/cm_settings.h"
#include "color/ICMTransform.h"
#include "color/Win_CMProfile.h"
#include "icm.h"
#include "icm_places.h"
#include "win32_module.h"
#include "win32_registry.h"
#include "win32_strings.h"

namespace {

constexpr const char* kMatchersKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM\\ICMatchers";

void reverse_bytes(uint32_t* pixels, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) pixels[i] = __builtin_bswap32(pixels[i]);
}

std::wstring text_of(const wchar_t* category, const wchar_t* key) {
  return StringTable::Instance()->Lookup(category, key);
}

}  // namespace

bool adobe_cmm_registered() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMatchersKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  DWORD longest_name = 0, longest_data = 0;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                       &longest_data, nullptr, nullptr) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return false;
  }
  std::vector<char> name(longest_name + 1);
  std::vector<BYTE> data(longest_data + 1);
  bool found = false;
  for (DWORD index = 0; !found; ++index) {
    DWORD name_chars = static_cast<DWORD>(name.size());
    DWORD data_bytes = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, index, name.data(), &name_chars, nullptr, &type, data.data(), &data_bytes) !=
        ERROR_SUCCESS)
      break;
    if (type != REG_SZ || name_chars < 4 || std::memcmp(name.data(), "ADBE", 4) != 0) continue;
    data[std::min<size_t>(data_bytes, data.size() - 1)] = 0;
    HMODULE module = LoadLibraryA(reinterpret_cast<const char*>(data.data()));
    if (!module) continue;
    found = GetProcAddress(module, "CMTranslateColors") != nullptr;
    FreeLibrary(module);
  }
  RegCloseKey(key);
  return found;
}

bool adobe_cmm_installed() {
  static const bool installed = adobe_cmm_registered();
  return installed;
}

std::wstring profile_key_for_description(const CMProfileTable& table, const std::wstring& description) {
  for (const auto& [path, text] : table)
    if (text == description) return path;
  return std::wstring();
}

CMSManager* CMSManager::Instance() {
  static CMSManager manager;
  return &manager;
}

CMSManager::CMSManager() {
  // The default engine is selected whatever the settings say, until a conversion or a
  // document's transform chooses.
  SelectCMM(kWindowsEngine);
  engines[kWindowsEngine] = text_of(L"CM Settings Dialog", L"Windows ICM");
  if (adobe_cmm_installed()) engines[kAdobeEngine] = text_of(L"CM Settings Dialog", L"Adobe ICM");
  BuildProfileLists();
}

std::wstring CMSManager::WindowsEngineName() { return text_of(L"CM Settings Dialog", L"Windows ICM"); }
std::wstring CMSManager::DefaultRgbProfileName() { return text_of(L"Color Management", L"Default RGB profile"); }
std::wstring CMSManager::DefaultCmykProfileName() { return text_of(L"Color Management", L"Default CMYK profile"); }
std::wstring CMSManager::DefaultPresetName() { return text_of(L"PresetControlStrings", L"PresetsDefaultName"); }

void CMSManager::SelectEngine() { SelectCMM(selected_cm_engine()); }

void CMSManager::BuildProfileLists() {
  // The desktop's shared profile folders stand beside the colour directory, and go first so that
  // the colour directory's and the program's copies win a tie.
  for (const std::string& shared : plat::icm::shared_color_directories())
    ScanProfileFolder(plat::from_utf8(shared) + L"/");
  wchar_t directory[260] = {};
  DWORD size = sizeof(directory);
  // Without a colour directory (none, or its path too long) only the program's folder is scanned.
  if (GetColorDirectoryW(nullptr, directory, &size)) ScanProfileFolder(std::wstring(directory) + L"/");
  const std::wstring own = cm_profile_content_folder_path();
  if (!own.empty()) ScanProfileFolder(own);
}

void CMSManager::ScanProfileFolder(std::wstring folder) {
  VisitedFolders visited;
  ScanProfileFolder(folder, visited);
}

void CMSManager::ScanProfileFolder(const std::wstring& folder, VisitedFolders& visited) {
  // Links are followed, so a folder is known by what it is, not by the path that reached it.
  struct stat info {};
  if (::stat(plat::to_utf8(folder).c_str(), &info) != 0) return;
  if (!visited.emplace(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)).second) return;
  std::error_code error;
  std::filesystem::directory_iterator entries(plat::to_utf8(folder), error);
  if (error) return;
  ICMProfile* profile = Win_CMProfile::Create();
  if (!profile) return;
  for (const std::filesystem::directory_entry& entry : entries) {
    std::error_code kind_error;
    const std::wstring path = plat::from_utf8(entry.path().string());
    if (entry.is_directory(kind_error)) {
      ScanProfileFolder(path + L"/", visited);
      continue;
    }
    if (!profile->Open(path) || profile->description.empty()) continue;
    const std::array<uint8_t, 12> date = profile->CreationDateTime();
    AddProfile(profile->IsRGB() ? rgbProfiles : cmykProfiles, path, profile->description, date);
    if (profile->IsOutputClass()) AddProfile(outputProfiles, path, profile->description, date);
  }
  profile->Release();
}

void CMSManager::AddProfile(CMProfileTable& table, const std::wstring& path, const std::wstring& description,
                            const std::array<uint8_t, 12>& date) {
  const std::wstring listed = profile_key_for_description(table, description);
  if (!listed.empty()) {
    ICMProfile* other = Win_CMProfile::Create();
    std::array<uint8_t, 12> listed_date{};
    if (other) {
      other->Open(listed);
      listed_date = other->CreationDateTime();
      other->Release();
    }
    if (std::memcmp(date.data(), listed_date.data(), date.size()) < 0) return;
    table.erase(listed);
  }
  table[path] = description;
}

bool CMSManager::TranslatePixels(const ICMTransform* transform, uint32_t* pixels, uint32_t row_bytes,
                                 uint32_t rows) const {
  if (!transform) return false;
  const uint32_t width = row_bytes / 4;
  const uint64_t count = uint64_t{width} * rows;
  const bool reversed = transform->EngineId() == kAdobeEngine && count != 0;
  if (reversed) reverse_bytes(pixels, count);
  const BOOL ok = TranslateBitmapBits(transform->handle, pixels, BM_xRGBQUADS, width, rows, row_bytes, pixels,
                                      BM_xRGBQUADS, row_bytes, nullptr, 0);
  if (reversed) reverse_bytes(pixels, count);
  return ok != 0;
}

bool CMSManager::TranslateToRgb(const ICMTransform* transform, uint32_t* input, uint8_t input_is_cmyk,
                                uint32_t* output, uint32_t row_bytes, uint32_t rows) const {
  if (!transform) return false;
  const uint32_t width = row_bytes / 4;
  const uint64_t count = uint64_t{width} * rows;
  const bool reversed = transform->EngineId() == kAdobeEngine && count != 0;
  if (reversed) reverse_bytes(input, count);
  const BOOL ok = TranslateBitmapBits(transform->handle, input, input_is_cmyk ? BM_CMYKQUADS : BM_xRGBQUADS, width,
                                      rows, row_bytes, output, BM_xRGBQUADS, row_bytes, nullptr, 0);
  if (reversed) reverse_bytes(output, count);
  return ok != 0;
}
