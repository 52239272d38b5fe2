// The intro's file-path value: every file and folder name it builds passes through here. The
// separator is '/'; backslashes, which configuration files written for other systems carry, are
// turned into it as text comes in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr wchar_t kPathSeparator = L'/';
constexpr int32_t kRegisterServerNotImplemented = static_cast<int32_t>(0x80004001);  // E_NOTIMPL

// What CUtlPath::Test can ask.
enum class PathTest : int {
  Address = 0,  // begins with "http"
  Exists = 1,   // rooted and found as a file or folder
  Rooted = 2,   // begins with the separator
  Program = 3,  // ends with ".exe"
};

class CUtlPath {
 public:
  CUtlPath() = default;
  CUtlPath(const std::wstring& text) { SetPath(text); }  // NOLINT: paths convert from text
  CUtlPath(const wchar_t* text) { SetPath(text ? text : L""); }  // NOLINT
  CUtlPath(const CUtlPath&) = default;
  CUtlPath& operator=(const CUtlPath&) = default;
  virtual ~CUtlPath() = default;

  void SetPath(const std::wstring& text);
  const std::wstring& Text() const { return text_; }

  // Without trailing separators.
  std::wstring GetPath() const;
  // GetPath with exactly one trailing separator.
  std::wstring GetPathWithSlash() const;
  // GetPath cut after its last separator (which stays); empty without one.
  std::wstring GetFolder() const;
  // Replaces the text by GetPath cut before its last separator; empty without one.
  void RemoveFileSpec();
  // What follows the last separator of GetPath, unless that separator is the first character:
  // then the whole text.
  std::wstring GetFileName() const;
  // Joins the component printf-style (wide: "%ls" for a wide string), without its leading
  // separators, with exactly one separator after the current text.
  void Append(const wchar_t* format, ...);
  // Joins a component taken literally (a name from a page or a property).
  void AppendComponent(const std::wstring& component);
  bool Test(PathTest kind) const;
  bool Test(int kind) const { return Test(static_cast<PathTest>(kind)); }
  // Creates every folder along the path (up to its last separator); the error code (errno) of
  // the last attempt.
  static int CreateFolders(const std::wstring& path);
  // The shell folder's current path with one trailing separator; false when it has none.
  bool SetSpecialFolder(int csidl);
  bool SetTempFolder();
  // Loads the file as a library and runs its "DllRegisterServer"; E_NOTIMPL when either is
  // missing.
  int32_t RegisterServer() const;
  // Starts the file as a program with the arguments, each handed on whole (no shell reads
  // them), in the path's folder (the current folder when it has none); does not wait. 0 when
  // started, else the system error code.
  int Execute(const std::vector<std::wstring>& arguments) const;

 private:
  std::wstring text_;
};

// Backslashes turned into the separator.
std::wstring normalise_separators(std::wstring text);
