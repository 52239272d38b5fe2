// The profile object over the platform's colour-management interface.
#pragma once

#include "color/ICMProfile.h"

class Win_CMProfile : public ICMProfile {
 public:
  // A new closed profile object; null when memory is short.
  static ICMProfile* Create();
  // The rendering intent of the colour-management settings as the platform's intent constant.
  static int32_t GetIcmIntent();

  bool OpenFromMemory(const void* bytes, uint32_t count) override;
  bool Open(const std::wstring& file_path) override;
  uint32_t GetProfileData(void* buffer, uint32_t size) const override;
  bool IsRGB() const override;
  bool IsOutputClass() const override;
  bool IsCMYK() const override;
  std::array<uint8_t, 12> CreationDateTime() const override;
  void Release() override;

 private:
  Win_CMProfile() = default;
  void Close();
  bool Validate();
  PROFILEHEADER Header() const;
  std::wstring ReadDescription() const;
};
