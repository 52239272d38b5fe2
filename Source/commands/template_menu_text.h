// The text a template's item shows in the Open Template menu: the "Templates" string-table text
// of its display name when the table has one, else the display name itself.
#pragma once

#include <string>

std::wstring template_menu_text(const std::wstring& display_name);
