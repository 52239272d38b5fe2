/*
 * Publishes one promise per paper cell and renders a paper's picture when CreatePicture() is
 * called with its key. The key is the cell's name as a wide string, made by cell_key() both when
 * the promises are listed and when a picture is looked up, so the two must stay in step. Rendering
 * works through the program-wide current paper, which is switched for the job and then switched
 * back.
 */
#include "palettes/applied_texture_previews.h"

#include <cstring>

#include "app/text/text_conversions.h"
#include "content/contents_manager.h"
#include "content/current_paper.h"
#include "content/papers/paper_selector.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "effects/surface_texture.h"
#include "Framework/SharedNames.h"
#include "palettes/NativePicture.h"
#include "QZStringUTF8.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kWhitePaper = 0x00FFFFFF;
constexpr const char* kPreviewDocumentName = "Dummy";

AppliedTexturePreviews*& the_previews() {
  static AppliedTexturePreviews* previews = nullptr;
  return previews;
}

std::wstring cell_key(const CPaperSelector* selector, int32_t index) {
  std::wstring key;
  return wstring_from_pstring(key, selector->GetCellName(index));
}

}  // namespace

AppliedTexturePreviews::AppliedTexturePreviews()
    : previews(Vantyr::Brisal::Framework::kTextureImageSource, {}, false) {
  FillPromises();
}

AppliedTexturePreviews::~AppliedTexturePreviews() {
  previews.Shutdown();
}

void AppliedTexturePreviews::CreateInstance() {
  if (!the_previews()) {
    the_previews() = new AppliedTexturePreviews();
    return;
  }
  // A start after a shutdown in the same process: the shutdown emptied the list, and the papers
  // need their previews again.
  if (the_previews()->previews.GetValue().empty()) the_previews()->FillPromises();
}

AppliedTexturePreviews* AppliedTexturePreviews::Instance() { return the_previews(); }

void AppliedTexturePreviews::ReleaseAll() {
  // Only the list is emptied, without telling the listeners; its emptiness is what makes the next
  // CreateInstance() fill it again.
  if (AppliedTexturePreviews* keeper = the_previews()) keeper->previews.MutableValue().clear();
}

std::wstring AppliedTexturePreviews::GetKeyText(const std::wstring& key) { return Layers::Instance().GetKeyText(key); }

void AppliedTexturePreviews::FillPromises() {
  const CPaperSelector* selector = paper_selector();
  auto& list = previews.MutableValue();
  for (int32_t i = 0; i < selector->cell_count; ++i) list.push_back(NativePicturePromise(cell_key(selector, i), this));
  previews.NotifyListeners();
}

NativePicture* AppliedTexturePreviews::CreatePicture(const std::wstring& key) {
  const std::string path = path_in_contents_folder(kPreviewDocumentName);
  CPaperSelector* selector = paper_selector();
  for (int32_t i = 0; i < selector->cell_count; ++i) {
    // Where two cells give the same key the first one is used, as the loop returns after one
    // match.
    if (cell_key(selector, i) != key) continue;
    PStr255 saved = {};
    // The name has to be taken before the selection changes, because afterwards the current paper
    // is the one being previewed.
    current_paper_name_pstring(saved);
    select_paper_by_name(selector->GetCellName(i));
    NativePicture* made = nullptr;
    // A windowless document at 72 pixels per inch, on the paper just made current.
    if (canvas* sheet = create_document_canvas(kCanvasSide, kCanvasSide, path, 72.0, 2, 2, 1, kWhitePaper, false)) {
      apply_surface_texture_to_canvas(sheet);
      made = NativePicture::CreateFromCanvas(sheet, kPictureSide, kPictureSide);
      // The sheet can go only once the picture has been made from it.
      release_cruiser(sheet);
    }
    // Reached without a canvas too, so the earlier paper is selected again even when the result is
    // null.
    select_paper_by_name(saved);
    return made;
  }
  return nullptr;
}
