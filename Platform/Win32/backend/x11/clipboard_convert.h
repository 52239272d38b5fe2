// Conversions between the clipboard formats the window core keeps (CF_TEXT bytes in the ANSI
// code page, CF_UNICODETEXT as UTF-16LE, CF_DIB as a packed device-independent bitmap, each with
// its terminator where text has one) and what X11 programs exchange.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win32_types.h"

namespace plat::x11 {

using ClipboardData = std::map<UINT, std::vector<uint8_t>>;

// The text of the clipboard as UTF-8, preferring CF_UNICODETEXT; nullopt when there is none.
std::optional<std::string> clipboard_text_utf8(const ClipboardData& data);
// Stores text as both CF_UNICODETEXT and CF_TEXT.
void set_clipboard_text(ClipboardData& data, const std::string& utf8);

// A packed DIB to a .bmp file and back; nullopt for malformed input.
std::optional<std::vector<uint8_t>> dib_to_bmp_file(const std::vector<uint8_t>& dib);
std::optional<std::vector<uint8_t>> bmp_file_to_dib(const std::vector<uint8_t>& file);
// A PNG to a 32-bit bottom-up DIB and a 24- or 32-bit uncompressed DIB to PNG.
std::optional<std::vector<uint8_t>> png_to_dib(const std::vector<uint8_t>& png);
std::optional<std::vector<uint8_t>> dib_to_png(const std::vector<uint8_t>& dib);

// The local file paths of a text/uri-list: file: URIs on this host, percent-decoded, comments
// and other schemes skipped.
std::vector<std::string> paths_from_uri_list(const std::string& list);

}  // namespace plat::x11
