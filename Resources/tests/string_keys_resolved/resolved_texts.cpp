// Every form of look-up the string key check resolves, each naming texts the string files hold:
// the check must pass.
#include <array>
#include <cstdint>
#include <string>

#include "Framework/StringTable.h"

namespace {

constexpr wchar_t kDialogs[] = L"Dialogs";
constexpr std::array<const wchar_t*, 2> kButtons{{L"OK", L"Cancel"}};

std::wstring lookup(const wchar_t* category, const wchar_t* key) { return StringTable::Instance()->Lookup(category, key); }

}  // namespace

std::wstring button_text(size_t i) { return StringTable::Instance()->Lookup(kDialogs, kButtons[i]); }

std::wstring drawer_text(bool open) {
  const wchar_t* key = open ? L"Close Brush Drawer" : L"Open Brush Drawer";
  return lookup(L"Toolbox Tooltips", key);
}

std::wstring degrees_text() { return lookup(L"General", L"Degrees"); }

// A file type whose name and extension the string files hold.
constexpr uint32_t kTextFileType = 0x54455854;  // 'TEXT'
