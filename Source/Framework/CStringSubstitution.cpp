#include "Framework/CStringSubstitution.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/files/resource_files.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "QZStringUTF8.h"
#include "tbx_resource.h"

namespace {

CStringSubstitution* g_substitution = nullptr;

constexpr const char kMarkerStart[] = "<str t=";
constexpr size_t kMarkerLength = 19;      // "<str t=12345 i=123>"
constexpr size_t kMarkerEndingLength = 6;  // the ending that follows a default text

// The substitution file current, and resources loaded, for one look-up.
class SubstitutionFileScope {
 public:
  explicit SubstitutionFileScope(int16_t ref)
      : saved_(tbx_selected_resource_file()), loading_was_on_(tbx_resource_loading()) {
    if (ref != -1) tbx_select_resource_file(ref);
    if (!loading_was_on_) tbx_set_resource_loading(1);
  }
  ~SubstitutionFileScope() {
    tbx_select_resource_file(saved_);
    if (!loading_was_on_) tbx_set_resource_loading(0);
  }
  SubstitutionFileScope(const SubstitutionFileScope&) = delete;
  SubstitutionFileScope& operator=(const SubstitutionFileScope&) = delete;

 private:
  int16_t saved_;
  bool loading_was_on_;
};

void store_pstring(const std::string& text, unsigned char* out) {
  size_t n = text.size() > 255 ? 255 : text.size();
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

}  // namespace

CStringSubstitution* CStringSubstitution::Instance() {
  if (!g_substitution) {
    g_substitution = new CStringSubstitution();
    g_substitution->OpenResourceFile();
  }
  return g_substitution;
}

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
  std::wstring wide_name;
  get_indexed_wstring(wide_name, kFileNameList, kFileNameItem);
  const TQZStringUTF8 name(wide_name);
  int16_t previous = tbx_selected_resource_file();
  TQZStringUTF8 path;
  if (!wide_name.empty() && locate_resource_file(name, path)) ref_num_ = open_resource_file_path(path.StrGet(), 1);
  tbx_select_resource_file(previous);
}

bool CStringSubstitution::SubstituteMarker(const unsigned char* text, unsigned char* out) {
  std::string input(reinterpret_cast<const char*>(text + 1), text[0]);
  if (input.compare(0, sizeof(kMarkerStart) - 1, kMarkerStart) != 0) return false;
  int16_t list = 0;
  int16_t index = 0;
  if (std::sscanf(input.c_str(), "<str t=%5hd i=%3hd>", &list, &index) < 2) return false;
  unsigned char item[256] = {0};
  tbx_get_indexed_string(item, list, index);
  if (item[0] != 0) {
    std::memcpy(out, item, static_cast<size_t>(item[0]) + 1);
  } else if (input.size() > kMarkerLength + kMarkerEndingLength) {
    store_pstring(input.substr(kMarkerLength, input.size() - kMarkerLength - kMarkerEndingLength), out);
  } else {
    store_pstring(input, out);
  }
  return true;
}

bool CStringSubstitution::GetIndString(int16_t list, int16_t index, const unsigned char* text, unsigned char* out) {
  SubstitutionFileScope scope(ref_num_);
  unsigned char answer[256] = {0};
  if (!(text && text[0] != 0 && SubstituteMarker(text, answer))) tbx_get_indexed_string(answer, list, index);
  if (answer[0] == 0) return false;
  std::memcpy(out, answer, static_cast<size_t>(answer[0]) + 1);
  return true;
}

void CStringSubstitution::Substitute(unsigned char* text) {
  if (!text || text[0] == 0) return;
  unsigned char shown[256];
  SubstitutionFileScope scope(ref_num_);
  if (SubstituteMarker(text, shown)) std::memcpy(text, shown, shown[0] + 1u);
}

void CStringSubstitution::SubstituteAndRemember(unsigned char* text, CReverseLookup& lookup) {
  if (!text) return;
  unsigned char stored[256];
  std::memcpy(stored, text, text[0] + 1u);
  Substitute(text);
  lookup.Set(text, stored);
}
