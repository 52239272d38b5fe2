#include "QZFileIterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "QZFile.h"
#include "QZFileType.h"

// One folder's entries, read whole and put in name order: the file system's own order differs
// between file systems, and the order of a folder's entries is what later readers of it rely on
// (the last of several definitions wins, notifications reach what was read first).
struct TQZFileIterator::Level {
  std::string path;
  std::vector<std::string> names;
  size_t next = 0;
  bool Read() {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), NameBefore);
    return true;
  }
  // Ordinal order of the names with letter case folded, byte order between names that differ
  // only in case.
  static bool NameBefore(const std::string& a, const std::string& b) {
    const std::wstring wa = TQZStringUTF8(a).GetWide(), wb = TQZStringUTF8(b).GetWide();
    const size_t n = std::min(wa.size(), wb.size());
    for (size_t i = 0; i < n; ++i) {
      const wint_t ca = std::towupper(static_cast<wint_t>(wa[i])), cb = std::towupper(static_cast<wint_t>(wb[i]));
      if (ca != cb) return ca < cb;
    }
    if (wa.size() != wb.size()) return wa.size() < wb.size();
    return a < b;
  }
};

TQZFileIterator* TQZFileIterator::Create(const TQZStringUTF8& folder, const TQZFileType* filter,
                                         bool recursive) {
  std::string root = folder.Bytes();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  struct stat st;
  if (root.empty() || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  return new (std::nothrow) TQZFileIterator(root, filter, recursive);
}

TQZFileIterator::TQZFileIterator(std::string root, const TQZFileType* filter, bool recursive)
    : fRoot(std::move(root)), fFilter(filter), fRecursive(recursive) {}

TQZFileIterator::~TQZFileIterator() { CloseAll(); }

void TQZFileIterator::CloseAll() { fStack.clear(); }

bool TQZFileIterator::First(TQZFile* file) {
  CloseAll();
  auto level = std::make_unique<Level>();
  level->path = fRoot;
  fValid = false;
  if (!level->Read()) return false;
  fStack.push_back(std::move(level));
  return Advance(file);
}

bool TQZFileIterator::Next(TQZFile* file) {
  if (fStack.empty()) {
    fValid = false;
    return false;
  }
  return Advance(file);
}

bool TQZFileIterator::Advance(TQZFile* file) {
  while (!fStack.empty()) {
    Level& top = *fStack.back();
    if (top.next >= top.names.size()) {
      fStack.pop_back();
      continue;
    }
    std::string path = top.path + "/" + top.names[top.next++];
    struct stat st;
    bool folder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folder && fRecursive) {
      auto sub = std::make_unique<Level>();
      sub->path = path;
      if (sub->Read()) fStack.push_back(std::move(sub));
    }
    TQZFile* probe = TQZFile::Create(TQZStringUTF8(path));
    if (!probe) continue;
    bool wanted = !fFilter || (!folder && fFilter->Matches(*probe));
    probe->Dispose();
    if (!wanted) continue;
    if (file) file->SetPath(TQZStringUTF8(path), folder);
    fValid = true;
    return true;
  }
  fValid = false;
  return false;
}
