/*
 * Builds addresses from string list items and hands them to the browser. Every path ends in
 * open_url_in_browser, which escapes blanks, so open_help_document escapes only what that leaves
 * alone.
 */
#include "commands/help_documents.h"

#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "QZPlatform.h"
#include "QZStringUTF8.h"

namespace {

constexpr int16_t kFrameTextList = 400;
constexpr int16_t kSupportPageItem = 57;

void replace_each(std::string& text, char from, const char* to) {
  // The search resumes one character after the insertion point, so the replacement may contain the
  // replaced character only as its first, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
    text.replace(at, 1, to);
}

}  // namespace

bool open_url_in_browser(const std::string& address) {
  std::string url = address;
  replace_each(url, ' ', "%20");
  return TQZPlatformUtilities::OpenURLInBrowser(TQZStringUTF8(url));
}

bool open_fixed_web_page() {
  TQZStringUTF8 address;
  if (!get_indexed_qzstring(address, kFrameTextList, kSupportPageItem)) return false;
  return open_url_in_browser(std::string(address));
}

bool open_help_document(int16_t list, int16_t item, bool web_address) {
  TQZStringUTF8 text;
  if (!get_indexed_qzstring(text, list, item)) return false;
  std::string address = std::string(text);
  if (!web_address) {
    TQZStringUTF8 path;
    if (!locate_resource_file(text, path)) return false;
    std::string file = std::string(path);
    replace_each(file, '\\', "/");
    // An unescaped '#' would begin a fragment and cut the file name short.
    replace_each(file, '#', "%23");
    // Keeps exactly three slashes after "file:": both "C:/a.htm" and "/a.htm" gain the prefix, the
    // second losing its own slash first.
    address = "file:///" + (file.empty() || file[0] != '/' ? file : file.substr(1));
  }
  if (address.empty()) return false;
  return open_url_in_browser(address);
}
