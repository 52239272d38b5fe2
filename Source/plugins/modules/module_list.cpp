#include "plugins/modules/module_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "QZFile.h"
#include "kernel_memory.h"
#include "kernel_system.h"
#include "module_resources.h"
#include "app/dialogs/dialog_items.h"
#include "plugins/modules/module_callbacks.h"
#include "win32_module.h"
#include "win32_registry.h"

namespace {

constexpr uint32_t kPropertyList = plat::fourcc("PIPL");
constexpr uint32_t kOldStyleInfo = plat::fourcc("PIMI");
constexpr size_t kPickedNameLimit = 256;
constexpr size_t kInfoNameScan = 256;
constexpr char kSupportKey[] = "Photoshop.Plugin\\DefaultIcon";
constexpr char kSupportLibrary[] = "plugin.dll";

// The ten extensions a module file may carry, exactly these spellings.
constexpr std::array<const char*, 10> kModuleExtensions = {"8BF", "8bf", "8BA", "8ba", "8BE",
                                                           "8be", "8BI", "8bi", "8BP", "8bp"};

struct DiscoveryState {
  HMODULE support_library = nullptr;
  bool support_tried = false;
  std::string folder;  // the chosen plug-in folder, with its trailing separator
};
DiscoveryState& discovery() {
  static DiscoveryState state;
  return state;
}

uint32_t little_endian(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = n; i-- > 0;) v = v << 8 | p[i];
  return v;
}

uint32_t big_endian(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The data of a property list's first property with the key; nullopt when the list's version is
// not 0, the key is missing or a property would reach past the resource.
struct PropertyData {
  const uint8_t* data;
  uint32_t length;
};
std::optional<PropertyData> find_property(const std::vector<uint8_t>& list, uint32_t key) {
  if (list.size() < 10 || little_endian(list.data() + 2, 4) != 0) return std::nullopt;
  const uint32_t count = little_endian(list.data() + 6, 4);
  size_t at = 10;
  for (uint32_t i = 0; i < count; ++i) {
    if (list.size() - at < 16) return std::nullopt;
    const uint32_t property_key = little_endian(list.data() + at + 4, 4);
    const uint32_t length = little_endian(list.data() + at + 12, 4);
    if (length > list.size() - at - 16) return std::nullopt;
    if (property_key == key) return PropertyData{list.data() + at + 16, length};
    const size_t padded = (static_cast<size_t>(length) + 3) & ~size_t{3};
    at += 16 + std::min(padded, list.size() - at - 16);
  }
  return std::nullopt;
}

bool read_pstring_property(const std::vector<uint8_t>& list, uint32_t key, std::string* out) {
  auto p = find_property(list, key);
  if (!p || p->length == 0) return false;
  const size_t n = std::min<size_t>(p->data[0], p->length - 1);
  out->assign(reinterpret_cast<const char*>(p->data + 1), n);
  return true;
}

bool read_cstring_property(const std::vector<uint8_t>& list, uint32_t key, std::string* out) {
  auto p = find_property(list, key);
  if (!p) return false;
  const auto* text = reinterpret_cast<const char*>(p->data);
  out->assign(text, strnlen(text, p->length));
  return true;
}

bool read_word_property(const std::vector<uint8_t>& list, uint32_t key, uint32_t* out) {
  auto p = find_property(list, key);
  if (!p || p->length > 4) return false;
  *out = little_endian(p->data, p->length);
  return true;
}

// The modes are written in the published byte order: the first byte is the highest.
bool read_mode_property(const std::vector<uint8_t>& list, uint32_t* out) {
  auto p = find_property(list, plat::fourcc("mode"));
  if (!p || p->length > 4) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) v = v << 8 | (i < p->length ? p->data[i] : 0);
  *out = v;
  return true;
}

uint32_t lower_code(const uint8_t* p) {
  uint8_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(std::tolower(p[i]));
  return big_endian(c);
}

void add_distinct(uint32_t* codes, int32_t* count, uint32_t code) {
  if (*count >= kModuleFormatTypes) return;
  for (int32_t i = 0; i < *count; ++i)
    if (codes[i] == code) return;
  codes[(*count)++] = code;
}

void read_filter_cases(const std::vector<uint8_t>& list, ThirdPartyModuleRecord* r) {
  auto p = find_property(list, plat::fourcc("fici"));
  if (!p || p->length > 28) return;
  for (uint32_t i = 0; i < kModuleFilterCases && (i + 1) * 4 <= p->length; ++i) {
    const uint8_t* e = p->data + i * 4;
    ModuleFilterCase& c = r->filter_cases[i];
    c.input_handling = e[0];
    c.output_handling = e[1];
    c.dont_copy_to_destination = e[2] & 0x1;
    c.works_with_blank_data = (e[2] >> 1) & 0x1;
    c.filters_layer_mask = (e[2] >> 2) & 0x1;
    c.writes_outside_selection = (e[2] >> 3) & 0x1;
  }
}

void read_format_properties(const std::vector<uint8_t>& list, ThirdPartyModuleRecord* r) {
  uint32_t flags = 0;
  if (read_word_property(list, plat::fourcc("fmtf"), &flags)) {
    r->can_read = r->can_read_copy = (flags >> 5) & 0x1;
    r->can_write = r->can_write_copy = (flags >> 4) & 0x1;
  }
  if (r->can_read) {
    if (auto p = find_property(list, plat::fourcc("RdTy")); p && p->length >= 8)
      for (uint32_t at = 0; at + 8 <= p->length; at += 8) add_distinct(r->read_types, &r->read_type_count, big_endian(p->data + at));
    if (auto p = find_property(list, plat::fourcc("RdEx")); p && p->length >= 4)
      for (uint32_t at = 0; at + 4 <= p->length; at += 4)
        add_distinct(r->read_extensions, &r->read_extension_count, lower_code(p->data + at));
  }
  if (r->can_write) {
    auto type = find_property(list, plat::fourcc("WrTy"));
    r->write_type = type && type->length > 7 ? big_endian(type->data) : r->read_types[0];
    auto ext = find_property(list, plat::fourcc("WrEx"));
    r->write_extension = ext && ext->length > 3 ? big_endian(ext->data)
                         : r->read_extension_count > 0 ? r->read_extensions[0]
                                                        : r->write_type;
  }
  if (auto p = find_property(list, plat::fourcc("mxch")); p && p->length <= 32 && p->length >= 8)
    r->max_channels = static_cast<int16_t>(little_endian(p->data + 6, 2));
}

// The entries of one type in the module's resource file, as the name picker counts them.
std::vector<const plat::ResourceEntry*> resources_of(HMODULE library, uint32_t type) {
  std::shared_ptr<const plat::ResourceFile> file = plat::module_resource_file(library);
  return file ? file->entries(type) : std::vector<const plat::ResourceEntry*>{};
}

// The old-style information resource: format capabilities and types after the module's name.
bool read_module_info(HMODULE library, ThirdPartyModuleRecord* r) {
  std::shared_ptr<const plat::ResourceFile> file = plat::module_resource_file(library);
  const plat::ResourceEntry* info = file ? file->at(kOldStyleInfo, 0) : nullptr;
  if (!info || info->data.size() < 3) return false;
  const std::vector<uint8_t>& d = info->data;
  const size_t scan = std::min(d.size() - 2, kInfoNameScan);
  const auto* name = reinterpret_cast<const char*>(d.data() + 2);
  const size_t base = 2 + strnlen(name, scan) + 1;
  auto byte = [&](size_t at) -> int32_t { return base + at < d.size() ? d[base + at] : 0; };
  auto word = [&](size_t at) { return static_cast<int16_t>(byte(at) | byte(at + 1) << 8); };
  auto code = [&](size_t at) { return base + at + 4 <= d.size() ? big_endian(d.data() + base + at) : 0u; };
  const auto mask = static_cast<uint16_t>(word(10));
  for (int i = 0; i <= 14; ++i)
    if (mask & (1u << i)) r->image_modes |= 1u << (31 - i);
  const int16_t types = word(16), extensions = word(18);
  r->can_read = r->can_read_copy = byte(20) != 0;
  r->can_write = r->can_write_copy = byte(22) != 0;
  r->max_channels = word(32);
  r->write_type = code(62);
  r->second_write_code = code(66);
  size_t at = 70;
  for (int16_t i = 0; i < types; ++i, at += 8) add_distinct(r->read_types, &r->read_type_count, code(at));
  for (int16_t i = 0; i < extensions; ++i, at += 4)
    if (base + at + 4 <= d.size()) add_distinct(r->read_extensions, &r->read_extension_count, lower_code(d.data() + base + at));
  return r->can_read || r->can_write;
}

// The file's two time stamps (seconds and nanoseconds of its last change): a module replaced
// while the program runs no longer matches them.
bool file_stamps(const std::string& path, uint32_t* a, uint32_t* b) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *a = static_cast<uint32_t>(st.st_mtim.tv_sec);
  *b = static_cast<uint32_t>(st.st_mtim.tv_nsec);
  return true;
}

void restore_file_stamps(const std::string& path, uint32_t a, uint32_t b) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(a);
  times[1].tv_nsec = static_cast<long>(b);
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool inside_module_folder(const std::string& path) {
  const std::string& folder = discovery().folder;
  if (folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  const std::string r = root.string(), p = real.string();
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && (r.back() == '/' || p[r.size()] == '/');
}

// Some modules need the support library of the program they were written for. Its folder comes
// from the registry, but code is only ever loaded from the plug-in folder the person chose, so a
// support library elsewhere is not loaded.
HMODULE load_support_library() {
  DiscoveryState& s = discovery();
  if (s.support_tried) return s.support_library;
  s.support_tried = true;
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, kSupportKey, &key) != ERROR_SUCCESS) return nullptr;
  char icon[1024] = {};
  LONG size = sizeof icon - 1;
  const LONG r = RegQueryValueA(key, nullptr, icon, &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return nullptr;
  const std::string path = (std::filesystem::path(icon).parent_path() / kSupportLibrary).string();
  if (!inside_module_folder(path)) return nullptr;
  const UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  s.support_library = LoadLibraryA(path.c_str());
  SetErrorMode(mode);
  return s.support_library;
}

// Loads a module file of the chosen folder with error boxes suppressed; when it fails, once per
// run with the support library loaded first.
HMODULE load_module_library(const std::string& path) {
  if (!inside_module_folder(path)) return nullptr;
  const UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  HMODULE library = LoadLibraryA(path.c_str());
  SetErrorMode(mode);
  if (library) return library;
  const bool tried = discovery().support_tried;
  if (tried || !load_support_library()) return nullptr;
  const UINT again = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  library = LoadLibraryA(path.c_str());
  SetErrorMode(again);
  return library;
}

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void drop_last(std::vector<ThirdPartyModuleRecord*>& list) {
  delete list.back();
  list.pop_back();
}

// The record has just been appended to the list; it stays there or is destroyed.
void finish_record(HMODULE library, const std::string& path) {
  std::vector<ThirdPartyModuleRecord*>& list = ThirdPartyModuleList();
  ThirdPartyModuleRecord* r = list.back();
  r->valid = 1;
  r->file.reset(TQZFile::Create(TQZStringUTF8(path)));
  file_stamps(path, &r->file_value_a, &r->file_value_b);
  r->path = path;
  bool failed = false;
  if (r->kind == kModuleKindFormat && !r->can_read && !r->can_write) failed = !read_module_info(library, r);
  r->stamp = r->file_value_b;
  if (r->image_modes == 0) r->image_modes = kModuleModesRGB;
  if (r->can_write && !(r->image_modes & kModuleModesRGB)) r->can_write = r->can_write_copy = 0;
  if (!(r->image_modes & kModuleModesUsable) || failed) return drop_last(list);
  switch (r->kind) {
    case kModuleKindAcquire: r->menu_classes = kModuleClassAcquire; break;
    case kModuleKindExport: r->menu_classes = kModuleClassExport; break;
    case kModuleKindFilter: r->menu_classes = kModuleClassFilter; break;
    case kModuleKindFormat:
      r->menu_classes = (r->can_read ? kModuleClassCanRead : 0) | (r->can_write ? kModuleClassCanWrite : 0);
      break;
    default: r->menu_classes = 0; break;
  }
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const ThirdPartyModuleRecord* earlier = list[i];
    if (earlier->valid && earlier->kind == r->kind && same_text_ignoring_case(earlier->name, r->name) &&
        same_text_ignoring_case(earlier->category, r->category))
      return drop_last(list);
  }
}

bool append_record(ThirdPartyModuleRecord* r) {
  try {
    ThirdPartyModuleList().push_back(r);
    return true;
  } catch (const std::bad_alloc&) {
    delete r;
    return false;
  }
}

// One property list: a record that stays is appended and finished.
void register_property_list(HMODULE library, const std::string& path, const std::vector<uint8_t>& list) {
  auto* r = new (std::nothrow) ThirdPartyModuleRecord;
  if (!r) return;
  std::unique_ptr<ThirdPartyModuleRecord> owned(r);
  if (!read_word_property(list, plat::fourcc("kind"), &r->kind)) return;
  read_pstring_property(list, plat::fourcc("catg"), &r->category);
  read_pstring_property(list, plat::fourcc("name"), &r->name);
  if (!read_cstring_property(list, plat::fourcc("wx86"), &r->entry_name)) return;
  if (r->kind == kModuleKindFormat) read_format_properties(list, r);
  uint32_t modes = 0;
  if (!read_mode_property(list, &modes)) {
    r->image_modes = kModuleModesRGB;
  } else {
    r->image_modes = modes;
    if (r->kind == kModuleKindExport && !(modes & kModuleModesRGB)) return;
    if (!(modes & kModuleModesUsable)) return;
    if (r->kind == kModuleKindFilter) read_filter_cases(list, r);
  }
  if (!append_record(owned.release())) return;
  finish_record(library, path);
}

// Modules declared by the older per-kind resources, used when a file has no property list.
void register_old_style(HMODULE library, const std::string& path) {
  static const uint32_t kinds[] = {kModuleKindFormat, kModuleKindAcquire, kModuleKindExport, kModuleKindFilter};
  std::shared_ptr<const plat::ResourceFile> file = plat::module_resource_file(library);
  if (!file) return;
  for (uint32_t kind : kinds) {
    const std::vector<const plat::ResourceEntry*> entries = file->entries(kind);
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto index = static_cast<int16_t>(i + 1);
      auto* r = new (std::nothrow) ThirdPartyModuleRecord;
      if (!r) return;
      const std::vector<uint8_t>& d = entries[i]->data;
      if (d.size() > 2) r->name.assign(reinterpret_cast<const char*>(d.data() + 2), strnlen(reinterpret_cast<const char*>(d.data() + 2), d.size() - 2));
      r->kind = kind;
      if (kind == kModuleKindFilter) {
        const plat::ResourceEntry* info = file->at(kOldStyleInfo, i);
        if (!info) {
          delete r;
          break;
        }
        const std::vector<uint8_t>& t = info->data;
        if (t.size() > 2) r->category.assign(reinterpret_cast<const char*>(t.data() + 2), strnlen(reinterpret_cast<const char*>(t.data() + 2), t.size() - 2));
        if (r->category.empty()) r->category = "Other";
      }
      r->entry_name = "ENTRYPOINT" + std::to_string(index);
      r->resource_index = index;
      if (append_record(r)) finish_record(library, path);
    }
  }
}

bool is_module_extension(const std::string& extension) {
  return std::any_of(kModuleExtensions.begin(), kModuleExtensions.end(),
                     [&](const char* e) { return extension == e; });
}

}  // namespace

ThirdPartyModuleRecord::ThirdPartyModuleRecord() {
  for (int i : {0, 1, 5}) filter_cases[i].input_handling = filter_cases[i].output_handling = 1;
}

ThirdPartyModuleRecord::~ThirdPartyModuleRecord() {
  if (parameters) GlobalFree(parameters);
  if (library) FreeLibrary(library);
}

std::vector<ThirdPartyModuleRecord*>& ThirdPartyModuleList() {
  static std::vector<ThirdPartyModuleRecord*> list;
  return list;
}

ThirdPartyModuleIterator::ThirdPartyModuleIterator(uint32_t class_mask)
    : class_mask_(class_mask), list_(&ThirdPartyModuleList()) {}

ThirdPartyModuleHandle* ThirdPartyModuleIterator::hand_out() {
  for (; index_ < list_->size(); ++index_) {
    ThirdPartyModuleRecord* r = (*list_)[index_];
    if (r->menu_classes & class_mask_) {
      current_ = r;
      ++index_;
      return new ThirdPartyModuleHandle{r};
    }
  }
  current_ = nullptr;
  return nullptr;
}

ThirdPartyModuleHandle* ThirdPartyModuleIterator::first() {
  index_ = 0;
  return hand_out();
}

ThirdPartyModuleHandle* ThirdPartyModuleIterator::next() { return hand_out(); }

void set_module_folder(const std::string& folder) {
  discovery().folder = folder;
  if (!folder.empty() && folder.back() != '/') discovery().folder += '/';
}

const std::string& module_folder() { return discovery().folder; }

int32_t register_module_files(const std::vector<TQZFile*>& files, uint32_t) {
  for (TQZFile* f : files)
    if (f && is_module_extension(f->GetExtension().Bytes())) read_module_properties(f);
  return kModuleGeneralFailure;
}

int32_t read_module_properties(TQZFile* file) {
  if (file) register_module_file(file->GetFullPath().Bytes());
  return 0;
}

int32_t register_module_file(const std::string& path) {
  HMODULE library = load_module_library(path);
  if (!library) return 0;
  const std::vector<const plat::ResourceEntry*> lists = resources_of(library, kPropertyList);
  for (const plat::ResourceEntry* e : lists) register_property_list(library, path, e->data);
  if (lists.empty()) register_old_style(library, path);
  FreeLibrary(library);
  return 0;
}

void describe_module(const ThirdPartyModuleHandle* handle, ModuleDescription* out) {
  if (!handle || !handle->record || !out) return;
  out->menu_classes = handle->record->menu_classes;
  out->name = handle->record->name;
  out->category = handle->record->category;
}

int32_t resolve_module_entry(ThirdPartyModuleRecord* r, uint32_t wanted_kind, uint32_t operation) {
  if (!r || r->kind != wanted_kind || !r->valid) return kModuleGeneralFailure;
  if (operation != 0 && !(operation == kModuleOperationRead && r->can_read) &&
      !(operation == kModuleOperationSave && r->can_write))
    return kModuleGeneralFailure;
  r->loaded = 1;
  ++r->resolve_count;
  module_callback_state().host_feature_asked = 0;
  uint32_t a = 0, b = 0;
  if (!file_stamps(r->path, &a, &b) || a != r->file_value_a || b != r->file_value_b) return kModuleGeneralFailure;
  r->library = load_module_library(r->path);
  if (r->library) {
    const std::string names[] = {r->entry_name, "ENTRYPOINT1", "", "ENTRYPOINT_1", "_ENTRYPOINT1"};
    for (const std::string& name : names) {
      if (&name == &names[0] && name.empty()) continue;
      FARPROC proc = &name == &names[2] ? GetProcAddress(r->library, MAKEINTRESOURCEA(1)) : GetProcAddress(r->library, name.c_str());
      if (proc) {
        r->entry = plat::proc_cast<ModuleEntryProc>(proc);
        r->cancelled = 0;
        return 0;
      }
    }
  }
  unload_module(r, kModuleGeneralFailure);
  r->valid = 0;
  return kModuleGeneralFailure;
}

int32_t unload_module(ThirdPartyModuleRecord* r, int32_t run_result) {
  if (!r) return run_result;
  if (r->valid) {
    if (r->library) FreeLibrary(r->library);
    r->library = nullptr;
    r->entry = nullptr;
  }
  end_module_progress(r);
  release_module_progress(r);
  if (run_result == 0) ++r->run_count;
  if ((module_callback_state().host_feature_asked || run_result == kModuleBadParameters) && r->kind != kModuleKindFormat)
    show_module_host_feature_message();
  uint32_t a = 0, b = 0;
  if (file_stamps(r->path, &a, &b) && (a != r->file_value_a || b != r->file_value_b))
    restore_file_stamps(r->path, r->file_value_a, r->file_value_b);
  if (!r->cancelled) return run_result;
  // The stop has been answered: it must not end the next operation too.
  clear_user_abort();
  return kModuleRunCancelled;
}

void call_module_entry(ThirdPartyModuleRecord* r, int16_t selector, void* parameter_block, intptr_t* data,
                       int16_t* result) {
  if (!r || !r->valid || !r->entry) {
    if (result) *result = 1;
    return;
  }
  r->entry(selector, parameter_block, data, result);
}

void release_third_party_modules() {
  for (ThirdPartyModuleRecord* r : ThirdPartyModuleList()) delete r;
  ThirdPartyModuleList().clear();
  ThirdPartyModuleList().shrink_to_fit();
  DiscoveryState& s = discovery();
  if (s.support_library) FreeLibrary(s.support_library);
  s.support_library = nullptr;
  s.support_tried = false;
}
