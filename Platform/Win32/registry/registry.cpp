/*
 * Keeps the registry as an in-memory tree under three roots and serves the Reg calls from it,
 * backed by one text file. A call typically takes the registry mutex, turns its HKEY into a node
 * through resolve_locked, which loads the default file on first use, and then reads or changes
 * that node. Changes to keys and values go through commit_locked, which rewrites the whole file
 * before success is reported and rolls the tree back if writing fails. Functions named _locked
 * expect the caller to hold the mutex, which is not recursive.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "handles.h"
#include "registry_text.h"
#include "user_folders.h"
#include "win32_registry.h"
#include "win32_strings.h"

namespace plat {
namespace {

// The root a node was reached from. Nodes do not record it, so it travels with handles and
// look-ups for writable to test.
enum class Hive { machine, user, classes };

// What an HKEY from the handle table stands for. The shared pointer keeps a node alive after it
// has left the tree, so resolve_locked can still read its deleted flag.
struct OpenKey {
  std::shared_ptr<RegistryKey> node;
  Hive hive;
  REGSAM access;
  // Registry::epoch at opening time. A handle opened at epoch 1 fails with ERROR_KEY_DELETED once
  // registry_reset has moved the registry to 2; the nodes of the dropped tree are not flagged
  // themselves.
  uint64_t epoch;
};

struct Registry {
  std::mutex mutex;
  RegistryRoots roots = make_empty_registry_roots();
  bool configured = false;  // a source was chosen (the default file is read at the first call)
  std::string file;         // empty: memory only
  uint64_t epoch = 1;       // moves on when the tree is replaced, so old handles go stale
  bool machine_read_only = false;
  HandleTable<OpenKey> handles{kKindRegistry};
};

// Never destroyed: keys may still be closed by static destructors of other modules.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// Merges the file into r.roots as they stand, so a caller that wants only the file's content must
// empty the roots first. A file that cannot be opened counts as missing.
void load_file_locked(Registry& r, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no file yet: an empty registry
  std::stringstream buf;
  buf << in.rdbuf();
  std::string error;
  if (!read_registry_text(buf.str(), r.roots, &error)) {
    // Keep the damaged original: the next write replaces the file with what could be read.
    std::error_code ec;
    std::filesystem::copy_file(path, path + ".bad",
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::fprintf(stderr, "registry: %s: %s (original kept as %s.bad)\n", path.c_str(),
                 error.c_str(), path.c_str());
  }
}

// Does nothing once registry_use_file or registry_reset has chosen a source, so the default file
// is not merged over that choice.
void ensure_loaded_locked(Registry& r) {
  if (r.configured) return;
  r.configured = true;
  r.file = registry_default_file_path();
  load_file_locked(r, r.file);
}

// Writes the whole tree to a temporary file beside the target and renames it over the target,
// so a crash never leaves a half-written registry.
bool save_locked(Registry& r) {
  // A registry without a file counts as saved, which lets commit_locked accept changes that live
  // in memory only.
  if (r.file.empty()) return true;
  std::filesystem::path target(r.file);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string text = write_registry_text(r.roots);
  std::string tmp = r.file + ".tmp";
  // The temporary file sits in the target's directory so the rename stays on one file system.
  // O_TRUNC clears what an interrupted save may have left, and 0600 lets only the owner read it.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than offered, so the loop goes on from done; a call interrupted
    // by a signal is simply repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so the final name is not given to content that has yet
  // to reach the disk. On the next line close stands left of the && so that it runs even when
  // fsync failed.
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), r.file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// Commits a change: writes the file, and on failure undoes the change in memory so memory and
// file never disagree.
LONG commit_locked(Registry& r, const std::function<void()>& undo) {
  // Both the save and the undo run under the caller's lock, so other threads do not see a change
  // that is later taken back.
  if (save_locked(r)) return ERROR_SUCCESS;
  undo();
  return ERROR_CANTWRITE;
}

// The outcome of a handle look-up. When error is set node is null, so callers test error before
// they touch node.
struct Resolved {
  std::shared_ptr<RegistryKey> node;
  Hive hive = Hive::user;
  REGSAM access = 0;
  LONG error = ERROR_SUCCESS;
};

// The key a handle or root stands for, the registry loaded first if nothing has yet.
Resolved resolve_locked(Registry& r, HKEY key) {
  ensure_loaded_locked(r);
  Resolved out;
  if (key == HKEY_LOCAL_MACHINE) {
    out.node = r.roots.machine;
    out.hive = Hive::machine;
  } else if (key == HKEY_CURRENT_USER) {
    out.node = r.roots.user;
    out.hive = Hive::user;
  } else if (key == HKEY_CLASSES_ROOT) {
    out.node = r.roots.classes;
    out.hive = Hive::classes;
  } else {
    // The predefined roots are compared first because they are constants without an entry in the
    // handle table.
    auto open = r.handles.get(from_handle(key));
    if (!open) {
      out.error = ERROR_INVALID_HANDLE;
      return out;
    }
    // Two ways for a handle to go stale: the whole tree was replaced, or this one key was deleted.
    // The handle stays in the table until RegCloseKey removes it.
    if (open->epoch != r.epoch || open->node->deleted) {
      out.error = ERROR_KEY_DELETED;
      return out;
    }
    out.node = open->node;
    out.hive = open->hive;
    out.access = open->access;
    return out;
  }
  // Predefined roots carry every access right; a read-only machine hive is enforced by writable
  // instead.
  out.access = KEY_ALL_ACCESS;
  return out;
}

// Splits at backslashes and drops empty parts, so "\A\\B\" gives A and B, and an empty path gives
// no parts, which callers read as the key itself.
std::vector<std::wstring> split_path(std::wstring_view path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Children are stored under their folded names, so the name is folded the same way before the
// look-up; null when there is no such child.
std::shared_ptr<RegistryKey> find_child(const RegistryKey& key, std::wstring_view name) {
  auto it = key.children.find(fold_registry_name(name));
  return it == key.children.end() ? nullptr : it->second;
}

RegistryValue* find_value(RegistryKey& key, std::wstring_view name) {
  std::wstring folded = fold_registry_name(name);
  for (RegistryValue& v : key.values)
    if (fold_registry_name(v.name) == folded) return &v;
  return nullptr;
}

bool writable(const Registry& r, Hive hive) { return !(hive == Hive::machine && r.machine_read_only); }

// The access asked for is stored with the handle, and the value calls test it later; the current
// epoch ties the handle to this tree.
HKEY new_handle_locked(Registry& r, std::shared_ptr<RegistryKey> node, Hive hive, REGSAM access) {
  auto open = std::make_shared<OpenKey>(OpenKey{std::move(node), hive, access, r.epoch});
  return to_handle<HKEY>(r.handles.insert(std::move(open)));
}

// The data of a value as the A or the W calls see it.
std::vector<uint8_t> value_bytes(const RegistryValue& v, bool ansi) {
  // Strings are held as wide text including any terminators, other types as raw bytes. The text
  // L"ab" with its terminator is 3 bytes for an A call and 3 * sizeof(WCHAR) for a W call, so
  // sizes must be taken from this result and not from the stored text.
  if (!is_string_kind(v.type)) return v.bytes;
  if (ansi) {
    std::string s = narrow(v.text, CP_ACP);
    return {s.begin(), s.end()};
  }
  std::vector<uint8_t> out(v.text.size() * sizeof(WCHAR));
  if (!out.empty()) std::memcpy(out.data(), v.text.data(), out.size());
  return out;
}

// Three uses: no size pointer just confirms the value exists, a size without a buffer asks for the
// length, and both together copy. With a buffer of 4 for 10 bytes nothing is copied, *size becomes
// 10 and the answer is ERROR_MORE_DATA.
LONG copy_out(const std::vector<uint8_t>& bytes, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (!size) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, bytes.data(), needed);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// On entry *chars counts the terminator, on return it does not: the name "abc" needs at least 4
// and reports 3.
LONG copy_name_out(const std::string& name, LPSTR out, LPDWORD chars) {
  if (!out || !chars) return ERROR_INVALID_PARAMETER;
  if (*chars <= name.size()) {
    *chars = static_cast<DWORD>(name.size());  // without the terminator, as the caller expects
    return ERROR_MORE_DATA;
  }
  std::memcpy(out, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Walks the path from the base key and fails at the first missing part. Without a path, or with an
// empty one, the result is a second handle to the same key. *result is null on every failure past
// the first check.
LONG open_key(HKEY key, const std::wstring* sub_key, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Resolved base = resolve_locked(r, key);
  if (base.error) return base.error;
  std::shared_ptr<RegistryKey> node = base.node;
  if (sub_key)
    for (const std::wstring& part : split_path(*sub_key)) {
      node = find_child(*node, part);
      if (!node) return ERROR_FILE_NOT_FOUND;
    }
  *result = new_handle_locked(r, node, base.hive, access);
  return ERROR_SUCCESS;
}

LONG create_key(HKEY key, const std::wstring* sub_key, REGSAM access, PHKEY result,
                LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Resolved base = resolve_locked(r, key);
  if (base.error) return base.error;
  std::shared_ptr<RegistryKey> node = base.node;
  std::vector<std::wstring> parts = sub_key ? split_path(*sub_key) : std::vector<std::wstring>{};
  size_t existing = 0;
  // Follows the part of the path that exists already. For A\B\C with only A present it stops at
  // existing = 1 with node at A, and B and C are created below.
  for (; existing < parts.size(); ++existing) {
    auto child = find_child(*node, parts[existing]);
    if (!child) break;
    node = child;
  }
  if (existing < parts.size()) {
    // Rights are tested only when something must be created, so this call still opens existing
    // keys in a read-only machine hive.
    if (!writable(r, base.hive) || !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // A control character in a key name would break the file's one-section-per-line layout.
    for (size_t i = existing; i < parts.size(); ++i)
      for (wchar_t c : parts[i])
        if (static_cast<uint32_t>(c) < 0x20) return ERROR_INVALID_PARAMETER;
    // The topmost new key is remembered because the deeper ones hang from it: taking it out of
    // first_parent removes the whole new chain at once.
    std::shared_ptr<RegistryKey> first_new;
    std::shared_ptr<RegistryKey> first_parent = node;
    for (size_t i = existing; i < parts.size(); ++i) {
      auto child = std::make_shared<RegistryKey>();
      child->name = parts[i];
      child->parent = node;
      node->children.emplace(fold_registry_name(parts[i]), child);
      if (!first_new) first_new = child;
      node = child;
    }
    LONG err = commit_locked(r, [&] {
      first_parent->children.erase(fold_registry_name(first_new->name));
      first_new->deleted = true;
    });
    if (err) return err;
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
  } else if (disposition) {
    *disposition = REG_OPENED_EXISTING_KEY;
  }
  *result = new_handle_locked(r, node, base.hive, access);
  return ERROR_SUCCESS;
}

LONG query_value(HKEY key, const std::wstring& name, LPDWORD type, LPBYTE data, LPDWORD size,
                 bool ansi) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Resolved k = resolve_locked(r, key);
  if (k.error) return k.error;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  RegistryValue* v = find_value(*k.node, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so the caller learns the type even when the buffer turns out
  // too small.
  if (type) *type = v->type;
  return copy_out(value_bytes(*v, ansi), data, size);
}

LONG set_value(HKEY key, const std::wstring& name, DWORD type, const BYTE* data, DWORD size,
               bool ansi) {
  // A null pointer is accepted with size 0 and stores an empty value.
  if (!data && size) return ERROR_NOACCESS;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Resolved k = resolve_locked(r, key);
  if (k.error) return k.error;
  if (!writable(r, k.hive) || !(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  RegistryValue v;
  v.name = name;
  v.type = type;
  if (is_string_kind(type)) {
    // The text keeps exactly the characters handed in, with or without a terminator, and the file
    // format preserves the difference. For W calls the division drops bytes that do not fill a
    // whole WCHAR.
    if (ansi)
      v.text = widen(std::string_view(reinterpret_cast<const char*>(data), size), CP_ACP);
    else
      v.text.assign(reinterpret_cast<const WCHAR*>(data), size / sizeof(WCHAR));
  } else if (size) {
    v.bytes.assign(data, data + size);
  }
  RegistryValue* old = find_value(*k.node, name);
  if (old) {
    // Copied before the overwrite so that undo can put it back. Replacing in place keeps the
    // value's position in the enumeration order.
    RegistryValue saved = *old;
    *old = std::move(v);
    size_t index = static_cast<size_t>(old - k.node->values.data());
    return commit_locked(r, [&] { k.node->values[index] = std::move(saved); });
  }
  // A new value goes to the end, so undoing it means removing the last element; the lock
  // guarantees that is still this one.
  k.node->values.push_back(std::move(v));
  return commit_locked(r, [&] { k.node->values.pop_back(); });
}

// A null name becomes the empty name, which means the key itself for a path and the default value
// for a value name.
std::wstring name_a(LPCSTR s) { return s ? widen(s, CP_ACP) : std::wstring(); }
std::wstring name_w(LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); }

}  // namespace

std::string registry_default_file_path() {
  std::string folder = user_config_folder();
  // Without any home folder the registry lives in memory only.
  return folder.empty() ? folder : folder + "/registry.txt";
}

// Starts from empty roots so nothing of the former source mixes with the new file. Handles opened
// before the call go stale, and the new file is not written until a later change or RegFlushKey.
void registry_use_file(const std::string& path) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.roots = make_empty_registry_roots();
  ++r.epoch;
  r.configured = true;
  r.file = path;
  load_file_locked(r, path);
}

// Empties the tree and forgets the file, leaving a memory-only registry; the file used until then
// stays on disk as it is.
void registry_reset() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.roots = make_empty_registry_roots();
  ++r.epoch;
  r.configured = true;
  r.file.clear();
}

// Merges a file over the current tree, replacing values of the same name. Nothing is saved here,
// but the merged content goes into the registry's file with the next save. After a bad line the
// result is false, though the good lines have been taken in.
bool registry_load_seed_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The registry's own file must come first; loaded later, it would overwrite the seeded values.
  ensure_loaded_locked(r);
  return read_registry_text(buf.str(), r.roots, error);
}

// Tested at the time of each change, so it also binds handles that are already open.
void registry_set_machine_read_only(bool read_only) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.machine_read_only = read_only;
}

bool registry_machine_read_only() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.machine_read_only;
}

}  // namespace plat

using plat::name_a;
using plat::name_w;

LONG RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result) {
  std::wstring sub = name_a(sub_key);
  return plat::open_key(key, &sub, KEY_ALL_ACCESS, result);
}

LONG RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result) {
  std::wstring sub = name_w(sub_key);
  return plat::open_key(key, &sub, KEY_ALL_ACCESS, result);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  std::wstring sub = name_a(sub_key);
  return plat::open_key(key, &sub, access, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  std::wstring sub = name_w(sub_key);
  return plat::open_key(key, &sub, access, result);
}

LONG RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result) {
  std::wstring sub = name_a(sub_key);
  return plat::create_key(key, &sub, KEY_ALL_ACCESS, result, nullptr);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM access,
                     SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  std::wstring sub = name_a(sub_key);
  return plat::create_key(key, &sub, access, result, disposition);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM access,
                     SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  std::wstring sub = name_w(sub_key);
  return plat::create_key(key, &sub, access, result, disposition);
}

// Predefined roots have no table entry to remove, so closing one succeeds without effect. Other
// handles are removed even when their key is deleted or their tree replaced.
LONG RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
    return ERROR_SUCCESS;
  plat::Registry& r = plat::registry();
  return r.handles.remove(plat::from_handle(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// The key only has to be valid: whichever it is, the whole tree is written. A memory-only registry
// answers success.
LONG RegFlushKey(HKEY key) {
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  return plat::save_locked(r) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD data_size) {
  return plat::query_value(key, name_a(value_name), type, data, data_size, true);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD data_size) {
  return plat::query_value(key, name_w(value_name), type, data, data_size, false);
}

// Reads the default value of a sub-key through a temporary handle. The lock must not be taken
// here, because open_key and query_value each take it themselves and would deadlock.
LONG RegQueryValueA(HKEY key, LPCSTR sub_key, LPSTR data, PLONG data_size) {
  HKEY sub = nullptr;
  std::wstring sub_name = name_a(sub_key);
  LONG err = plat::open_key(key, &sub_name, KEY_QUERY_VALUE, &sub);
  if (err) return err;
  // The size is signed in this call, so a negative one is treated as 0 before it becomes a DWORD.
  DWORD size = data_size ? static_cast<DWORD>(std::max<LONG>(*data_size, 0)) : 0;
  err = plat::query_value(sub, std::wstring(), nullptr, reinterpret_cast<LPBYTE>(data),
                          data_size ? &size : nullptr, true);
  RegCloseKey(sub);
  if (err == ERROR_FILE_NOT_FOUND) {
    // A key without a default value reads as the empty string.
    if (data_size && data && *data_size < 1) {
      *data_size = 1;
      return ERROR_MORE_DATA;
    }
    if (data) *data = '\0';
    // The reported length of 1 is the terminator of the empty string.
    if (data_size) *data_size = 1;
    return ERROR_SUCCESS;
  }
  if (data_size && (err == ERROR_SUCCESS || err == ERROR_MORE_DATA))
    *data_size = static_cast<LONG>(size);
  return err;
}

LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data,
                    DWORD data_size) {
  return plat::set_value(key, name_a(value_name), type, data, data_size, true);
}

LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data,
                    DWORD data_size) {
  return plat::set_value(key, name_w(value_name), type, data, data_size, false);
}

LONG RegDeleteValueA(HKEY key, LPCSTR value_name) {
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  if (!plat::writable(r, k.hive) || !(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  plat::RegistryValue* v = plat::find_value(*k.node, name_a(value_name));
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The index, not the pointer, is kept for undo, since erase shifts the later values down.
  // Inserting at the same index restores the enumeration order as well.
  size_t index = static_cast<size_t>(v - k.node->values.data());
  plat::RegistryValue saved = std::move(*v);
  k.node->values.erase(k.node->values.begin() + static_cast<ptrdiff_t>(index));
  return plat::commit_locked(r, [&] {
    k.node->values.insert(k.node->values.begin() + static_cast<ptrdiff_t>(index), std::move(saved));
  });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  std::vector<std::wstring> parts = plat::split_path(name_a(sub_key));
  // An empty path would name the handle's own key, which this call refuses; it also means the node
  // found below always lies under a parent.
  if (parts.empty()) return ERROR_BADKEY;
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  std::shared_ptr<plat::RegistryKey> node = k.node;
  for (const std::wstring& part : parts) {
    node = plat::find_child(*node, part);
    if (!node) return ERROR_FILE_NOT_FOUND;
  }
  // Only a key without sub-keys can go, so a branch has to be deleted from its leaves upwards. Its
  // values go with it.
  if (!plat::writable(r, k.hive) || !node->children.empty()) return ERROR_ACCESS_DENIED;
  auto parent = node->parent.lock();
  std::wstring folded = plat::fold_registry_name(node->name);
  parent->children.erase(folded);
  // Open handles share this node and fail from now on because of the flag. Undo has to clear it
  // and also put the node back among its parent's children.
  node->deleted = true;
  return plat::commit_locked(r, [&] {
    node->deleted = false;
    parent->children.emplace(folded, node);
  });
}

// Lengths are those of the narrowed strings the A calls return. Names are counted without a
// terminator, so a caller needs one more for RegEnumKeyExA or RegEnumValueA, while data lengths
// include the terminators stored with the text. Classes, security descriptors and write times are
// not kept and read as empty or zero.
LONG RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_chars, LPDWORD, LPDWORD sub_keys,
                      LPDWORD max_sub_key_chars, LPDWORD max_class_chars, LPDWORD values,
                      LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                      LPDWORD security_descriptor_bytes, FILETIME* last_write_time) {
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (key_class && class_chars && *class_chars > 0) key_class[0] = '\0';
  if (class_chars) *class_chars = 0;
  DWORD longest_key = 0, longest_name = 0, longest_data = 0;
  for (const auto& [folded, child] : k.node->children)
    longest_key = std::max<DWORD>(longest_key, static_cast<DWORD>(plat::narrow(child->name).size()));
  for (const plat::RegistryValue& v : k.node->values) {
    longest_name = std::max<DWORD>(longest_name, static_cast<DWORD>(plat::narrow(v.name).size()));
    longest_data = std::max<DWORD>(longest_data, static_cast<DWORD>(plat::value_bytes(v, true).size()));
  }
  if (sub_keys) *sub_keys = static_cast<DWORD>(k.node->children.size());
  if (max_sub_key_chars) *max_sub_key_chars = longest_key;
  if (max_class_chars) *max_class_chars = 0;
  if (values) *values = static_cast<DWORD>(k.node->values.size());
  if (max_value_name_chars) *max_value_name_chars = longest_name;
  if (max_value_bytes) *max_value_bytes = longest_data;
  if (security_descriptor_bytes) *security_descriptor_bytes = 0;
  if (last_write_time) *last_write_time = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_chars, LPDWORD,
                   LPSTR key_class, LPDWORD class_chars, FILETIME* last_write_time) {
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (index >= k.node->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = k.node->children.begin();
  // The map has no random access, so each call walks from the start. The index is a position in
  // folded-name order: creating or deleting a key between two calls shifts the ones behind it.
  std::advance(it, index);
  if (key_class && class_chars && *class_chars > 0) key_class[0] = '\0';
  if (class_chars) *class_chars = 0;
  if (last_write_time) *last_write_time = FILETIME{0, 0};
  return plat::copy_name_out(plat::narrow(it->second->name), name, name_chars);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR value_name, LPDWORD value_name_chars, LPDWORD,
                   LPDWORD type, LPBYTE data, LPDWORD data_size) {
  plat::Registry& r = plat::registry();
  std::lock_guard lock(r.mutex);
  plat::Resolved k = plat::resolve_locked(r, key);
  if (k.error) return k.error;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (index >= k.node->values.size()) return ERROR_NO_MORE_ITEMS;
  const plat::RegistryValue& v = k.node->values[index];
  // The name is copied first, and if its buffer is too small type and data stay untouched. If only
  // the data buffer is too small, name and type have already been delivered.
  LONG err = plat::copy_name_out(plat::narrow(v.name), value_name, value_name_chars);
  if (err) return err;
  if (type) *type = v.type;
  return plat::copy_out(plat::value_bytes(v, true), data, data_size);
}
