// The question asked when a CMYK image is imported: which CMYK profile its pixels are in and
// which RGB profile they become. The default entries and the image's own profile carry labels
// of their own in the lists.
#pragma once

#include <string>
#include <vector>

#include "color/CMSManager.h"
#include "Framework/DataSource.h"

class ICMProfile;

struct ConvertFromCMYKDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  ConvertFromCMYKDialogData(const std::wstring& documentName, const std::wstring& embeddedProfileName);

  Source<std::wstring> info;
  Source<std::vector<std::wstring>> rgbList;
  Source<std::wstring> rgbSelected;
  Source<std::vector<std::wstring>> cmykList;
  Source<std::wstring> cmykSelected;
  // Path to label; the image's own profile sits under the empty path.
  CMProfileTable rgbProfiles;
  CMProfileTable cmykProfiles;
};

// True on OK, the chosen profiles then opened into the two objects (a chosen image profile
// leaves cmykProfile as it is); false leaves both untouched.
bool run_convert_from_cmyk_dialog(const std::wstring& documentName, bool hasEmbeddedProfile, ICMProfile* cmykProfile,
                                  ICMProfile* rgbProfile);
