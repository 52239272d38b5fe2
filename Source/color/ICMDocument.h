// The colour state every document owns: its profile, the transform its pixels are shown
// through, and whether its display is colour-managed or proofed, whether it has a profile of
// its own, whether that profile is embedded when it is saved and whether opening it changed
// its profile. Proofing implies colour management.
#pragma once

#include <cstdint>
#include <string>

class canvas;
class ICMProfile;
class ICMTransform;

class ICMDocument {
 public:
  virtual bool ProfileChanged() const = 0;
  // Off also switches proofing off.
  virtual void SetColorManaged(bool on) = 0;
  virtual bool IsColorManaged() const = 0;
  // On also switches colour management on; rebuilds the transform.
  virtual bool SetProofing(bool on) = 0;
  virtual bool IsProofing() const = 0;
  // No profile of its own: the default RGB profile stands in, and it is saved without one.
  virtual bool SetNoProfile(bool on) = 0;
  virtual bool HasNoProfile() const = 0;
  virtual uint8_t& EmbedProfile() = 0;
  virtual ICMProfile* GetProfile() const = 0;
  virtual ICMTransform* GetTransform() const = 0;
  // Decides the profile of a document being opened, or of an image being placed into target,
  // from the profile its file embeds (null: none), the settings and, where they say so, the
  // user's answer. False when the user cancelled: the reader abandons the open.
  virtual bool ResolveOpenProfile(canvas* target, const void* data, uint32_t size, std::wstring documentName,
                                  uint8_t* convertPlaced, bool placing, bool interactive) = 0;
  virtual ICMProfile* AssignProfileData(const void* bytes, uint32_t count) = 0;
  virtual ICMProfile* AssignProfileFile(const std::wstring& path) = 0;
  // The bytes of the profile, or of the default RGB profile while the document has none.
  virtual uint32_t GetProfileData(void* buffer, uint32_t size) const = 0;
  // Rebuilds the display or proofing transform; false when it cannot be built.
  virtual bool UpdateTransform() = 0;
  virtual ~ICMDocument() = default;
};
