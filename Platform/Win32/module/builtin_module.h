// Modules that live inside the process: the layers register them by name ("MAPI32.DLL",
// "TWAIN_32.DLL", "shell32.dll", test fakes) with their export tables, and LoadLibrary finds
// them before it looks for a file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resource_file.h"
#include "win32_module.h"

namespace plat {

struct BuiltinModule {
  struct Export {
    std::string name;      // empty: exported by ordinal only
    uint16_t ordinal = 0;  // 0: exported by name only
    FARPROC address = nullptr;
  };
  std::string name;  // "MAPI32.DLL"; compared ignoring case, ".dll" implied
  std::vector<Export> exports;
  std::shared_ptr<const ResourceFile> resources;  // optional
  // Called when the last reference is freed: the library's own end, where it puts away what it
  // kept while it was loaded.
  void (*detach)() = nullptr;
};

// False when a built-in module of that name is registered already.
bool register_builtin_module(BuiltinModule module);
// Removes the registration; a loaded instance stays usable until it is freed.
bool unregister_builtin_module(const std::string& name);

}  // namespace plat
