// The three trees the predefined handles stand for.
#pragma once

#include <memory>

#include "registry_key.h"

namespace plat {

struct RegistryRoots {
  std::shared_ptr<RegistryKey> machine;  // HKEY_LOCAL_MACHINE
  std::shared_ptr<RegistryKey> user;     // HKEY_CURRENT_USER
  std::shared_ptr<RegistryKey> classes;  // HKEY_CLASSES_ROOT
};

RegistryRoots make_empty_registry_roots();

}  // namespace plat
