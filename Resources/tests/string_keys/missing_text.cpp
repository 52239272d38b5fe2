// A look-up of a text that no string file holds: the string key check must fail on it.
#include "Framework/StringTable.h"

std::wstring missing_text() { return StringTable::Instance()->Lookup(L"General", L"A Text Nobody Wrote"); }
