// Mapping the program's paths to this system's.
//
// The program builds paths with '\', drive letters and names whose case need not match the disk.
// A mapped path uses '/', and a drive "X:" becomes that drive's root (default "/"). Lookups that
// miss are retried without regard to case, but only below the folders registered as
// case-insensitive roots (the program's own resources and plug-ins), so that nothing else on the
// disk can be reached under a name it does not have.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win32_types.h"

namespace plat {

constexpr char kPathSeparator = '/';

// The root a drive letter maps to (any case); "" restores the default "/".
void set_drive_root(char drive, const std::string& root);
std::string drive_root(char drive);

// Folders (POSIX paths) below which a missed lookup is retried without regard to case.
void set_case_insensitive_roots(std::vector<std::string> roots);
std::vector<std::string> case_insensitive_roots();

// Syntax only: separators and drive; "C:\x\y" → "/x/y" with the default root. A relative path
// stays relative.
std::string map_path(std::string_view path);
// map_path, then the case-insensitive retry where it applies: the existing entry when one
// matches, else the mapped path with as much of its folder part resolved as exists.
std::string resolve_path(std::string_view path);

// The program's ANSI names (system code page) and wide names, as UTF-8 names on disk. A path or
// name the code page cannot keep (a home folder "Пётр", say) is handed to the program whole, as
// its UTF-8 behind kWholePathMark, which no code-page path begins with: the program keeps and
// passes such text back unchanged, so the folder is reached and never one named with '?'.
constexpr char kWholePathMark = '\x01';
std::string path_from_ansi(LPCSTR path);
std::string path_from_wide(LPCWSTR path);
std::string ansi_from_path(std::string_view utf8);
std::wstring wide_from_path(std::string_view utf8);
// A path as the program holds it (code page, or whole behind kWholePathMark), as text a person
// reads in the code page: a whole path's UTF-8 converted, with '?' for what the code page lacks,
// never the mark and its bytes read as code-page letters.
std::string display_text_from_path(std::string_view program_path);
// A UTF-8 name (of a file on disk, say) as text a person reads in the code page, with '?' for
// what the code page lacks: alert texts are code-page text, and UTF-8 bytes in them read as
// other letters.
std::string display_text_from_utf8(std::string_view utf8);

// Sector size of the disk that holds path: the block device's logical block size, 512 when it
// cannot be found (no block device, a file system of memory, a missing path).
uint32_t sector_size_for_path(const std::string& posix_path);

// The per-user scratch folder (see GetTempPathA), created on demand, without a trailing '/'.
std::string scratch_folder();

// Tests: the answer of GetDriveType for one root (as the program writes it, e.g. "E:\\");
// clear_drive_type_overrides returns every root to DRIVE_FIXED.
void set_drive_type_override(const std::string& root, UINT type);
void clear_drive_type_overrides();

// The module layer answers GetModuleFileName for the modules it loaded: the resolver returns
// the module's UTF-8 path, or "" when the handle is not one of its modules.
void set_module_path_resolver(std::function<std::string(HMODULE)> resolver);

}  // namespace plat
