// TQZFileIterator: the entries of a folder in name order, letter case folded ("." and ".."
// never). With a type filter only files of that kind are given; a recursive iterator also
// gives the entries of every folder below, each folder before its content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QZStringUTF8.h"

class TQZFile;
class TQZFileType;

class TQZFileIterator {
 public:
  // Null when the folder cannot be read. The filter (may be null) must outlive the iterator.
  static TQZFileIterator* Create(const TQZStringUTF8& folder, const TQZFileType* filter, bool recursive);
  virtual ~TQZFileIterator();
  void Dispose() { delete this; }

  // Starts over and fills file with the first entry; false when there is none.
  virtual bool First(TQZFile* file);
  // True while the entry last given is valid.
  virtual bool More() const { return fValid; }
  // Fills file with the next entry; false (and More() false) when the folder is exhausted.
  virtual bool Next(TQZFile* file);

 private:
  struct Level;
  TQZFileIterator(std::string root, const TQZFileType* filter, bool recursive);
  bool Advance(TQZFile* file);
  void CloseAll();

  std::string fRoot;
  const TQZFileType* fFilter;
  bool fRecursive;
  bool fValid = false;
  std::vector<std::unique_ptr<Level>> fStack;
};
