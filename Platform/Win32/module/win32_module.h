// Modules: LoadLibrary, GetProcAddress and FreeLibrary over built-in modules registered in the
// process (builtin_module.h) and shared objects loaded with dlopen; and the resources of a
// module, read from the resource file beside it (its base name + ".rsr"), from the resources
// a built-in module registers, or for the program from the program's own bundle.
//
// Name rules: names compare ignoring case; a name without an extension means "<name>.dll"; a
// bare name is looked for in the program's folder first, then on the system's library path;
// "X.dll" loads a file built under exactly that name, else X.so, else libX.so. A file that is not
// an ELF shared object for this machine (a Windows PE file, say) fails with
// ERROR_BAD_EXE_FORMAT. Module handles are never <= 31. A shared object can export ordinals as
// functions named brisal_ordinal_<n>.
#pragma once

#include "win32_error.h"
#include "win32_types.h"

using FARPROC = INT_PTR (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
// Flags: DONT_RESOLVE_DLL_REFERENCES and LOAD_WITH_ALTERED_SEARCH_PATH load as usual (a path's
// own folder is always searched); LOAD_LIBRARY_AS_DATAFILE gives a module with resources only.
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
// By name, or by ordinal when name is MAKEINTRESOURCE(n).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace plat {
// An export as the function type its caller knows it by (and the reverse, for export tables).
// Function pointers convert through void (*)(), the one pointer type meant to carry any other.
template <typename Proc>
Proc proc_cast(FARPROC proc) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}
template <typename Proc>
FARPROC to_farproc(Proc proc) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}
}  // namespace plat

// Reference counted: the module goes away when the last load is freed.
BOOL FreeLibrary(HMODULE module);
// A loaded module by name without adding a reference; NULL gives the program.
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);

// Standard resource types.
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// A module argument of NULL means the program.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's bytes, valid while the module stays loaded.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);

// Copies string `id` into the buffer (at most size - 1 characters and a terminator) and returns
// its length; 0 when there is no such string. LoadStringW with size 0 stores a read-only
// pointer to the string (not terminated by contract) into the buffer instead and returns its
// length.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
