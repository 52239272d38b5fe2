// Turns a text the interface shows (after localisation and marker substitution) back into the
// text the program stores, so that a name picked from a localised list is recorded and saved
// in its stored form. Each user keeps its own static instance; the string substitution fills
// it whenever it substitutes a text.
#pragma once

#include <map>
#include <string>

class CReverseLookup {
 public:
  CReverseLookup() = default;
  virtual ~CReverseLookup();

  // The shown text now stands for the stored text (added or replaced).
  void Set(const unsigned char* shown, const unsigned char* stored);
  // The stored text of a shown text; a text it does not know comes back as it is.
  void Translate(const unsigned char* shown, unsigned char* out) const;
  void TranslateInPlace(unsigned char* text) const;
  void Clear() { m_map.clear(); }

 private:
  // Shown text to stored text, both in the system code page, compared bytewise.
  std::map<std::string, std::string> m_map;
};
