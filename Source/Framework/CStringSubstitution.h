// Localised names of stored items: the substitution resource file, whose name is item 3 of
// string list 4000, answers string-list items that no other source holds, and turns marked
// names ("<str t=LLLLL i=III>" + optional default text + six-character ending) into its texts.
#pragma once

#include <cstdint>

class TQZStringUTF8;

class CStringSubstitution {
 public:
  static constexpr int16_t kFileNameList = 4000;
  static constexpr int16_t kFileNameItem = 3;

  // Registered as the singleton before its file is opened: reading the file's name can come
  // back here, and must find this object instead of making a second one.
  static CStringSubstitution* Instance();
  static void Release();
  virtual ~CStringSubstitution();

  // With the substitution file current: the substituted form of a non-empty marked text, else
  // item index of 'Str#' list (the substitution file searched first). A non-empty answer is
  // copied to out (256 bytes) and true returned; otherwise out is left alone.
  bool GetIndString(int16_t list, int16_t index, const unsigned char* text, unsigned char* out);

  int16_t resource_file() const { return ref_num_; }
  // Reads a brush definition file only until it has its "substitution-table" and
  // "substitution-index" values; false when either is missing (or the file cannot be read).
  static bool ReadDefinitionReference(const TQZStringUTF8& path, int16_t* list, int16_t* index);
  // The text with its substitution marker replaced by its text (a text without one stays); the
  // second form also notes displayed text -> stored text in the lookup.
  void Substitute(unsigned char* text);
  void SubstituteAndRemember(unsigned char* text, class CReverseLookup& lookup);

 private:
  CStringSubstitution() = default;
  void OpenResourceFile();
  // True when text is a marker; out receives its item, or its default text when the item is
  // missing, or the marker itself when it has none.
  bool SubstituteMarker(const unsigned char* text, unsigned char* out);

  int16_t ref_num_ = -1;
};

// The service's end at exit: closes its file (CStringSubstitution::Release).
void delete_string_substitution();
