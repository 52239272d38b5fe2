#include "QZFileType.h"

#include <algorithm>

#include "QZFile.h"
#include "win32_strings.h"

TQZFileType::TQZFileType(uint32_t identifier, std::vector<uint32_t> typeCodes,
                         std::vector<std::string> extensions)
    : fIdentifier(identifier), fTypeCodes(std::move(typeCodes)), fExtensions(std::move(extensions)) {}

bool TQZFileType::Matches(const TQZFile& file) const {
  if (file.IsFolder()) return false;
  TQZFileInfo info;
  if (file.GetFileInfo(&info) == 0 && info.type != 0) {
    if (std::find(fTypeCodes.begin(), fTypeCodes.end(), info.type) != fTypeCodes.end()) return true;
  }
  std::string ext = file.GetExtension().Bytes();
  if (ext.empty()) return false;
  for (const std::string& e : fExtensions) {
    if (plat::iequals(e, ext)) return true;
  }
  return false;
}

const TQZFileType* TQZFileTypeList::FindQZFileType(const TQZFile& file) const {
  for (const TQZFileType& t : fTypes) {
    if (t.Matches(file)) return &t;
  }
  return nullptr;
}

const TQZFileType* TQZFileTypeList::FindByIdentifier(uint32_t identifier) const {
  for (const TQZFileType& t : fTypes) {
    if (t.Identifier() == identifier) return &t;
  }
  return nullptr;
}
