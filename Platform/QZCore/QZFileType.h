// TQZFileType: a kind of file the program knows, with its identifier, the four-character type
// codes files of that kind carry and the name extensions they use. TQZFileTypeList: the kinds
// searched for a file's kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TQZFile;

class TQZFileType {
 public:
  TQZFileType(uint32_t identifier, std::vector<uint32_t> typeCodes, std::vector<std::string> extensions);
  virtual ~TQZFileType() = default;

  uint32_t Identifier() const { return fIdentifier; }
  const std::vector<uint32_t>& TypeCodes() const { return fTypeCodes; }
  const std::vector<std::string>& Extensions() const { return fExtensions; }

  // By the stored type code first; a file without one by its extension (letter case ignored).
  virtual bool Matches(const TQZFile& file) const;

 private:
  uint32_t fIdentifier;
  std::vector<uint32_t> fTypeCodes;
  std::vector<std::string> fExtensions;
};

class TQZFileTypeList {
 public:
  void Add(const TQZFileType& type) { fTypes.push_back(type); }
  size_t Count() const { return fTypes.size(); }
  // The first kind the file matches, or null.
  const TQZFileType* FindQZFileType(const TQZFile& file) const;
  const TQZFileType* FindByIdentifier(uint32_t identifier) const;

 private:
  std::vector<TQZFileType> fTypes;
};
