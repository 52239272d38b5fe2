// The document colour state over the platform's profiles and transforms. Made with the canvas
// and deleted with it.
#pragma once

#include "color/ICMDocument.h"
#include "color/place_profile_effect.h"

class CMDocument : public ICMDocument {
 public:
  // Opened on the default RGB profile, with its display transform; null when memory is short.
  static CMDocument* Create();
  ~CMDocument() override;
  CMDocument(const CMDocument&) = delete;
  CMDocument& operator=(const CMDocument&) = delete;

  bool ProfileChanged() const override { return profileChanged != 0; }
  void SetColorManaged(bool on) override;
  bool IsColorManaged() const override { return colorManaged != 0; }
  bool SetProofing(bool on) override;
  bool IsProofing() const override { return proofing != 0; }
  bool SetNoProfile(bool on) override;
  bool HasNoProfile() const override { return noProfile != 0; }
  uint8_t& EmbedProfile() override { return embedProfile; }
  ICMProfile* GetProfile() const override { return profile; }
  ICMTransform* GetTransform() const override { return transform; }
  bool ResolveOpenProfile(canvas* target, const void* data, uint32_t size, std::wstring documentName,
                          uint8_t* convertPlaced, bool placing, bool interactive) override;
  ICMProfile* AssignProfileData(const void* bytes, uint32_t count) override;
  ICMProfile* AssignProfileFile(const std::wstring& path) override;
  uint32_t GetProfileData(void* buffer, uint32_t size) const override;
  bool UpdateTransform() override;

  // The document takes another profile object's profile: by its file when it has one, else by
  // its bytes (a profile that came embedded in a file has no path).
  ICMProfile* AssignProfile(const ICMProfile& other);
  // The document's pixels are in the profile another document's are in: its profile, or, when
  // that one follows the working profile, none of its own.
  void TakeProfileOf(const CMDocument& other);
  // The document's own profile, as saved files embed it: null while it has none.
  ICMProfile* embedded_profile() const;
  // The display goes through the transform.
  bool display_transform_applies() const;
  // Carries out on the receiving document what placing this image does to its profile, once the
  // place goes ahead, and clears it; nothing when the image asks nothing of it.
  void ApplyPlaceEffect(canvas* receiving);

  uint8_t profileChanged = 0;
  uint8_t colorManaged = 1;
  uint8_t proofing = 0;
  uint8_t noProfile = 0;
  uint8_t embedProfile = 1;
  ICMProfile* profile = nullptr;
  ICMTransform* transform = nullptr;
  // Set by a place-time decision; dropped with the image when its place is cancelled.
  PlaceProfileEffect placeEffect;

 private:
  CMDocument() = default;
};
