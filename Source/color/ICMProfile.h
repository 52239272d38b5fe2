// One ICC colour profile, opened from a file or from the bytes a document file embeds. A profile
// is accepted only when it is an RGB or CMYK profile with a description, the text the program
// shows wherever it names a profile. An object is either closed (no handle, both texts empty) or
// open; every open first closes what the object held, so a failed open leaves it closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "icm.h"

class ICMProfile {
 public:
  virtual bool OpenFromMemory(const void* bytes, uint32_t count) = 0;
  virtual bool Open(const std::wstring& file_path) = 0;
  // With a null buffer the size the whole profile needs; otherwise the bytes copied, 0 when the
  // buffer is too small. 0 for a closed object.
  virtual uint32_t GetProfileData(void* buffer, uint32_t size) const = 0;
  virtual bool IsRGB() const = 0;
  // Printer or display profiles: the ones a proof can simulate.
  virtual bool IsOutputClass() const = 0;
  virtual bool IsCMYK() const = 0;
  // The header's creation date and time, three 32-bit words as the header query gives them.
  virtual std::array<uint8_t, 12> CreationDateTime() const = 0;
  // Closes the profile and destroys the object; the only way an owner disposes of one.
  virtual void Release() { delete this; }

  bool is_open() const { return handle != nullptr; }

  std::wstring path;         // empty while closed and when opened from bytes
  std::wstring description;  // empty while closed
  HPROFILE handle = nullptr;

 protected:
  ICMProfile() = default;
  virtual ~ICMProfile() = default;
  ICMProfile(const ICMProfile&) = delete;
  ICMProfile& operator=(const ICMProfile&) = delete;
};
