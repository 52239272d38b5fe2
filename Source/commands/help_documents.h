// The openers of help documents and web pages: the native Help menu, the welcome window and the
// library dialogs hand an address to the user's browser through them.
#pragma once

#include <cstdint>
#include <string>

// Blanks become "%20"; the address goes to the browser. False when it was not opened.
bool open_url_in_browser(const std::string& address);
// The program's support page (item 57 of string list 400).
bool open_fixed_web_page();
// The item of a string list: a web address as it stands, else a file of the resources folder
// (language folder first) opened as a file address; an item or file that is missing opens
// nothing.
bool open_help_document(int16_t list, int16_t item, bool web_address);
