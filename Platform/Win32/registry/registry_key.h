// One key of the registry tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "registry_value.h"

namespace plat {

struct RegistryKey {
  std::wstring name;                    // as created; look-ups ignore case
  std::weak_ptr<RegistryKey> parent;    // empty for the roots
  // Sub-keys by case-folded name, so enumeration runs in name order whatever the case.
  std::map<std::wstring, std::shared_ptr<RegistryKey>> children;
  std::vector<RegistryValue> values;    // in creation order, which enumeration follows
  bool deleted = false;                 // open handles to a deleted key fail with ERROR_KEY_DELETED
};

// Case folding shared by key and value names.
std::wstring fold_registry_name(std::wstring_view name);

}  // namespace plat
