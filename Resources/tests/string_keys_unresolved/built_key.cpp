// A key built at run time and declared nowhere: the string key check must fail on it.
#include <string>

#include "Framework/StringTable.h"

std::wstring numbered_text(int n) { return StringTable::Instance()->Lookup(L"General", std::to_wstring(n)); }
