// A text looked up through a function of the file, one branch of a choice naming a text that no
// string file holds: the string key check must fail on it.
#include "Framework/StringTable.h"

namespace {

std::wstring general(const wchar_t* key) { return StringTable::Instance()->Lookup(L"General", key); }

}  // namespace

std::wstring degrees_text(bool shown) { return general(shown ? L"Degrees" : L"A Text Nobody Wrote"); }
