#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "handles.h"
#include "loaded_module.h"
#include "module_resources.h"
#include "win32_strings.h"

namespace plat {
namespace {

#if defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kThisMachine = EM_386;
#else
#error "unknown machine: add its ELF machine number"
#endif
constexpr unsigned char kThisClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

struct Modules {
  std::mutex mutex;  // loads, frees and the registrations
  HandleTable<LoadedModule> table{kKindModule};
  std::map<std::string, uintptr_t> loaded;  // load_key → handle
  std::map<std::string, BuiltinModule> builtins;  // folded name → registration
  std::shared_ptr<LoadedModule> program;
  std::string program_resource_path;
};

// Never destroyed: modules may be freed from other modules' static destructors.
Modules& modules() {
  static Modules* m = new Modules;
  return *m;
}

std::string executable_path() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::shared_ptr<LoadedModule> program_locked(Modules& m) {
  if (!m.program) {
    auto p = std::make_shared<LoadedModule>();
    p->kind = LoadedModule::Kind::program;
    std::string exe = executable_path();
    p->path = exe;
    p->name_key = to_lower_ascii(std::filesystem::path(exe).filename().string());
    p->load_key = "program";
    p->resource_path = m.program_resource_path.empty() ? exe + ".rsr" : m.program_resource_path;
    p->dl = ::dlopen(nullptr, RTLD_NOW);
    p->handle = m.table.insert(p);
    m.program = p;
  }
  return m.program;
}

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

// The file names a module name may have been built under, in the order they are tried.
std::vector<std::string> candidate_file_names(const std::string& base) {
  std::string stem = base;
  bool dll = ends_with_ci(base, ".dll");
  bool has_ext = base.find('.') != std::string::npos;
  if (!has_ext) {
    dll = true;
    stem = base;
  } else if (dll) {
    stem = base.substr(0, base.size() - 4);
  }
  if (!dll) return {base};
  return {stem + ".dll", stem + ".so", "lib" + stem + ".so"};
}

// The entry of the folder whose name matches ignoring case (an exact match first).
std::string find_in_folder(const std::string& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::path exact = std::filesystem::path(folder) / name;
  if (std::filesystem::is_regular_file(exact, ec)) return exact.string();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (ec) break;
    if (iequals(entry.path().filename().string(), name) && entry.is_regular_file(ec))
      return entry.path().string();
  }
  return {};
}

// ERROR_SUCCESS when the file is an ELF shared object this process can load.
DWORD check_elf_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return win32_error_from_errno(errno);
  unsigned char ident[64] = {};
  ssize_t n = ::read(fd, ident, sizeof ident);
  ::close(fd);
  if (n < 20 || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_CLASS] != kThisClass ||
      ident[EI_DATA] != ELFDATA2LSB)
    return ERROR_BAD_EXE_FORMAT;
  uint16_t type = static_cast<uint16_t>(ident[16] | ident[17] << 8);
  uint16_t machine = static_cast<uint16_t>(ident[18] | ident[19] << 8);
  if (type != ET_DYN || machine != kThisMachine) return ERROR_BAD_EXE_FORMAT;
  return ERROR_SUCCESS;
}

HMODULE add_reference_locked(Modules& m, const std::string& key) {
  auto it = m.loaded.find(key);
  if (it == m.loaded.end()) return nullptr;
  auto mod = m.table.get(it->second);
  if (!mod) return nullptr;
  ++mod->references;
  return to_handle<HMODULE>(mod->handle);
}

HMODULE insert_locked(Modules& m, std::shared_ptr<LoadedModule> mod) {
  mod->handle = m.table.insert(mod);
  m.loaded[mod->load_key] = mod->handle;
  return to_handle<HMODULE>(mod->handle);
}

HMODULE load_file_locked(Modules& m, const std::string& path, bool data_only) {
  std::error_code ec;
  std::string real = std::filesystem::canonical(path, ec).string();
  if (ec) real = path;
  std::string key = (data_only ? "data:" : "file:") + real;
  if (HMODULE h = add_reference_locked(m, key)) return h;
  auto mod = std::make_shared<LoadedModule>();
  mod->load_key = key;
  mod->path = real;
  mod->name_key = to_lower_ascii(std::filesystem::path(path).filename().string());
  mod->resource_path = resource_path_for_module_file(path);
  if (data_only) {
    mod->kind = LoadedModule::Kind::data_file;
  } else {
    if (DWORD err = check_elf_file(real)) {
      SetLastError(err);
      return nullptr;
    }
    mod->kind = LoadedModule::Kind::shared_object;
    mod->dl = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mod->dl) {
      // The file is a loadable object, so what is missing is one of its own dependencies.
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  return insert_locked(m, std::move(mod));
}

// A bare name the dynamic loader finds on the system's library path.
HMODULE load_from_system_path_locked(Modules& m, const std::string& file_name, DWORD* error) {
  void* dl = ::dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!dl) dl = ::dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = ::dlerror();
    if (why && (std::strstr(why, "invalid ELF header") || std::strstr(why, "wrong ELF class") ||
                std::strstr(why, "file too short")))
      *error = ERROR_BAD_EXE_FORMAT;
    return nullptr;
  }
  std::string key = "system:" + to_lower_ascii(file_name);
  if (HMODULE h = add_reference_locked(m, key)) {
    ::dlclose(dl);  // our own count already holds the object
    return h;
  }
  auto mod = std::make_shared<LoadedModule>();
  mod->kind = LoadedModule::Kind::shared_object;
  mod->load_key = key;
  mod->name_key = to_lower_ascii(file_name);
  mod->dl = dl;
  return insert_locked(m, std::move(mod));
}

HMODULE load_library(const std::string& utf8_name, DWORD flags) {
  if (flags & ~(DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name = utf8_name;
  std::replace(name.begin(), name.end(), '\\', '/');
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.back() == '/') {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  bool data_only = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
  size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  Modules& m = modules();
  std::lock_guard lock(m.mutex);

  if (slash == std::string::npos) {
    std::string folded = fold_module_name(base);
    auto it = m.builtins.find(folded);
    if (it != m.builtins.end()) {
      std::string key = "builtin:" + folded;
      if (HMODULE h = add_reference_locked(m, key)) return h;
      auto mod = std::make_shared<LoadedModule>();
      mod->kind = LoadedModule::Kind::builtin;
      mod->load_key = key;
      mod->name_key = folded;
      mod->exports = it->second.exports;
      mod->detach = it->second.detach;
      mod->resources = it->second.resources;
      mod->resources_read = true;
      return insert_locked(m, std::move(mod));
    }
  }

  std::vector<std::string> folders;
  if (slash != std::string::npos)
    folders.push_back(slash == 0 ? "/" : name.substr(0, slash));
  else
    folders.push_back(program_folder());
  std::vector<std::string> names = candidate_file_names(base);
  for (const std::string& folder : folders)
    for (const std::string& file : names) {
      std::string found = find_in_folder(folder, file);
      if (!found.empty()) return load_file_locked(m, found, data_only);
    }
  DWORD error = ERROR_MOD_NOT_FOUND;
  if (slash == std::string::npos && !data_only)
    for (const std::string& file : names)
      if (HMODULE h = load_from_system_path_locked(m, file, &error)) return h;
  SetLastError(error);
  return nullptr;
}

std::string utf8_from_ansi(LPCSTR s) { return to_utf8(widen(s, CP_ACP)); }

}  // namespace

std::string fold_module_name(std::string_view name) {
  std::string out = to_lower_ascii(name);
  if (out.find('.') == std::string::npos) out += ".dll";
  return out;
}

std::shared_ptr<LoadedModule> module_from_handle(HMODULE module) {
  Modules& m = modules();
  if (!module) {
    std::lock_guard lock(m.mutex);
    return program_locked(m);
  }
  auto mod = m.table.get(from_handle(module));
  if (!mod) SetLastError(ERROR_INVALID_HANDLE);
  return mod;
}

bool register_builtin_module(BuiltinModule module) {
  Modules& m = modules();
  std::lock_guard lock(m.mutex);
  std::string key = fold_module_name(module.name);
  return m.builtins.emplace(key, std::move(module)).second;
}

bool unregister_builtin_module(const std::string& name) {
  Modules& m = modules();
  std::lock_guard lock(m.mutex);
  return m.builtins.erase(fold_module_name(name)) > 0;
}

std::string program_folder() {
  std::string exe = executable_path();
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void set_program_resource_path(const std::string& path) {
  Modules& m = modules();
  std::lock_guard lock(m.mutex);
  m.program_resource_path = path;
  if (m.program) {
    std::lock_guard res(m.program->resource_mutex);
    if (!m.program->resources_read) m.program->resource_path = path;
  }
}

std::string resource_path_for_module_file(const std::string& module_path) {
  std::filesystem::path p(module_path);
  p.replace_extension(".rsr");
  return p.string();
}

}  // namespace plat

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::load_library(plat::utf8_from_ansi(name), 0);
}

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::load_library(plat::to_utf8(name), 0);
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
  if (!name || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::load_library(plat::utf8_from_ansi(name), flags);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  auto mod = plat::module_from_handle(module);
  if (!mod) return nullptr;
  if (!name) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  bool by_ordinal = IS_INTRESOURCE(name);
  uint16_t ordinal = by_ordinal ? static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name)) : 0;
  if (mod->kind == plat::LoadedModule::Kind::builtin) {
    for (const auto& e : mod->exports)
      if (by_ordinal ? (ordinal && e.ordinal == ordinal) : (!e.name.empty() && e.name == name))
        return e.address;
  } else if (mod->dl) {
    std::string symbol = by_ordinal ? "brisal_ordinal_" + std::to_string(ordinal) : std::string(name);
    if (!by_ordinal || ordinal) {
      ::dlerror();
      if (void* p = ::dlsym(mod->dl, symbol.c_str())) return reinterpret_cast<FARPROC>(p);
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  plat::Modules& m = plat::modules();
  std::shared_ptr<plat::LoadedModule> mod;
  {
    std::lock_guard lock(m.mutex);
    mod = m.table.get(plat::from_handle(module));
    if (!mod) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (mod->kind == plat::LoadedModule::Kind::program) return TRUE;  // the program stays
    if (--mod->references > 0) return TRUE;
    m.table.remove(mod->handle);
    m.loaded.erase(mod->load_key);
  }
  // Outside the lock: the library's end may load or free modules of its own.
  if (mod->detach) mod->detach();
  if (mod->dl) ::dlclose(mod->dl);
  mod->dl = nullptr;
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return plat::to_handle<HMODULE>(plat::module_from_handle(nullptr)->handle);
  return GetModuleHandleW(plat::widen(name, CP_ACP).c_str());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  auto program = plat::module_from_handle(nullptr);
  if (!name) return plat::to_handle<HMODULE>(program->handle);
  std::string utf8 = plat::to_utf8(name);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  std::string base = utf8.substr(utf8.rfind('/') == std::string::npos ? 0 : utf8.rfind('/') + 1);
  std::string folded = plat::fold_module_name(base);
  std::vector<std::string> keys = {folded};
  for (const std::string& f : plat::candidate_file_names(base)) keys.push_back(plat::to_lower_ascii(f));
  HMODULE found = nullptr;
  plat::modules().table.for_each([&](const std::shared_ptr<plat::LoadedModule>& mod) {
    if (found) return;
    if (std::find(keys.begin(), keys.end(), mod->name_key) != keys.end() ||
        (mod->kind == plat::LoadedModule::Kind::program && plat::iequals(mod->name_key, base)))
      found = plat::to_handle<HMODULE>(mod->handle);
  });
  if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
  return found;
}
