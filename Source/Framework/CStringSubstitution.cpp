/*
 * Replaces language-neutral markers by texts from a resource file and makes markers from texts.
 * The Pascal, UTF-8 and wide entry points all narrow down to SubstituteString, which tries the
 * overrides first and then the marker, whose text it fetches through GetIndString. One shared
 * object, made on first use, holds the overrides and the open file's number, which stays -1 while
 * there is no file. Reading the reference of a variant file stands apart from this: it feeds the
 * file to expat block by block until both numbers are known.
 */
#include "Framework/CStringSubstitution.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "tbx_alert.h"
#include "tbx_resource.h"
#include "win32_strings.h"

namespace {

// Set at compile time, so it is already null when the initialisers of other globals run.
constinit CStringSubstitution* g_substitution = nullptr;

constexpr const char kMarkerStart[] = "<str t=";
// Serves both printing and scanning. Printing pads list 4000 and item 3 to "<str t=04000 i=003>",
// which is 19 characters; scanning takes at most five and three characters for the numbers.
constexpr const char kMarkerFormat[] = "<str t=%05hd i=%03hd>";
constexpr size_t kMarkerLength = 19;       // "<str t=12345 i=123>"
constexpr size_t kMarkerEndingLength = 6;  // the ending that follows a default text
// 19 + 6 + 1 = 26: a text of 25 characters has room for the marker and the ending but for no
// default text.
constexpr size_t kShortestWithDefault = kMarkerLength + kMarkerEndingLength + 1;
constexpr size_t kReadBlock = 1024;

// At most 255 bytes, never cutting a double-byte character of the system code page in two.
size_t pstring_length(const std::string& text) {
  if (text.size() <= 255) return text.size();
  // The walk starts at the front because a trail byte cannot be told from a single-byte character
  // by itself. If a lead byte stands at offset 254, its pair would end at 256, so the length
  // returned is 254.
  size_t n = 0;
  while (n < 255) {
    const size_t step = IsDBCSLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
    if (n + step > 255) break;
    n += step;
  }
  return n;
}

void store_pstring(const std::string& text, unsigned char* out) {
  const size_t n = pstring_length(text);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string narrow_of(const unsigned char* text) {
  std::string out;
  return text ? pstring_to_string(out, text) : out;
}

}  // namespace

CStringSubstitution* CStringSubstitution::Instance() {
  if (!g_substitution) {
    g_substitution = new CStringSubstitution();
    g_substitution->OpenResourceFile();
  }
  return g_substitution;
}

bool CStringSubstitution::CheckAvailable() {
  CStringSubstitution* service = Instance();
  if (service->ref_num_ != -1) return true;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kFileNameList, kFileNameItem);
  tbx_set_alert_params(nullptr, nullptr, nullptr, name);
  // The message alert substitutes its parameters into its own template only, not into the
  // message it shows, so the name goes into the message here.
  unsigned char message[256] = {};
  get_indexed_pstring(message, kErrorMessageList, kMissingFileMessage);
  std::string text = narrow_of(message);
  // Only the first "^3" is replaced; a message without one is shown as it is.
  const size_t at = text.find("^3");
  if (at != std::string::npos) text.replace(at, 2, narrow_of(name));
  unsigned char shown[256] = {};
  store_pstring(text, shown);
  error_alert_text(kErrorMessageList, kMissingFileMessage, shown);
  return false;
}

// The overrides go with the object. A later Instance call makes a new one and tries to open the
// file again.
void CStringSubstitution::Release() {
  delete g_substitution;
  g_substitution = nullptr;
}

void delete_string_substitution() { CStringSubstitution::Release(); }

CStringSubstitution::~CStringSubstitution() {
  if (ref_num_ != -1) tbx_close_resource_file(ref_num_);
}

void CStringSubstitution::OpenResourceFile() {
  // The file's name is an item of the shell's string lists; it becomes a path only here.
  TQZStringUTF8 name;
  get_indexed_qzstring(name, kFileNameList, kFileNameItem);
  // The file selected before is selected again whether or not the opening worked, so lookups
  // elsewhere keep their current file. An empty name or a file that is not found leaves ref_num_
  // at -1.
  const int16_t previous = tbx_selected_resource_file();
  TQZStringUTF8 path;
  if (!name.Empty() && locate_resource_file(name, path)) ref_num_ = open_resource_file_path(path.StrGet(), 1);
  tbx_select_resource_file(previous);
}

bool CStringSubstitution::FindOverride(const std::string& text, std::string& replacement) const {
  auto it = overrides_.find(text);
  if (it == overrides_.end()) return false;
  replacement = it->second;
  return true;
}

bool CStringSubstitution::HasOverride(const std::string& text) const { return overrides_.count(text) != 0; }

// The key is the whole stored text, so a marker with a default text and the same marker without
// one are separate entries.
void CStringSubstitution::SetOverride(const std::string& text, const std::string& replacement) {
  overrides_[text] = replacement;
}

// The size check keeps the unsigned subtraction from wrapping. For a marker followed by "Oil" and
// the ending, 28 characters in all, the length is 28 - 19 - 6 = 3.
std::string CStringSubstitution::MarkerDefaultText(const std::string& input) {
  if (input.size() < kShortestWithDefault) return std::string();
  return input.substr(kMarkerLength, input.size() - kMarkerLength - kMarkerEndingLength);
}

bool CStringSubstitution::SubstituteString(const std::string& input, std::string& output) {
  // Overrides come before the marker test, so a text that is no marker can be replaced too.
  if (FindOverride(input, output)) return true;
  output = input;
  if (input.compare(0, sizeof kMarkerStart - 1, kMarkerStart) != 0) return false;
  int16_t list = 0;
  int16_t item = 0;
  // The standard scan, with its tolerance of blanks before "i=" and of a missing ">".
  if (std::sscanf(input.c_str(), kMarkerFormat, &list, &item) < 2) return false;
  unsigned char found[256] = {};
  // The null text keeps GetIndString from calling Substitute again, which ends the recursion
  // between the two. When the item is missing or empty, the default text is shown, or the marker
  // itself if it has none; the result is true in either case.
  if (GetIndString(list, item, nullptr, found))
    output.assign(reinterpret_cast<const char*>(found + 1), found[0]);
  else
    output = input.size() >= kShortestWithDefault ? MarkerDefaultText(input) : input;
  return true;
}

// The result is built in its own string before the output is written, so input and output may be
// the same buffer.
bool CStringSubstitution::Substitute(const unsigned char* input, unsigned char* output) {
  std::string result;
  const bool substituted = SubstituteString(narrow_of(input), result);
  store_pstring(result, output);
  return substituted;
}

bool CStringSubstitution::SubstituteUtf8(const TQZStringUTF8& input, unsigned char* output) {
  unsigned char text[256] = {};
  // The text is cut to 255 bytes before any override or marker is looked up.
  store_pstring(w_to_mb(input.GetWide()), text);
  return Substitute(text, output);
}

bool CStringSubstitution::SubstituteAndRemember(const unsigned char* input, unsigned char* output,
                                                CReverseLookup& lookup) {
  const bool substituted = Substitute(input, output);
  // The input is read again after the output was written, so here the two must be different
  // buffers.
  lookup.Set(output, input);
  return substituted;
}

bool CStringSubstitution::SubstituteToWide(const unsigned char* input, std::wstring& output,
                                           CReverseLookup& lookup) {
  unsigned char shown[256] = {};
  const bool substituted = Substitute(input, shown);
  lookup.Set(shown, input);
  wstring_from_pstring(output, shown);
  return substituted;
}

bool CStringSubstitution::GetIndString(int16_t list, int16_t index, const unsigned char* text, unsigned char* out) {
  ResFileScope scope(ref_num_, true);
  unsigned char answer[256] = {};
  // A plain text without an override falls through to the list item. Substitute may come back into
  // this method, but with a null text, so the scopes nest one level deep at most.
  if (!(text && text[0] != 0 && Substitute(text, answer))) tbx_get_indexed_string(answer, list, index);
  if (answer[0] == 0) return false;
  std::memcpy(out, answer, static_cast<size_t>(answer[0]) + 1);
  return true;
}

bool CStringSubstitution::GetIndStringNarrow(int16_t list, int16_t index, const std::string& text, std::string& out) {
  unsigned char given[256] = {};
  store_pstring(text, given);
  unsigned char answer[256] = {};
  if (!GetIndString(list, index, given, answer)) return false;
  out.assign(reinterpret_cast<const char*>(answer + 1), answer[0]);
  return true;
}

bool CStringSubstitution::MakeMarker(const unsigned char* text, int16_t list, unsigned char* out) {
  out[0] = 0;
  if (!text) return false;
  ResFileScope scope(ref_num_, true);
  // The first empty item ends the search, so an empty text finds no marker. Should a list have no
  // empty item, the increment past 32767 turns negative and stops the loop.
  for (int16_t item = 1; item > 0; ++item) {
    unsigned char entry[256] = {};
    tbx_get_indexed_string(entry, list, item);
    if (entry[0] == 0) return false;
    // Lengths are compared first, then the bytes, so case matters.
    if (entry[0] == text[0] && std::memcmp(entry + 1, text + 1, entry[0]) == 0) {
      char marker[64];
      std::snprintf(marker, sizeof marker, kMarkerFormat, list, item);
      store_pstring(marker, out);
      return true;
    }
  }
  return false;
}

void format_control_start_element(void* user_data, const char* name, const char** attributes) {
  auto* state = static_cast<SubstitutionReference*>(user_data);
  if (!state || !name || std::strcmp(name, "format-control-parameters") != 0 || !attributes) return;
  // Expat passes names and values in turn, ended by a null name, hence the step of two. Once both
  // numbers are set, later attributes and elements change nothing. A stored -1 counts as not read.
  for (int i = 0; !state->done && attributes[i]; i += 2) {
    const char* value = attributes[i + 1] ? attributes[i + 1] : "";
    if (std::strcmp(attributes[i], "substitution-table") == 0)
      state->list = static_cast<int16_t>(std::atoi(value));
    else if (std::strcmp(attributes[i], "substitution-index") == 0)
      state->item = static_cast<int16_t>(std::atoi(value));
    state->done = state->list != -1 && state->item != -1;
  }
}

bool CStringSubstitution::ReadSubstitutionReference(const TQZStringUTF8& path, int16_t* list, int16_t* item) {
  // The encoding given here overrides the one the file declares; each byte is then one character.
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  if (!parser) return false;
  SubstitutionReference state;
  XML_SetUserData(parser, &state);
  XML_SetStartElementHandler(parser, format_control_start_element);
  std::FILE* file = std::fopen(path.Bytes().c_str(), "rb");
  bool last_ok = true;
  if (file) {
    char block[kReadBlock];
    for (;;) {
      const size_t n = std::fread(block, 1, sizeof block, file);
      // A short read marks the end. A file of exactly 2048 bytes takes two full blocks and then an
      // empty one, which tells expat that the document is complete.
      const bool at_end = n < sizeof block;
      last_ok = XML_Parse(parser, block, static_cast<int>(n), at_end ? 1 : 0) != XML_STATUS_ERROR;
      if (at_end || !last_ok || state.done) break;
    }
    std::fclose(file);
  }
  XML_ParserFree(parser);
  // A file that does not open ends here too, since both numbers are still -1.
  if (state.list == -1 || state.item == -1) return false;
  if (list) *list = state.list;
  if (item) *item = state.item;
  return last_ok;
}
