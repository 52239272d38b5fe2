#include "color/CMDocument.h"

#include <new>
#include <utility>
#include <vector>

#include "color/cm_open_dialogs.h"
#include "color/cm_profile_choice.h"
#include "color/cm_settings.h"
#include "color/CMSManager.h"
#include "color/Win_CMProfile.h"
#include "color/Win_CMTransform.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"

CMDocument* CMDocument::Create() {
  auto* d = new (std::nothrow) CMDocument();
  if (!d) return nullptr;
  d->profile = Win_CMProfile::Create();
  if (d->profile) d->profile->Open(cm_default_rgb_profile_path());
  d->transform = Win_CMTransform::Create();
  d->UpdateTransform();
  return d;
}

CMDocument::~CMDocument() {
  if (profile) profile->Release();
  if (transform) transform->Release();
}

void CMDocument::SetColorManaged(bool on) {
  colorManaged = on ? 1 : 0;
  if (!on) SetProofing(false);
}

bool CMDocument::SetProofing(bool on) {
  proofing = on ? 1 : 0;
  if (on) SetColorManaged(true);
  return UpdateTransform();
}

bool CMDocument::SetNoProfile(bool on) {
  noProfile = on ? 1 : 0;
  return UpdateTransform();
}

ICMProfile* CMDocument::AssignProfileData(const void* bytes, uint32_t count) {
  if (profile) profile->OpenFromMemory(bytes, count);
  UpdateTransform();
  return profile;
}

ICMProfile* CMDocument::AssignProfileFile(const std::wstring& path) {
  if (profile) profile->Open(path);
  UpdateTransform();
  return profile;
}

ICMProfile* CMDocument::AssignProfile(const ICMProfile& other) {
  if (!other.path.empty()) return AssignProfileFile(other.path);
  const uint32_t size = other.GetProfileData(nullptr, 0);
  std::vector<uint8_t> bytes(size);
  if (size == 0 || other.GetProfileData(bytes.data(), size) != size) return profile;
  return AssignProfileData(bytes.data(), size);
}

void CMDocument::TakeProfileOf(const CMDocument& other) {
  if (other.noProfile) {
    SetNoProfile(true);
    return;
  }
  noProfile = 0;
  if (other.profile) AssignProfile(*other.profile);
}

uint32_t CMDocument::GetProfileData(void* buffer, uint32_t size) const {
  const ICMProfile* p = noProfile ? default_rgb_profile() : profile;
  return p ? p->GetProfileData(buffer, size) : 0;
}

bool CMDocument::UpdateTransform() {
  if (!profile || !transform) return false;
  if (noProfile) {
    const ICMProfile* standing_in = default_rgb_profile();
    profile->Open(standing_in ? standing_in->path : std::wstring());
  }
  return proofing ? transform->CreateProofTransform(profile) : transform->CreateDisplayTransform(profile);
}

ICMProfile* CMDocument::embedded_profile() const {
  return !noProfile && profile && profile->is_open() ? profile : nullptr;
}

bool CMDocument::display_transform_applies() const { return colorManaged && transform && transform->handle; }

void CMDocument::ApplyPlaceEffect(canvas* receiving) {
  const PlaceProfileEffect effect = std::move(placeEffect);
  placeEffect = PlaceProfileEffect{};
  if (!receiving || !receiving->colour_document) return;
  switch (effect.action) {
    case PlaceProfileAction::convert_to_image_profile: {
      const auto size = static_cast<uint32_t>(effect.profile.size());
      ICMProfile* image_profile = Win_CMProfile::Create();
      const bool converted = image_profile && image_profile->OpenFromMemory(effect.profile.data(), size) &&
                             receiving->convert_to_profile(image_profile, selected_cm_engine(), cm_icm_intent(), false);
      if (image_profile) image_profile->Release();
      // Pixels left as they were keep the profile they are in: the image's profile over them would
      // show every colour of the document wrong.
      if (converted) receiving->colour_document->AssignProfileData(effect.profile.data(), size);
      break;
    }
    case PlaceProfileAction::drop_profile:
      receiving->colour_document->SetNoProfile(true);
      break;
    case PlaceProfileAction::none:
      break;
  }
}

bool CMDocument::ResolveOpenProfile(canvas* target, const void* data, uint32_t size, std::wstring documentName,
                                    uint8_t* convertPlaced, bool placing, bool interactive) {
  if (convertPlaced) *convertPlaced = 0;
  placeEffect = PlaceProfileEffect{};
  const bool bytes_given = data && size > 0;
  ICMProfile* embedded = Win_CMProfile::Create();
  ICMProfile* standard = nullptr;
  const bool usable = bytes_given && embedded && embedded->OpenFromMemory(data, size) && embedded->IsRGB();
  if (usable) {
    standard = Win_CMProfile::Create();
    if (standard) standard->Open(cm_default_rgb_profile_path());
  }
  const std::wstring embedded_name = usable ? embedded->description : std::wstring();
  const std::wstring default_name = standard ? standard->description : std::wstring();

  CMDocument* receiving = current_canvas ? current_canvas->colour_document : nullptr;
  const std::wstring receiving_name =
      receiving && receiving->GetProfile() ? receiving->GetProfile()->description : std::wstring();

  ProfileChoice choice = Cancelled;
  std::wstring selected;
  bool asked = false;
  if (placing) {
    asked = usable && embedded_name != receiving_name;
    choice = asked ? static_cast<ProfileChoice>(run_place_profile_mismatch_dialog(embedded_name, receiving_name))
                   : UseDocument;
  } else if (!interactive) {
    choice = usable ? UseEmbedded : UseDefault;
  } else if (!usable) {
    asked = cm_missing_profile_setting();
    if (asked)
      choice = static_cast<ProfileChoice>(run_missing_profile_dialog(documentName, selected));
    else
      choice = bytes_given ? UseDefault : UseNone;
  } else if (cm_mismatch_profile_setting() && embedded_name != default_name) {
    asked = true;
    choice = static_cast<ProfileChoice>(run_profile_mismatch_dialog(documentName, embedded_name, default_name, selected));
  } else {
    choice = cm_rgb_policy() == 0 ? UseEmbedded : UseDefault;
  }

  // A document read again into its own window (Revert) may have been left without a profile
  // since: a choice that gives it one is the file's, not that earlier choice's.
  const bool gives_own_profile = choice == UseDefault || (choice == UseSelected && !selected.empty()) ||
                                 (choice == UseEmbedded && !(placing && target && target->colour_document));
  if (gives_own_profile) noProfile = 0;
  switch (choice) {
    case UseEmbedded:
      if (placing && target && target->colour_document) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        placeEffect = PlaceProfileEffect{PlaceProfileAction::convert_to_image_profile, {bytes, bytes + size}};
      } else {
        AssignProfileData(data, size);
      }
      break;
    case UseDefault:
      AssignProfileFile(cm_default_rgb_profile_path());
      break;
    case UseSelected:
      if (!selected.empty()) AssignProfileFile(profile_key_for_description(CMSManager::Instance()->rgbProfiles, selected));
      break;
    case UseNone:
      if (placing && target && target->colour_document)
        placeEffect = PlaceProfileEffect{PlaceProfileAction::drop_profile, {}};
      SetNoProfile(true);
      break;
    case UseDocument:
      if (!receiving_name.empty() && convertPlaced) *convertPlaced = 1;
      break;
    case Cancelled:
      break;
  }
  // A cancelled question leaves the document as it stood: Revert puts back what it had, colour
  // management included.
  if (choice != Cancelled) SetColorManaged(choice != UseNone);
  // The document counts as changed when the profile its file embeds was not kept, or when the
  // user chose; a file that embeds nothing and was settled without a question opens unchanged,
  // so that closing it again asks nothing.
  const bool settled_silently = !bytes_given && !asked;
  if (choice != UseEmbedded && choice != Cancelled && !settled_silently) profileChanged = 1;
  if (embedded) embedded->Release();
  if (standard) standard->Release();
  return choice != Cancelled;
}
