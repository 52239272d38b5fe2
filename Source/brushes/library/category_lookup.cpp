/*
 * Translates between category folder names and the labels the user sees. Load fills the file
 * labels once per library, and DisplayName looks in the workspace overrides before them.
 * FolderName goes the other way and searches the file labels only, so a label that exists just as
 * an override is not found. Overrides are kept when another library is loaded, until
 * ClearOverrides is called.
 */
#include "brushes/library/category_lookup.h"

#include <fstream>
#include <vector>

#include "brushes/library/brush_library_state.h"
#include "Framework/CStringSubstitution.h"

namespace {

constexpr const char* kLookupFirstLine = "<brush-category-lookup>";

// The pieces between runs of double quotes.
std::vector<std::string> quote_pieces(const std::string& line) {
  std::vector<std::string> pieces;
  std::string piece;
  bool in_run = false;
  for (char c : line) {
    if (c == '"') {
      // Only the first quote of a run ends a piece. The line x a="4" b="2" c="Oils" splits so that
      // the values stand at positions 1, 3 and 5. An empty value "" yields no piece, which moves
      // the later ones down.
      if (!in_run) pieces.push_back(piece);
      piece.clear();
      in_run = true;
      continue;
    }
    in_run = false;
    piece += c;
  }
  pieces.push_back(piece);
  return pieces;
}

// A decimal integer with an optional sign after blanks; false when there are no digits.
bool read_integer(const std::string& text, int32_t* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Digits are taken only while the value is below a million, so it ends at 9999999 at most and
  // cannot overflow. Text after the number is ignored.
  int64_t value = 0;
  const size_t first = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000) value = value * 10 + (text[i++] - '0');
  if (i == first) return false;
  *out = static_cast<int32_t>(negative ? -value : value);
  return true;
}

std::string localised_label(int16_t list, int16_t index, const std::string& name) {
  unsigned char key[256];
  pstr_from_bytes(name, key);
  unsigned char text[256] = {};
  // An empty string from the list counts as no translation, and the converted folder name is used
  // instead.
  if (CStringSubstitution::Instance()->GetIndString(list, index, key, text) && text[0] != 0) return pstr_bytes(text);
  system_name_from_bytes(name, text);
  return pstr_bytes(text);
}

}  // namespace

BrushCategoryLookup* get_brush_category_lookup() {
  // Never deleted, so the pointer stays good for the whole run, even while other static objects
  // are destroyed.
  static BrushCategoryLookup* lookup = new BrushCategoryLookup();
  return lookup;
}

void BrushCategoryLookup::Load(const std::string& folder_path) {
  labels.clear();
  std::string path = folder_path;
  // Without this the extension would land inside the folder: "Brushes/" has to become
  // "Brushes.xml", not "Brushes/.xml".
  if (!path.empty() && path.back() == '/') path.pop_back();
  path += ".xml";
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  if (!std::getline(in, line) || line.size() > kCategoryLookupLineLimit ||
      line.find(kLookupFirstLine) == std::string::npos)
    return;
  while (std::getline(in, line)) {
    // Reading by '\n' leaves the '\r' of a CRLF line end in place, and it would count towards the
    // length limit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kCategoryLookupLineLimit) return;
    const std::vector<std::string> pieces = quote_pieces(line);
    // The first line without three quoted values, such as a closing tag, ends the reading. Labels
    // stored before it are kept.
    if (pieces.size() < 6) return;
    int32_t list = 0, index = 0;
    if (!read_integer(pieces[1], &list) || !read_integer(pieces[3], &index)) return;
    if (list < 1 || index < 1) return;
    // Cut to what a length-prefixed string can hold, since lookups arrive in that form.
    std::string name = pieces[5].substr(0, 255);
    if (name.empty()) return;
    // When a folder name appears twice, the later line wins.
    labels[name] = localised_label(static_cast<int16_t>(list), static_cast<int16_t>(index), name);
  }
}

bool BrushCategoryLookup::DisplayName(const unsigned char* name, unsigned char* label) const {
  const std::string key = pstr_bytes(name);
  auto found = overrides.find(key);
  if (found == overrides.end()) {
    // The iterator is tested against the end of overrides before it is reused for labels; after
    // this line it belongs to the other map.
    found = labels.find(key);
    if (found == labels.end()) {
      system_name_from_bytes(key, label);
      return false;
    }
  }
  pstr_from_bytes(found->second, label);
  return true;
}

bool BrushCategoryLookup::FolderName(const unsigned char* label, unsigned char* name) const {
  const std::string wanted = pstr_bytes(label);
  for (const auto& [folder, text] : labels) {
    if (text != wanted) continue;
    pstr_from_bytes(folder, name);
    return true;
  }
  name[0] = 0;
  return false;
}

void BrushCategoryLookup::SetOverride(const unsigned char* name, const unsigned char* label) {
  overrides[pstr_bytes(name)] = pstr_bytes(label);
}

bool BrushCategoryLookup::HasOverride(const std::string& name) const { return overrides.count(name) != 0; }
