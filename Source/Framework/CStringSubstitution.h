// Localised names of stored items. Classic palette texts and content names may be stored as a
// language-neutral marker "<str t=LLLLL i=III>" (optionally followed by a default text and a
// six-character ending) that names item III of 'Str#' list LLLLL in the substitution resource
// file, whose name is item 3 of string list 4000. This class owns that file: it turns markers
// into their texts, finds the marker of a shown text, reads the list and item that brush variant
// files carry, and keeps the user's renames of marked items as overrides that win over the
// localised texts. Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CReverseLookup;
class TQZStringUTF8;

// The parse state of a brush variant file's substitution reference.
struct SubstitutionReference {
  int16_t list = -1;  // -1 until read
  int16_t item = -1;
  bool done = false;  // both read
};

class CStringSubstitution {
 public:
  static constexpr int16_t kFileNameList = 4000;
  static constexpr int16_t kFileNameItem = 3;
  static constexpr int16_t kMissingFileMessage = 251;

  // Made and published as the singleton before its file is opened: reading the file's name can
  // come back here and must find this object instead of making a second one. A file that failed
  // to open is not tried again.
  static CStringSubstitution* Instance();
  // False (after alert 251 naming the file) when the substitution file could not be opened; the
  // program does not start then.
  static bool CheckAvailable();
  static void Release();
  virtual ~CStringSubstitution();

  // True when the text was replaced (an override, or a marker at its very start); otherwise the
  // output is a copy of the input.
  bool SubstituteString(const std::string& input, std::string& output);
  bool Substitute(const unsigned char* input, unsigned char* output);
  bool SubstituteUtf8(const TQZStringUTF8& input, unsigned char* output);
  // Substitute, then remember output -> input in the lookup whatever the result.
  bool SubstituteAndRemember(const unsigned char* input, unsigned char* output, CReverseLookup& lookup);
  bool SubstituteToWide(const unsigned char* input, std::wstring& output, CReverseLookup& lookup);

  // With the substitution file current: the substituted form of a non-empty marked text, else
  // item index of 'Str#' list (the substitution file searched first). A non-empty answer is
  // copied to out (256 bytes) and true returned; otherwise out is left alone.
  bool GetIndString(int16_t list, int16_t index, const unsigned char* text, unsigned char* out);
  bool GetIndStringNarrow(int16_t list, int16_t index, const std::string& text, std::string& out);
  // The marker of the first item of list t equal to the text (items read until the first empty
  // one); false and an empty output when none is.
  bool MakeMarker(const unsigned char* text, int16_t list, unsigned char* out);
  // The "substitution-table" and "substitution-index" of the file's "format-control-parameters"
  // element; false and the outputs untouched when the file holds no complete reference.
  bool ReadSubstitutionReference(const TQZStringUTF8& path, int16_t* list, int16_t* item);

  void SetOverride(const std::string& text, const std::string& replacement);
  bool HasOverride(const std::string& text) const;
  bool FindOverride(const std::string& text, std::string& replacement) const;
  // The renames are a workspace's: another workspace starts without them.
  void ClearOverrides() { overrides_.clear(); }
  // A marker's default text: the input less its first 19 and last 6 characters.
  static std::string MarkerDefaultText(const std::string& input);

  int16_t resource_file() const { return ref_num_; }

 private:
  CStringSubstitution() = default;
  void OpenResourceFile();

  int16_t ref_num_ = -1;
  std::map<std::string, std::string> overrides_;
};

void format_control_start_element(void* user_data, const char* name, const char** attributes);

// The service's end at exit: closes its file (CStringSubstitution::Release).
void delete_string_substitution();
