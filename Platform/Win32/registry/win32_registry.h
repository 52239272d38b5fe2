// The registry: a tree of keys and typed values under three predefined roots, kept in a text
// file under the user's configuration folder (see registry_text.h for its format).
//
// The query calls follow the exact size protocol callers rely on: sizes are in bytes in and
// out, a buffer that is too small gives ERROR_MORE_DATA with the size needed, a null data
// pointer asks for the size, string values count their terminator when they were stored with
// one, and a string stored without a terminator reads back as stored. Key and value names
// ignore case. Every call is thread-safe.
#pragma once

#include <string>

#include "win32_error.h"
#include "win32_types.h"

struct SECURITY_ATTRIBUTES;

using REGSAM = DWORD;

// Predefined handles. The values are ours; they never collide with opened keys' handles.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
LONG RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR key_class, DWORD options,
                     REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result,
                     LPDWORD disposition);
LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options,
                     REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result,
                     LPDWORD disposition);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size);
LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size);
// The default value of a sub-key (or of the key itself when sub_key is null or empty); the size
// is signed, in bytes, terminator included.
LONG RegQueryValueA(HKEY key, LPCSTR sub_key, LPSTR data, PLONG data_size);
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD data_size);
LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD data_size);
LONG RegDeleteValueA(HKEY key, LPCSTR value_name);
// Deletes a sub-key that has no sub-keys of its own.
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);

// Lengths of names are in characters without the terminator; data lengths in bytes.
LONG RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_chars, LPDWORD reserved,
                      LPDWORD sub_keys, LPDWORD max_sub_key_chars, LPDWORD max_class_chars,
                      LPDWORD values, LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                      LPDWORD security_descriptor_bytes, FILETIME* last_write_time);
// name_chars: buffer size in characters on entry, name length without terminator on return.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_chars, LPDWORD reserved,
                   LPSTR key_class, LPDWORD class_chars, FILETIME* last_write_time);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR value_name, LPDWORD value_name_chars,
                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size);

namespace plat {

// The file the registry lives in by default: $XDG_CONFIG_HOME/Vantyr/Brisal/11.0/registry.txt
// (~/.config/... without XDG_CONFIG_HOME). It is read at the first registry call.
std::string registry_default_file_path();

// Drops the whole tree and continues with the contents of the given file (a missing file is an
// empty registry); every later change is written back to it. Keys opened before fail with
// ERROR_KEY_DELETED afterwards.
void registry_use_file(const std::string& path);

// Drops the whole tree and continues in memory only, with no file behind it (tests).
void registry_reset();

// Merges a file in the registry's text format into the tree (tests seed their data this way).
// False when the file cannot be read or has a bad line; the good lines are merged.
bool registry_load_seed_file(const std::string& path, std::string* error = nullptr);

// Read-only machine hive: every change under HKEY_LOCAL_MACHINE fails with ERROR_ACCESS_DENIED,
// as for a process without administrator rights. Off by default.
void registry_set_machine_read_only(bool read_only);
bool registry_machine_read_only();

}  // namespace plat
