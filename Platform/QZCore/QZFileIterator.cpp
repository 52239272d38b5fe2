#include "QZFileIterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "QZFile.h"
#include "QZFileType.h"

struct TQZFileIterator::Level {
  DIR* dir = nullptr;
  std::string path;
  ~Level() {
    if (dir) closedir(dir);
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
  level->dir = opendir(fRoot.c_str());
  fValid = false;
  if (!level->dir) return false;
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
    dirent* e = readdir(top.dir);
    if (!e) {
      fStack.pop_back();
      continue;
    }
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string path = top.path + "/" + e->d_name;
    struct stat st;
    bool folder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folder && fRecursive) {
      auto sub = std::make_unique<Level>();
      sub->path = path;
      sub->dir = opendir(path.c_str());
      if (sub->dir) fStack.push_back(std::move(sub));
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
