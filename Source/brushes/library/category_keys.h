// The key by which one category of one library is known to the workspace and to the selector
// cell cache: the library name, a fixed separator text and the category name, joined.
#pragma once

#include <string>

// Never written to a file; it only joins the two names inside a key.
const std::string& brush_category_key_separator();

std::string make_brush_category_key(const std::string& library, const std::string& category);
// Splits at the first separator: true with both parts; false (library untouched, category the
// whole key) when the key holds no separator.
bool split_brush_category_key(const std::string& key, std::string& library, std::string& category);
