/*
 * Keeps a map from shown to stored texts and translates through it. Translate copies its key
 * before writing out, so both may be one buffer, as TranslateInPlace requires.
 */
#include "app/text/reverse_lookup.h"

#include "app/text/pstring_helpers.h"
#include "tbx_text.h"

namespace {

std::string narrow_of(const unsigned char* text) {
  // A null text shares the key of an empty one.
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

}  // namespace

CReverseLookup::~CReverseLookup() { m_map.clear(); }

void CReverseLookup::Set(const unsigned char* shown, const unsigned char* stored) {
  m_map[narrow_of(shown)] = narrow_of(stored);
}

void CReverseLookup::Translate(const unsigned char* shown, unsigned char* out) const {
  auto it = m_map.find(narrow_of(shown));
  if (it != m_map.end())
    tbx_cstr_to_pstr(it->second.c_str(), out);
  else
    pstring_copy(out, shown);
}

void CReverseLookup::TranslateInPlace(unsigned char* text) const { Translate(text, text); }
