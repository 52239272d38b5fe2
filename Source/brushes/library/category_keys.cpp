/*
 * Joins a library and a category name into one key and splits it again, both through the same
 * separator.
 */
#include "brushes/library/category_keys.h"

const std::string& brush_category_key_separator() {
  static const std::string separator = "{89400D24-F441-435a-8AE4-54BD2613A5BB}";
  return separator;
}

std::string make_brush_category_key(const std::string& library, const std::string& category) {
  return library + brush_category_key_separator() + category;
}

bool split_brush_category_key(const std::string& key, std::string& library, std::string& category) {
  const size_t at = key.find(brush_category_key_separator());
  // A separator at position 0 still counts: the library comes out empty and the answer is true.
  if (at == std::string::npos) {
    category = key;
    return false;
  }
  library = key.substr(0, at);
  category = key.substr(at + brush_category_key_separator().size());
  return true;
}
