// The template documents: native documents kept in two template folders, offered by the File
// menu's template submenu and the welcome window as starting points. The list is made anew on
// every workspace load and sorted by name.
#pragma once

#include <cstdint>
#include <vector>

// One listed document: its full path (system code page; empty when the file could not be
// confirmed) and its name without the native extension.
struct TemplateEntry {
  char path[260] = {};
  char name[260] = {};
};

constexpr int16_t kTemplateFolderA = 0;  // the templates folder beside the program
constexpr int16_t kTemplateFolderB = 1;  // the user's templates folder in the workspace
constexpr int32_t kTemplateFolderPathBytes = 1024;

// The template documents in name order; read-only between scans.
std::vector<TemplateEntry>& template_list();
// Empties the list and fills it from folder A, then folder B, and sorts it by name.
void rescan_template_documents();
// The folder's path (system code page) into a 1024-byte buffer: 0 when it is there, -43 when it
// is not.
int16_t template_folder_path(char* buffer, int16_t which);
// Calls the callback with the name (length-prefixed, system code page) of every file of the
// folder whose type is one of the types; folders are passed over.
void for_each_file_of_types(const char* folder, int16_t count, const uint32_t* types,
                            void (*callback)(const unsigned char* name, int16_t flag), int16_t flag);
// The scan's callback: one entry for a file of folder which. Names the system code page cannot
// show (they hold '?') are left out.
void add_template_entry(const unsigned char* name, int16_t which);
// 1 when a's name sorts before b's by the Toolbox ordering of strings, else 0.
int16_t compare_template_names(const TemplateEntry& a, const TemplateEntry& b);
// A text longer than the limit (at least 18) becomes its head, "..." and its last (limit - 3) / 2
// characters, limit characters in all; changed in place and returned.
char* abbreviate_middle(char* text, uint32_t limit);
