// Edits of a written definition's text for the reader's tests: an attribute dropped, given
// another value, or added to a section.
#pragma once

#include <string>

namespace brushtest {

inline size_t attribute_at(const std::string& doc, const std::string& attribute) {
  return doc.find("\t\t" + attribute + "=\"");
}

// Removes name="value" (the line stays, so a section's closing '>' stays too).
inline std::string drop(std::string doc, const std::string& attribute) {
  const size_t at = attribute_at(doc, attribute);
  if (at == std::string::npos) return doc;
  const size_t open = doc.find('"', at);
  const size_t close = doc.find('"', open + 1);
  doc.erase(at + 2, close + 1 - (at + 2));
  return doc;
}

inline std::string with_value(std::string doc, const std::string& attribute, const std::string& value) {
  const size_t at = attribute_at(doc, attribute);
  if (at == std::string::npos) return doc;
  const size_t open = doc.find('"', at);
  const size_t close = doc.find('"', open + 1);
  doc.replace(open + 1, close - open - 1, value);
  return doc;
}

// Adds `text` (for example name="value") as the first attribute of the section.
inline std::string with_attribute(std::string doc, const std::string& section, const std::string& text) {
  const size_t at = doc.find("\t<" + section + "\n");
  if (at == std::string::npos) return doc;
  doc.insert(at + 2 + section.size(), "\n\t\t" + text);
  return doc;
}

inline std::string replaced(std::string doc, const std::string& from, const std::string& to) {
  const size_t at = doc.find(from);
  if (at != std::string::npos) doc.replace(at, from.size(), to);
  return doc;
}

}  // namespace brushtest
