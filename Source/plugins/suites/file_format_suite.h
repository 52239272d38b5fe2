// "AI File Format Suite": how a file-format plug-in tells the host, while it starts, which files
// it reads and writes; each format becomes an Acquire item, a silent reader or an Export item.
// "AI Mac File Format Suite" is only there so that plug-ins asking for it find a table.
#pragma once

#include <cstdint>
#include <string>

// Format flags.
constexpr int32_t kFileFormatReads = 1;
constexpr int32_t kFileFormatWrites = 2;
constexpr int32_t kFileFormatReadsSilently = 4;  // with kFileFormatReads: no menu item

// The category every file-format item is listed under: item 5 of string list 27.
constexpr int16_t kFileFormatCategoryList = 27;
constexpr int16_t kFileFormatCategoryItem = 5;

struct FileFormatSuite {
  // The plug-in's value, the format's name (the suite's own copy), the file type, the flags.
  int32_t (*kmwAddFileFormat)(uint32_t plugin_value, std::wstring name, const uint32_t* file_type, int32_t flags);
  // The rest of the table has nothing to do here.
  int32_t (*unused[6])(const void*, const void*, const void*, const void*);
};
static_assert(sizeof(FileFormatSuite) == 7 * sizeof(void*));

struct MacFileFormatSuite {
  int32_t (*unused[4])(const void*, const void*, const void*, const void*);
};

void fill_file_format_suite(FileFormatSuite& suite);
void fill_mac_file_format_suite(MacFileFormatSuite& suite);

int32_t kmwAddFileFormat(uint32_t plugin_value, std::wstring name, const uint32_t* file_type, int32_t flags);
