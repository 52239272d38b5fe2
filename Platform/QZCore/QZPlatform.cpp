/*
 * Derives the program's tick count from the platform clock and passes a URL to the backend only
 * after the scheme check; it also holds the start-up globals.
 */
#include "QZPlatform.h"

#include <cctype>

#include "backend.h"
#include "clock.h"

HINSTANCE TWIN_QZGlobals::ghInstance = nullptr;
HWND TWIN_QZGlobals::ghMainFrame = nullptr;
uint8_t TWIN_QZGlobals::gMMX = 0;
uint8_t TWIN_QZGlobals::gEMMX = 0;

int32_t TQZPlatformUtilities::TickCount() {
  // Multiplying first keeps fractions of a second: 500 ms gives 30 ticks, where 500 / 1000 would
  // give 0.
  return static_cast<int32_t>(static_cast<uint32_t>(plat::now_ms() * 60 / 1000));
}

bool TQZPlatformUtilities::IsBrowsableURL(const TQZStringUTF8& url) {
  const std::string& s = url.Bytes();
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  for (unsigned char c : s) {
    // A control character anywhere in the text refuses it, even after an accepted scheme.
    if (c < 0x20 || c == 0x7F) return false;
  }
  if (scheme == "mailto") return colon + 1 < s.size();
  if (scheme != "http" && scheme != "https" && scheme != "ftp") return false;
  return s.compare(colon, 3, "://") == 0 && colon + 3 < s.size();
}

bool TQZPlatformUtilities::OpenURLInBrowser(const TQZStringUTF8& url) {
  if (!IsBrowsableURL(url)) return false;
  plat::Backend* backend = plat::current_backend();
  if (!backend) return false;
  return backend->open_external(url.GetWide(), L"open");
}
