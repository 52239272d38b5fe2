#include "module_resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "icon_group.h"
#include "loaded_module.h"
#include "string_table_block.h"
#include "win32_resource_types.h"
#include "win32_strings.h"

namespace plat {
namespace {

// The module's resource file, read at the first call (missing file: no resources).
std::shared_ptr<const ResourceFile> resources_locked(LoadedModule& mod) {
  if (!mod.resources_read) {
    mod.resources_read = true;
    if (!mod.resource_path.empty() && ::access(mod.resource_path.c_str(), F_OK) == 0) {
      std::string error;
      mod.resources = ResourceFile::open(mod.resource_path, &error);
      if (!mod.resources) std::fprintf(stderr, "resources: %s\n", error.c_str());
    }
  }
  return mod.resources;
}

const ResourceEntry* find_entry_locked(LoadedModule& mod, const ResourceName& type,
                                       const ResourceName& name) {
  auto file = resources_locked(mod);
  if (!file) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::optional<FourCC> code = win32_resource_type_code(type);
  if (!code || file->count(*code) == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const ResourceEntry* entry = nullptr;
  if (name.is_number)
    entry = file->find(*code, static_cast<int16_t>(name.number));
  else if (!name.text.empty())
    entry = file->find_named(*code, narrow(name.text, CP_ACP), true);
  if (!entry) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return entry;
}

ResourceName number_name(uint16_t n) {
  ResourceName name;
  name.is_number = true;
  name.number = n;
  return name;
}

// Bytes of one resource, kept alive by the module pointer the caller holds.
template <typename Name>
const ResourceEntry* lookup(HMODULE module, LPCSTR type, Name name, std::shared_ptr<LoadedModule>* keep) {
  *keep = module_from_handle(module);
  if (!*keep) return nullptr;
  std::lock_guard lock((*keep)->resource_mutex);
  return find_entry_locked(**keep, resource_name_from(type), resource_name_from(name));
}

template <typename T, typename Decode>
std::optional<T> decoded(const ResourceEntry* entry, Decode decode) {
  if (!entry) return std::nullopt;
  std::optional<T> out = decode(entry->data.data(), entry->data.size());
  if (!out) SetLastError(ERROR_INVALID_DATA);
  return out;
}


// A named resource of the type, decoded; the module is held while its data is read.
template <typename T, typename Name, typename Decode>
std::optional<T> find_decoded(HMODULE module, LPCSTR type, Name name, Decode decode) {
  std::shared_ptr<LoadedModule> keep;
  return decoded<T>(lookup(module, type, name, &keep), decode);
}

template <typename Name>
std::optional<ResourceImage> icon_image(HMODULE module, Name name, int size) {
  std::shared_ptr<LoadedModule> keep;
  auto group = decoded<IconGroup>(lookup(module, RT_GROUP_ICON, name, &keep), decode_icon_group);
  if (!group) return std::nullopt;
  const IconGroup::Entry* best = best_icon_entry(*group, size);
  if (!best) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return decoded<ResourceImage>(
      lookup(module, RT_ICON, MAKEINTRESOURCEA(best->image_id), &keep), decode_resource_image);
}

// The decoded block holding string `id`; null when there is none. The block lives as long as
// the module, so LoadStringW can hand out pointers into it.
const std::wstring* find_string(HMODULE module, UINT id, std::shared_ptr<LoadedModule>* keep) {
  *keep = module_from_handle(module);
  if (!*keep) return nullptr;
  LoadedModule& mod = **keep;
  std::lock_guard lock(mod.resource_mutex);
  uint16_t block_number = string_block_number(id);
  auto it = mod.string_blocks.find(block_number);
  if (it == mod.string_blocks.end()) {
    const ResourceEntry* entry = find_entry_locked(mod, resource_name_from(RT_STRING), number_name(block_number));
    if (!entry) return nullptr;
    auto block = decode_string_table_block(entry->data.data(), entry->data.size());
    if (!block) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    it = mod.string_blocks.emplace(block_number, std::make_unique<StringTableBlock>(std::move(*block))).first;
  }
  const std::wstring& s = it->second->strings[string_block_index(id)];
  if (s.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return &s;
}

template <typename Name>
HRSRC find_resource(HMODULE module, Name type, Name name) {
  auto mod = module_from_handle(module);
  if (!mod) return nullptr;
  std::lock_guard lock(mod->resource_mutex);
  const ResourceEntry* entry = find_entry_locked(*mod, resource_name_from(type), resource_name_from(name));
  if (!entry) return nullptr;
  auto& ref = mod->refs[entry];
  if (!ref) {
    ref = std::make_unique<ResourceRef>(ResourceRef{mod.get(), entry});
    mod->valid_refs.insert(ref.get());
  }
  return reinterpret_cast<HRSRC>(ref.get());
}

const ResourceEntry* entry_of(HMODULE module, HRSRC resource) {
  auto mod = module_from_handle(module);
  if (!mod) return nullptr;
  std::lock_guard lock(mod->resource_mutex);
  auto* ref = reinterpret_cast<const ResourceRef*>(resource);
  if (!mod->valid_refs.count(ref)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return ref->entry;
}

}  // namespace

std::optional<MenuTemplate> find_menu_template(HMODULE module, LPCSTR name) {
  return find_decoded<MenuTemplate>(module, RT_MENU, name, decode_menu_template);
}
std::optional<MenuTemplate> find_menu_template(HMODULE module, LPCWSTR name) {
  return find_decoded<MenuTemplate>(module, RT_MENU, name, decode_menu_template);
}
std::optional<AcceleratorTable> find_accelerator_table(HMODULE module, LPCSTR name) {
  return find_decoded<AcceleratorTable>(module, RT_ACCELERATOR, name, decode_accelerator_table);
}
std::optional<AcceleratorTable> find_accelerator_table(HMODULE module, LPCWSTR name) {
  return find_decoded<AcceleratorTable>(module, RT_ACCELERATOR, name, decode_accelerator_table);
}
std::optional<DialogTemplate> find_dialog_template(HMODULE module, LPCSTR name) {
  return find_decoded<DialogTemplate>(module, RT_DIALOG, name, decode_dialog_template);
}
std::optional<DialogTemplate> find_dialog_template(HMODULE module, LPCWSTR name) {
  return find_decoded<DialogTemplate>(module, RT_DIALOG, name, decode_dialog_template);
}
std::optional<ResourceImage> find_bitmap_image(HMODULE module, LPCSTR name) {
  return find_decoded<ResourceImage>(module, RT_BITMAP, name, decode_resource_image);
}
std::optional<ResourceImage> find_bitmap_image(HMODULE module, LPCWSTR name) {
  return find_decoded<ResourceImage>(module, RT_BITMAP, name, decode_resource_image);
}
std::optional<ResourceImage> find_icon_image(HMODULE module, LPCSTR name, int size) {
  return icon_image(module, name, size);
}
std::optional<ResourceImage> find_icon_image(HMODULE module, LPCWSTR name, int size) {
  return icon_image(module, name, size);
}

std::shared_ptr<const ResourceFile> module_resource_file(HMODULE module) {
  auto mod = module_from_handle(module);
  if (!mod) return nullptr;
  std::lock_guard lock(mod->resource_mutex);
  return resources_locked(*mod);
}

}  // namespace plat

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return plat::find_resource(module, type, name);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return plat::find_resource(module, type, name);
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD) {
  // One language per resource file: the language argument has nothing to choose from.
  return plat::find_resource(module, type, name);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  static uint8_t empty_resource = 0;
  const plat::ResourceEntry* entry = plat::entry_of(module, resource);
  if (!entry) return nullptr;
  return entry->data.empty() ? &empty_resource : const_cast<uint8_t*>(entry->data.data());
}

LPVOID LockResource(HGLOBAL resource) { return resource; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const plat::ResourceEntry* entry = plat::entry_of(module, resource);
  return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }  // resources live as long as their module

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<plat::LoadedModule> keep;
  const std::wstring* s = plat::find_string(module, id, &keep);
  if (!s) {
    buffer[0] = '\0';
    return 0;
  }
  std::string text = plat::narrow(*s, CP_ACP);
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never cut a double-byte character in half.
  size_t i = 0;
  while (i < n) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  std::memcpy(buffer, text.data(), i);
  buffer[i] = '\0';
  return static_cast<int>(i);
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<plat::LoadedModule> keep;
  const std::wstring* s = plat::find_string(module, id, &keep);
  if (size == 0) {
    const WCHAR* p = s ? s->c_str() : nullptr;
    std::memcpy(buffer, &p, sizeof p);
    return s ? static_cast<int>(s->size()) : 0;
  }
  if (!s) {
    buffer[0] = L'\0';
    return 0;
  }
  size_t n = std::min(s->size(), static_cast<size_t>(size - 1));
  std::wmemcpy(buffer, s->data(), n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}
