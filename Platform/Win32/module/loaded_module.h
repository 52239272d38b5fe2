// A module the process has loaded (inside this library only).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "builtin_module.h"
#include "string_table_block.h"

namespace plat {

struct LoadedModule;

// What an HRSRC points to: one resource of one module.
struct ResourceRef {
  LoadedModule* module;
  const ResourceEntry* entry;
};

struct LoadedModule {
  enum class Kind { program, builtin, shared_object, data_file };
  Kind kind = Kind::program;
  std::string load_key;        // identity for repeated loads: "builtin:<name>" or the real path
  std::string name_key;        // folded file name ("mapi32.dll"), for GetModuleHandle
  std::string path;            // the file, for shared objects and data files
  std::string resource_path;   // where resources are read from; empty for built-ins
  void* dl = nullptr;          // dlopen handle
  int references = 1;
  std::vector<BuiltinModule::Export> exports;
  void (*detach)() = nullptr;  // built-ins only
  uintptr_t handle = 0;

  // Resources are read at the first resource call and live as long as the module.
  std::mutex resource_mutex;
  bool resources_read = false;
  std::shared_ptr<const ResourceFile> resources;
  std::map<const ResourceEntry*, std::unique_ptr<ResourceRef>> refs;
  std::set<const ResourceRef*> valid_refs;
  std::map<uint16_t, std::unique_ptr<StringTableBlock>> string_blocks;
};

// The module of a handle (NULL: the program); null with ERROR_INVALID_HANDLE set otherwise.
std::shared_ptr<LoadedModule> module_from_handle(HMODULE module);

// Lower-case ASCII, ".dll" appended when the name has no extension.
std::string fold_module_name(std::string_view name);

}  // namespace plat
