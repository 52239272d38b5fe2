// The previews of the paper library's textures: for every paper of the paper selector a promised
// picture of a white square with that paper's surface texture applied, published in the order
// of the selector's cells under "texture-image-source" for the interface's image lists. A
// preview is rendered when first asked for and shared through the keeper's use counts. One
// instance for the run, made at start-up. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "palettes/NativePicturePromise.h"

class AppliedTexturePreviews final : public NativePicturePromiseKeeper {
 public:
  using PromiseSource = Vantyr::Brisal::Framework::DataSource<std::vector<NativePicturePromise>>;

  static constexpr int32_t kCanvasSide = 256;
  static constexpr int32_t kPictureSide = 512;

  // The first call makes the instance; a later one fills the list again when a shutdown has
  // emptied it (a start after the shutdown in the same process), and otherwise does nothing.
  static void CreateInstance();
  // Null before CreateInstance.
  static AppliedTexturePreviews* Instance();
  // Empties the list (its promises give their pictures back); the instance stays.
  static void ReleaseAll();

  // The tool-tip of a paper: the interface string table's text of "category_key", a name
  // without an underscore as it stands.
  std::wstring GetKeyText(const std::wstring& key) override;
  // One promise per cell of the paper selector, then the listeners hear of it.
  void FillPromises();
  PromiseSource& Previews() { return previews; }

 protected:
  // The paper's texture applied to a new 256 x 256 white canvas, with the current paper back
  // afterwards; null for a key that names no paper of the selector or without a canvas.
  NativePicture* CreatePicture(const std::wstring& key) override;

 private:
  AppliedTexturePreviews();
  ~AppliedTexturePreviews() override;

  PromiseSource previews;
};
