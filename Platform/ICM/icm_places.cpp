#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "icm.h"
#include "icm_places.h"
#include "user_folders.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::icm {

namespace {

constexpr const char* kDisplayProfileFile = "sRGB Color Space Profile.icc";

// The layer's own colour directory, in the user's data folder (a folder beside the program's
// preferences would be listed as a workspace), always holding the standard sRGB profile that
// displays report as theirs.
std::string own_color_directory() {
  const std::string data = plat::user_data_folder();
  return data.empty() ? std::string() : data + "/Color";
}

std::string own_display_profile() {
  const std::string folder = own_color_directory();
  if (folder.empty()) return std::string();
  const std::string path = folder + "/" + kDisplayProfileFile;
  std::error_code error;
  if (std::filesystem::exists(path, error)) return path;
  std::filesystem::create_directories(folder, error);
  if (error) return std::string();
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  if (!srgb) return std::string();
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetWide(text, "en", "US", L"sRGB IEC61966-2.1");
  cmsWriteTag(srgb, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  // Written beside and moved into place, so a second program never reads half a file.
  const std::string partial = path + ".part";
  const bool saved = cmsSaveProfileToFile(srgb, partial.c_str());
  cmsCloseProfile(srgb);
  if (!saved) return std::string();
  std::filesystem::rename(partial, path, error);
  return error ? std::string() : path;
}

// Copies text with its terminating zero into a buffer of *size units (or bytes_per_unit bytes
// each); the size needed when it does not fit.
BOOL copy_out(const std::wstring& text, LPWSTR buffer, DWORD* size, DWORD bytes_per_unit) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1) * bytes_per_unit;
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  *size = needed;
  return TRUE;
}

}  // namespace

IcmPlaces& icm_places() {
  static IcmPlaces places;
  return places;
}

std::vector<std::string> shared_color_directories() {
  std::vector<std::string> candidates;
  if (icm_places().shared_directories) {
    candidates = *icm_places().shared_directories;
  } else {
    const char* listed = std::getenv("XDG_DATA_DIRS");
    std::string dirs = listed && *listed ? listed : "/usr/local/share:/usr/share";
    std::vector<std::string> data;
    for (size_t start = 0; start <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', start), dirs.size());
      // Relative entries are ignored, as the base-directory rules say.
      if (end > start && dirs[start] == '/') data.push_back(dirs.substr(start, end - start));
      start = end + 1;
    }
    for (auto it = data.rbegin(); it != data.rend(); ++it) candidates.push_back(*it + "/color/icc");
    const std::string home = plat::home_folder();
    if (!home.empty()) candidates.push_back(home + "/.color/icc");
    const std::string data_home = plat::xdg_base_folder("XDG_DATA_HOME", ".local/share");
    // The user's own data folder in the system folders' layout, and in the one colour daemons use.
    if (!data_home.empty()) candidates.push_back(data_home + "/color/icc");
    if (!data_home.empty()) candidates.push_back(data_home + "/icc");
  }
  std::vector<std::string> found;
  for (const std::string& folder : candidates) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) continue;
    if (std::find(found.begin(), found.end(), folder) == found.end()) found.push_back(folder);
  }
  return found;
}

}  // namespace plat::icm

BOOL GetColorDirectoryW(LPCWSTR machine_name, LPWSTR buffer, PDWORD size) {
  if (!size || (machine_name && *machine_name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string folder = plat::icm::icm_places().color_directory;
  if (folder.empty()) {
    // The own directory is made, with its display profile, the first time it is asked for.
    plat::icm::own_display_profile();
    folder = plat::icm::own_color_directory();
  }
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The size is in bytes, a wide character being one unit of the buffer.
  return plat::icm::copy_out(plat::from_utf8(folder), buffer, size, sizeof(wchar_t));
}

BOOL GetICMProfileW(HDC dc, LPDWORD size, LPWSTR buffer) {
  if (!dc || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string& chosen = plat::icm::icm_places().display_profile;
  const std::string path = chosen.empty() ? plat::icm::own_display_profile() : chosen;
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return plat::icm::copy_out(plat::from_utf8(path), buffer, size, 1);
}
