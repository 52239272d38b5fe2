// The registry's text file: UTF-8, one section per key, one line per value.
//
//   # comment
//   [HKEY_CURRENT_USER\SOFTWARE\Vantyr\Brisal\11.0]
//   @=sz:"default value"
//   "UILanguage"=sz:"EN"                  string; the stored form gets its terminator
//   "Raw"=sz-raw:"ABC"                    exactly these characters, no terminator added
//   "Path"=expand_sz:"%1\\x"
//   "List"=multi_sz:"one\0two\0"          inner terminators written as \0
//   "Switch"=dword:00000001
//   "Blob"=hex:00,01,ff                   REG_BINARY
//   "Other"=hex(11):01,02                 any other type, bytes as stored
//
// Escapes in quoted text: \\ \" \0 \n \r \t and \xHH for other control characters. Root names
// may be written in full or as HKLM, HKCU, HKCR. Seed files for tests use the same format.
#pragma once

#include <string>
#include <string_view>

#include "registry_roots.h"

namespace plat {

std::string write_registry_text(const RegistryRoots& roots);

// Merges the text into the trees (existing values of the same name are replaced). A bad line is
// skipped; the result is false and *error names the first bad line.
bool read_registry_text(std::string_view text, RegistryRoots& roots, std::string* error);

}  // namespace plat
