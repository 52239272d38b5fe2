#include "install_log_settings.h"

#include <cwctype>
#include <random>

#include "utl_path.h"
#include "win32_registry.h"

std::wstring install_log_guid_prefix() {
  std::wstring guid = L"00000000-0000-0000-0000-000000000000";
  try {
    std::random_device device;
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    for (wchar_t& c : guid)
      if (c != L'-') c = kHex[device() & 0xF];
  } catch (const std::exception&) {
    // No source of randomness: the all-zero name stands.
  }
  return guid.substr(0, 5);
}

InstallLogSettings::InstallLogSettings() {
  make_install_log_name();
  read_install_log_options();
  logging_enabled_ = !log_options_.empty();
  second_flag_ = false;
}

InstallLogSettings::~InstallLogSettings() {
  if (file_) std::fclose(file_);
}

void InstallLogSettings::make_install_log_name() {
  log_file_ = store_.GetProperty(L"OKB.LogFile");
  if (!log_file_.empty()) return;
  CUtlPath folder;
  if (!folder.SetTempFolder()) return;
  folder.Append(L"OKB%ls.log", install_log_guid_prefix().c_str());
  log_file_ = folder.GetPath();
  store_.SetProperty(L"OKB.LogFile", log_file_);
}

void InstallLogSettings::read_install_log_options() {
  log_options_ = store_.GetProperty(L"OKB.LogOptions");
  if (!log_options_.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Policies\\Microsoft\\Windows\\Installer", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return;
  wchar_t letters[25] = {};
  DWORD size = sizeof(letters) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key, L"Logging", nullptr, &type, reinterpret_cast<LPBYTE>(letters), &size) == ERROR_SUCCESS &&
      letters[0]) {
    std::wstring options = letters;
    DWORD debug = 0;
    DWORD debug_size = sizeof debug;
    if (RegQueryValueExW(key, L"debug", nullptr, &type, reinterpret_cast<LPBYTE>(&debug), &debug_size) ==
            ERROR_SUCCESS &&
        debug == 1)
      options += L'x';
    log_options_ = options;
    store_.SetProperty(L"OKB.LogOptions", log_options_);
  }
  RegCloseKey(key);
}
