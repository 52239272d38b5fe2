// The display labels of a brush library's categories. A category's folder name is its identity
// on disk; what the user sees is the localised label its library's lookup file names, or the
// label the user gave it in the current workspace. The lookup file lies beside the library
// folder, named like the folder with ".xml" appended: a first line holding
// "<brush-category-lookup>", then one line per category with three quoted values, a string
// list, an item of it and the category's folder name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class BrushCategoryLookup {
 public:
  // Reads the lookup file of the library folder (a trailing separator is allowed); the labels of
  // the library read before are forgotten. A missing or malformed file leaves fewer labels.
  void Load(const std::string& folder_path);
  // The workspace's label, else the file's, true; else the name converted from the file names'
  // character set, false. Length-prefixed.
  bool DisplayName(const unsigned char* name, unsigned char* label) const;
  // The folder name of the first entry (in name order) whose file label is the label.
  bool FolderName(const unsigned char* label, unsigned char* name) const;
  void SetOverride(const unsigned char* name, const unsigned char* label);
  bool HasOverride(const std::string& name) const;
  void ClearOverrides() { overrides.clear(); }

  std::map<std::string, std::string> labels;     // folder name -> label, from the file
  std::map<std::string, std::string> overrides;  // folder name -> label, from the workspace
};

// The one lookup, made on first use.
BrushCategoryLookup* get_brush_category_lookup();

// Lines of the file are at most this long; a longer one ends the reading.
constexpr size_t kCategoryLookupLineLimit = 511;
