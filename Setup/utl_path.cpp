/*
 * Keeps a path as text with '/' separators and answers questions about it, takes it apart, joins
 * names to it and creates its folders. Text enters through SetPath or AppendComponent, which turn
 * backslashes round. Most methods then work on GetPath, the text without trailing separators, so
 * "/a/b/" and "/a/b" are treated alike.
 */
#include "utl_path.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "QZCharset.h"
#include "win32_shell.h"

std::wstring normalise_separators(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\\') c = kPathSeparator;
  return text;
}

void CUtlPath::SetPath(const std::wstring& text) { text_ = normalise_separators(text); }

// A text of separators alone, such as "/", comes out empty, so callers that need the root must
// handle that case, as Test does for Exists.
std::wstring CUtlPath::GetPath() const {
  const size_t end = text_.find_last_not_of(kPathSeparator);
  return end == std::wstring::npos ? std::wstring() : text_.substr(0, end + 1);
}

std::wstring CUtlPath::GetPathWithSlash() const { return GetPath() + kPathSeparator; }

std::wstring CUtlPath::GetFolder() const {
  const std::wstring path = GetPath();
  const size_t last = path.rfind(kPathSeparator);
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

// "/a/b/" becomes "/a", because the trailing separator is dropped before the last one is looked
// for. "/a" becomes empty.
void CUtlPath::RemoveFileSpec() {
  const std::wstring path = GetPath();
  const size_t last = path.rfind(kPathSeparator);
  text_ = last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

// "/a/b/" gives "b", but "/a" gives "/a" and "a/" gives "a/", as the whole stored text is returned
// in those cases.
std::wstring CUtlPath::GetFileName() const {
  const std::wstring path = GetPath();
  const size_t last = path.rfind(kPathSeparator);
  if (last == std::wstring::npos || last == 0) return text_;
  return path.substr(last + 1);
}

// Leading separators of the component are dropped so that it cannot replace the base: "/a/" with
// "\b" gives "/a/b". An empty component leaves "/a/", with the separator at the end.
void CUtlPath::AppendComponent(const std::wstring& component) {
  std::wstring part = normalise_separators(component);
  const size_t first = part.find_first_not_of(kPathSeparator);
  part = first == std::wstring::npos ? std::wstring() : part.substr(first);
  const std::wstring base = GetPath();
  text_ = base.empty() ? part : base + kPathSeparator + part;
}

// The component is a format, so a name that may hold a percent sign belongs in AppendComponent. A
// null format or one that cannot be formatted appends an empty component.
void CUtlPath::Append(const wchar_t* format, ...) {
  std::wstring component;
  if (format) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
      va_list args;
      // Started afresh on each pass, since vswprintf uses up the argument list.
      va_start(args, format);
      const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
      va_end(args);
      if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
        component.assign(buffer.data(), static_cast<size_t>(n));
        break;
      }
      // vswprintf reports a buffer too small only as failure: grow until it fits, up to a
      // bound past which the format itself is broken.
      if (buffer.size() >= (1u << 20)) break;
      buffer.resize(buffer.size() * 4);
    }
  }
  AppendComponent(component);
}

bool CUtlPath::Test(PathTest kind) const {
  if (text_.empty()) return false;
  switch (kind) {
    case PathTest::Address: {
      if (text_.size() < 4) return false;
      std::wstring head = text_.substr(0, 4);
      for (wchar_t& c : head) c = static_cast<wchar_t>(std::towlower(c));
      return head == L"http";
    }
    case PathTest::Rooted: return text_[0] == kPathSeparator;
    case PathTest::Exists: {
      if (!Test(PathTest::Rooted)) return false;
      const std::wstring path = GetPath();
      struct stat st {};
      // GetPath is empty here only for a text made of separators, since the text is known to be
      // rooted; that means the root folder.
      return ::stat(path.empty() ? "/" : w_to_utf8(path).c_str(), &st) == 0;
    }
    case PathTest::Program: {
      if (text_.size() < 4) return false;
      std::wstring tail = text_.substr(text_.size() - 4);
      for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
      return tail == L".exe";
    }
  }
  return false;
}

// For "/a/b/c.xml" it tries "/a/" and then "/a/b/"; the search starts at 1 to skip the root. A
// failed attempt does not stop the loop, because a folder that exists already fails with EEXIST. A
// caller must therefore not read every non-zero result as a missing folder.
int CUtlPath::CreateFolders(const std::wstring& path) {
  const std::wstring text = normalise_separators(path);
  int last_error = 0;
  for (size_t at = text.find(kPathSeparator, 1); at != std::wstring::npos; at = text.find(kPathSeparator, at + 1)) {
    const std::string folder = w_to_utf8(text.substr(0, at + 1));
    last_error = ::mkdir(folder.c_str(), 0777) == 0 ? 0 : errno;
  }
  return last_error;
}

bool CUtlPath::SetSpecialFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return false;
  SetPath(buffer);
  text_ = GetPathWithSlash();
  return true;
}

// An unset or empty TMPDIR means /tmp. When the folder does not exist the path keeps its former
// text.
bool CUtlPath::SetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::wstring folder = utf8_to_w(tmp && *tmp ? tmp : "/tmp");
  struct stat st {};
  if (::stat(w_to_utf8(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  SetPath(folder);
  text_ = GetPathWithSlash();
  return true;
}

int32_t CUtlPath::RegisterServer() const {
  void* library = ::dlopen(w_to_utf8(GetPath()).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return kRegisterServerNotImplemented;
  using RegisterProc = int32_t (*)();
  auto proc = reinterpret_cast<RegisterProc>(::dlsym(library, "DllRegisterServer"));
  // The procedure's code lies in the library, so it must run before the library is closed.
  const int32_t result = proc ? proc() : kRegisterServerNotImplemented;
  ::dlclose(library);
  return result;
}
