// One ICC colour profile, opened from a file or from the bytes a document file embeds. A profile
// is accepted only when it is an RGB or CMYK profile with a description, the text the program
// shows wherever it names a profile. An object is either closed (no handle, both texts empty) or
// open; every open first closes what the object held.
#pragma once

#include <cstdint>
#include <string>

class Win_CMProfile {
 public:
  // A new closed profile object; null when memory is short.
  static Win_CMProfile* Create();
  // The rendering intent of the colour-management settings, in the form transforms take.
  static int32_t GetIcmIntent();

  Win_CMProfile(const Win_CMProfile&) = delete;
  Win_CMProfile& operator=(const Win_CMProfile&) = delete;

  bool OpenFromMemory(const void* bytes, uint32_t count);
  bool Open(const std::wstring& file_path);
  // With a null buffer the size the whole profile needs; otherwise the bytes copied, 0 when the
  // buffer is too small. 0 for a closed object.
  uint32_t GetProfileData(void* buffer, uint32_t size) const;
  bool IsRGB() const;
  bool IsCMYK() const;
  bool IsOutputClass() const;
  bool is_open() const { return handle != nullptr; }
  // Closes the profile and destroys the object.
  void Release();

  std::wstring path;         // empty while closed and when opened from bytes
  std::wstring description;  // empty while closed
  void* handle = nullptr;    // the colour engine's profile

 private:
  Win_CMProfile() = default;
  ~Win_CMProfile();
  void Close();
  bool Validate();
};
