// What the whole-program tests of the recovery copies share: the state a killed run leaves for
// the next start, and the copies a round wrote into its record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "recovery_core.h"
#include "win32_registry.h"
#include "win32_strings.h"

namespace e2e {

// What a run killed after the library had listed the copies leaves for the next start: the state
// of a run that did not end, and the folder the library knows it by.
inline bool leave_listed_as_killed(const std::string& folder, const std::vector<std::string>& copies) {
  rcv::RecoveryState killed;
  killed.runEnded = false;
  killed.copies = copies;
  if (!rcv::write_state_file(folder + "/" + rcv::kStateFileName, killed)) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, rcv::kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  RegSetValueExA(key, rcv::kFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
  return true;
}

// The copies' paths a round wrote into the record, in UTF-8 as the library reads them.
inline std::vector<std::string> copies_in_record(const std::vector<uint8_t>& record) {
  std::vector<std::string> copies;
  for (size_t at = kRecoveryCopiesOffset; at + 1 < record.size();) {
    const std::u16string path(reinterpret_cast<const char16_t*>(record.data() + at));
    if (path.empty()) break;
    copies.push_back(plat::to_utf8(plat::from_utf16(path)));
    at += (path.size() + 1) * 2;
  }
  return copies;
}

}  // namespace e2e
