// The colour state every document owns: its profile, the transform its pixels are shown through,
// and whether its display is colour-managed, whether it has a profile of its own and whether
// that profile is embedded when it is saved. Made with the canvas and deleted with it.
#pragma once

#include <cstdint>
#include <string>

class Win_CMProfile;
class Win_CMTransform;

class CMDocument {
 public:
  // Opened on the default RGB profile, with its display transform; null when memory is short.
  static CMDocument* Create();
  ~CMDocument();
  CMDocument(const CMDocument&) = delete;
  CMDocument& operator=(const CMDocument&) = delete;

  bool ProfileChanged() const { return profileChanged != 0; }
  void SetColorManaged(bool on);
  bool IsColorManaged() const { return colorManaged != 0; }
  bool SetNoProfile(bool on);
  bool HasNoProfile() const { return noProfile != 0; }
  uint8_t& EmbedProfile() { return embedProfile; }
  Win_CMProfile* GetProfile() const { return profile; }
  Win_CMTransform* GetTransform() const { return transform; }
  Win_CMProfile* AssignProfileData(const void* bytes, uint32_t count);
  Win_CMProfile* AssignProfileFile(const std::wstring& path);
  // The document takes another profile object's profile: by its file when it has one, else by
  // its bytes (a profile that came embedded in a file has no path).
  Win_CMProfile* AssignProfile(const Win_CMProfile& other);
  uint32_t GetProfileData(void* buffer, uint32_t size) const;
  // Rebuilds the display transform; false when it cannot be built (no profile, no monitor
  // profile), in which case the display is not transformed.
  bool UpdateTransform();

  // The document's own profile, as saved files embed it: null while it has none.
  Win_CMProfile* embedded_profile() const;
  // The document uses the working-space profile (it was assigned to it) instead of one of its own.
  bool FollowsWorkingProfile() const { return followsWorkingProfile != 0; }
  void SetFollowsWorkingProfile(bool on) { followsWorkingProfile = on ? 1 : 0; }
  // A file being opened hands over the profile it holds (null data: none). The document takes
  // it as its own; with none it keeps the working profile and follows it. False when the open
  // is to be abandoned. convert_after tells the reader to convert the document to the current
  // document's profile when it is read for placing into it.
  bool AdoptFileProfile(CMDocument* current, const void* data, uint32_t size, const std::wstring& file_name,
                        bool* convert_after, bool placing, bool report);
  // The display goes through the transform.
  bool display_transform_applies() const;

  uint8_t profileChanged = 0;
  uint8_t colorManaged = 1;
  uint8_t proofing = 0;
  uint8_t noProfile = 0;
  uint8_t embedProfile = 1;
  uint8_t followsWorkingProfile = 0;
  Win_CMProfile* profile = nullptr;
  Win_CMTransform* transform = nullptr;

 private:
  CMDocument() = default;
};
