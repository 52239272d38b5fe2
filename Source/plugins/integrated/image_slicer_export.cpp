/*
 * Writes the exported slices of the current state as image files, has the page that reassembles
 * them written, and runs the dialog for both. export_slice_images takes the grid off the layer,
 * makes the images folder current, collects the shared palette if it is wanted, writes image after
 * image, and then puts grid and folder back. DlgExport changes the live SlicerState directly and
 * keeps the starting values, so that Cancel can restore them. Accept runs the whole export inside
 * Validate, which returns false when a step fails.
 */
#include "plugins/integrated/image_slicer_export.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_handler.h"
#include "app/dialogs/file_choosing.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "files/file_paths.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/image_slicer_page.h"
#include "plugins/integrated/slice_pack_suite.h"
#include "tbx_alert.h"
#include "tbx_cursor.h"
#include "tbx_file.h"
#include "win32_comdlg.h"
#include "win32_ole.h"

namespace ImageSlicer {

namespace {

constexpr int16_t kStateCount = 3;
constexpr int16_t kColourSetSetting = 9;
constexpr int16_t kBusyCursor = 4;
constexpr uint32_t kPageFileType = 0x48544D4C;  // 'HTML'
constexpr size_t kFolderBytes = 1024;

const SlicePackSuite* pack() { return frame().suites.pack; }

// Keeps the closing slash, so that a file name can be appended or split off by length:
// "a/b/page.html" gives "a/b/", and a path without a slash gives an empty string.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The cell's file name without the extension the host adds: the name made safe as a file.
void file_stem(const SlicerState& s, const SliceCell& c, unsigned char* out) {
  // FileName leaves the length in out[0] and the text from out[1]. The loop looks for the last
  // dot, so that "a.b.gif", with length 7, has it at index 4 and is cut to length 3, "a.b". A name
  // without a dot stays whole.
  c.FileName(s, s.exportState, out);
  const unsigned char* dot = static_cast<const unsigned char*>(std::memchr(out + 1, '.', out[0]));
  const unsigned char* last = dot;
  while (dot) {
    last = dot;
    dot = static_cast<const unsigned char*>(std::memchr(dot + 1, '.', out[0] - (dot - out)));
  }
  if (last) out[0] = static_cast<unsigned char>(last - out - 1);
}

// A cell whose colour setting is kColourSetSetting stays out of the shared palette whatever the
// state asks for; the others follow the state's switch. The result is stored in the cell's own
// options, which set_export_options copies, so this has to run before it.
void set_gif_palette_use(const SlicerState& s, SliceCell& c) {
  if (!c.gifOptions) return;
  c.gifOptions->sharedPaletteUse = c.gifOptions->colourSetting == kColourSetSetting ? 0 : s.sharedPalette;
}

// A pass of its own ahead of the writing: the host is told the areas of all exported GIF cells
// before the first image goes out, so that one palette can serve them. The kmwEndSharedPalette for
// the begin here is called by export_slice_images after its last image.
void add_shared_palette_areas(SlicerState& s) {
  const SlicePackSuite* suite = pack();
  suite->kmwBeginSharedPalette();
  for (int16_t i = 1; i <= s.cells->Count(); ++i) {
    SliceCell* c = s.Cell(i);
    if (!slice_is_exported(s, i) || c->format != kGif) continue;
    set_gif_palette_use(s, *c);
    const ShortRect r = slice_export_rect(s, i);
    suite->kmwAddSharedPaletteArea(s.layer, &r);
  }
}

// The options record of the host for the cell's format.
void set_export_options(const SliceCell& c) {
  if (c.format == kJpeg && c.jpegOptions) {
    const RegionJpegOptions o{c.jpegOptions->quality, c.jpegOptions->secondSetting, c.jpegOptions->encoderFlag};
    pack()->kmwSetExportOptions(kJpeg, &o);
  } else if (c.format == kGif && c.gifOptions) {
    const GifSliceOptions& g = *c.gifOptions;
    const RegionGifOptions o{g.colourSetting, g.optionA, g.optionB, g.optionC, g.optionD, g.sharedPaletteUse};
    pack()->kmwSetExportOptions(kGif, &o);
  } else {
    pack()->kmwSetExportOptions(c.format, nullptr);
  }
}

}  // namespace

ShortRect slice_export_rect(const SlicerState& s, int16_t cellIndex) {
  // SliceRect counts from the layer's corner, so the layer's origin is added to reach document
  // coordinates. With origin.top 100, rows 20 to 59 become 120 to 159, and on a canvas of 150 rows
  // the clamp brings the bottom to 149.
  ShortRect r = s.SliceRect(cellIndex);
  r.top = static_cast<int16_t>(r.top + s.origin.top);
  r.bottom = static_cast<int16_t>(r.bottom + s.origin.top);
  r.left = static_cast<int16_t>(r.left + s.origin.left);
  r.right = static_cast<int16_t>(r.right + s.origin.left);
  // The rectangle is inclusive: its last row and column lie inside the canvas.
  const auto clamp = [](int16_t v, int16_t limit) { return static_cast<int16_t>(std::clamp<int32_t>(v, 0, limit)); };
  r.top = clamp(r.top, static_cast<int16_t>(s.canvasRows - 1));
  r.bottom = clamp(r.bottom, static_cast<int16_t>(s.canvasRows - 1));
  r.left = clamp(r.left, static_cast<int16_t>(s.canvasColumns - 1));
  r.right = clamp(r.right, static_cast<int16_t>(s.canvasColumns - 1));
  return r;
}

bool slice_is_exported(const SlicerState& s, int16_t cellIndex) {
  // A cell with rollovers 1 takes part in states 0 and 1 and is left out when exportState is 2.
  const SliceCell* c = s.Cell(cellIndex);
  return c && c->IsSlice() && c->rollovers >= s.exportState && c->format != kNoImage;
}

void SlicerState::CollectSharedPalette() {
  if (cells && pack()) add_shared_palette_areas(*this);
}

namespace {

// An absolute folder is taken as it stands. Otherwise the page's folder goes in front: page
// "/site/index.html" with images "img/" gives "/site/img/", and an empty images folder gives the
// page's own.
std::string images_folder_path(const SlicerState& s) {
  const std::string images = s.imagesFolder ? pstr_bytes(s.imagesFolder) : std::string();
  if (!images.empty() && images.front() == '/') return images;
  // The page refers to a relative folder from its own; the images go where it looks for them.
  return folder_of(s.pagePath ? pstr_bytes(s.pagePath) : std::string()) + images;
}

}  // namespace

bool export_slice_images() {
  SlicerState* s = current_state();
  const SlicePackSuite* suite = pack();
  if (!s || !s->layer || !s->cells || !suite) return false;
  const FloaterPluginGlobals& g = frame().suites;
  // The grid lies in the layer's own pixels, so it has to go before the first kmwWriteSliceImage.
  // From here on there is no early return, and draw_slice_grid below brings it back even if the
  // folder could not be opened.
  clear_layer_rect(s->bounds);
  g.floater->kmwInvalidateFloaterRect(s->layer, &s->bounds);

  char saved[kFolderBytes] = {0};
  const bool had_folder = tbx_get_current_folder(saved, sizeof saved) == kTbxNoErr;
  const std::string images = images_folder_path(*s);
  // An empty path counts as not opened, so that no image lands in whatever folder happens to be
  // current.
  const bool opened = !images.empty() && tbx_set_current_folder(images.c_str()) == kTbxNoErr;
  if (opened) {
    if (s->sharedPalette) add_shared_palette_areas(*s);
    for (int16_t i = 1; i <= s->cells->Count(); ++i) {
      if (!slice_is_exported(*s, i)) continue;
      SliceCell* c = s->Cell(i);
      // Needed here too, because add_shared_palette_areas runs only with a shared palette; without
      // this line a sharedPaletteUse from an earlier export would stay in the cell.
      if (c->format == kGif) set_gif_palette_use(*s, *c);
      const ShortRect r = slice_export_rect(*s, i);
      set_export_options(*c);
      unsigned char name[256];
      file_stem(*s, *c, name);
      // What the host could not write it has told the user; the other slices still go.
      suite->kmwWriteSliceImage(s->layer, name, c->format, &r);
    }
    if (s->sharedPalette) suite->kmwEndSharedPalette();
  }
  draw_slice_grid(s->layer, s->bounds);
  g.floater->kmwInvalidateFloaterRect(s->layer, &s->bounds);
  if (had_folder) tbx_set_current_folder(saved);
  return opened;
}

// Walks the cells in order and notes the first owner of each name in a map. A name that already
// belongs to another cell ends the search, with the earlier index returned first.
std::pair<int16_t, int16_t> slices_sharing_a_name(const SlicerState& s) {
  // Every image file the export writes or the page refers to, and every name the page's script
  // looks its images up by: one slice each, or one image takes the place of another.
  std::map<std::string, int16_t> owner;
  for (int16_t i = 1; s.cells && i <= s.cells->Count(); ++i) {
    const SliceCell* c = s.Cell(i);
    if (!c->IsSlice() || c->format == kNoImage) continue;
    // Only a slice with rollovers, in an export that includes them, claims names beyond state 0:
    // with rollovers 2 it claims states 0, 1 and 2.
    const bool swapped = s.exportRollovers && c->rollovers > 0;
    const std::string bare = needs_name_prefix(pstr_bytes(c->name)) ? "i" : "";
    for (int16_t state = 0; state <= (swapped ? c->rollovers : 0); ++state) {
      unsigned char text[256];
      c->FileName(s, state, text);
      // Folders that take "Logo.gif" and "logo.gif" for one file are the usual ones, on the
      // person's disk and on web servers alike; the script's names are told apart by case.
      std::string file = pstr_bytes(text);
      for (char& ch : file)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      // The prefixes keep the two kinds of name apart, since a file name that equals some script
      // name is no clash.
      std::string keys[2] = {"file " + file, std::string()};
      if (swapped) {
        c->FileStem(s, state, text);
        keys[1] = "entry " + bare + pstr_bytes(text);
      }
      for (const std::string& key : keys) {
        if (key.empty()) continue;
        // emplace leaves an existing entry as it is, so at->second is the first owner. A slice
        // that meets its own earlier key is let through.
        const auto [at, added] = owner.emplace(key, i);
        if (!added && at->second != i) return {at->second, i};
      }
    }
  }
  return {0, 0};
}

int16_t largest_rollovers(const SlicerState& s) {
  int16_t m = 0;
  for (int16_t i = 1; s.cells && i <= s.cells->Count(); ++i) m = std::max(m, s.Cell(i)->rollovers);
  return m;
}

bool choose_images_folder(unsigned char* path) {
  const std::string start = pstr_bytes(path);
  char display[MAX_PATH] = {0};
  std::strncpy(display, start.c_str(), sizeof display - 1);
  const std::string title = indexed_string(kExportStrings, 1);
  BROWSEINFOA info{};
  info.pszDisplayName = display;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  // Emptied before the chooser opens, so that both failing returns leave an empty string; a caller
  // that needs the old path must hold its own copy.
  path[0] = 0;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (!chosen) return false;
  char folder[MAX_PATH] = {0};
  const bool named = SHGetPathFromIDListA(chosen, folder);
  CoTaskMemFree(chosen);
  if (!named || !folder[0]) return false;
  std::string result = folder;
  if (result.back() != '/') result += '/';
  pstr_from_bytes(result, path);
  return true;
}

namespace {

// Clicks change s_ at once and not on acceptance, because export_slice_images reads the current
// state and knows nothing of the dialog. The fields named after state members hold the values from
// before the dialog, for Revert. The state is held by reference and must outlive the dialog.
class DlgExport final : public CDialogHandler {
 public:
  explicit DlgExport(SlicerState& s) : s_(s) {}

  bool Open(TbxWindowRecord* documentWindow);

  int32_t ItemHit(int16_t item, TbxEventRecord* event) override;
  int32_t HandleEvent(TbxEventRecord*) override { return 0; }
  void ClickInOwner(TbxEventRecord*, ShortPoint) override {}
  void TrackInOwner(TbxEventRecord*, ShortPoint) override {}
  void Update() override {
    for (int16_t item = kExportFirstFrameItem; item < kExportFirstFrameItem + 3; ++item) DrawItemFrame(item, false);
  }
  bool Accept() override { return Validate(); }
  void Cancel() override { Revert(); }

 private:
  bool Validate();
  void Revert();
  void ShowStates();
  void ChoosePage();

  SlicerState& s_;
  uint8_t upperCaseTags_ = 0, exportRollovers_ = 0, sharedPalette_ = 0;
  int16_t exportState_ = 0;
  PStr255 imagesFolder_ = {0}, pagePath_ = {0};
  int16_t largest_ = 0;
};

bool DlgExport::Open(TbxWindowRecord* documentWindow) {
  Init(kExportDialog, documentWindow, nullptr, nullptr);
  if (!dialog) return false;
  // Copied before the corrections below, so that Cancel also brings back a rollover switch or
  // state that Open itself had to reset.
  upperCaseTags_ = s_.upperCaseTags;
  exportRollovers_ = s_.exportRollovers;
  sharedPalette_ = s_.sharedPalette;
  exportState_ = s_.exportState;
  pstring_copy(imagesFolder_, s_.imagesFolder);
  pstring_copy(pagePath_, s_.pagePath);
  SetItemText(kExportImagesItem, imagesFolder_);
  SetItemText(kExportPageItem, pagePath_);
  SetControlValue(kExportUpperCaseItem, s_.upperCaseTags);
  SetControlValue(kExportSharedPaletteItem, s_.sharedPalette);
  largest_ = largest_rollovers(s_);
  // The stored choices must fit the cells as they are now: with largest_ 1 a stored state 2 falls
  // back to 0, so that the item switched on below is a visible one.
  if (s_.exportRollovers && largest_ == 0) s_.exportRollovers = 0;
  if (s_.exportState > largest_) s_.exportState = 0;
  SetControlValue(kExportRolloversItem, s_.exportRollovers);
  if (largest_ < 1) DeactivateControl(kExportRolloversItem);
  SetControlValue(static_cast<int16_t>(kExportFirstStateItem + s_.exportState), 1);
  // With largest_ 1 the state items 9 and 10 stay and item 11 is hidden.
  for (int16_t i = static_cast<int16_t>(kExportFirstStateItem + largest_ + 1); i < kExportFirstStateItem + kStateCount; ++i)
    HideItem(i);
  ShowStates();
  return true;
}

void DlgExport::ShowStates() {
  const bool on = s_.exportRollovers && largest_ > 0;
  for (int16_t i = 0; i <= std::min<int16_t>(largest_, kStateCount - 1); ++i) {
    if (on)
      ActivateControl(static_cast<int16_t>(kExportFirstStateItem + i));
    else
      DeactivateControl(static_cast<int16_t>(kExportFirstStateItem + i));
  }
}

}  // namespace

bool make_page_and_images_paths(SlicerState& s, const std::string& chosen_page) {
  // The folder keeps its closing separator, so that image names append to it as they are.
  pstr_from_bytes(folder_of(chosen_page), s.imagesFolder);
  pstr_from_bytes(chosen_page, s.pagePath);
  for (int i = 1; i <= s.pagePath[0]; ++i)
    if (s.pagePath[i] >= 0x80) return true;
  return false;
}

namespace {

void DlgExport::ChoosePage() {
  char saved[kFolderBytes] = {0};
  const bool had_folder = tbx_get_current_folder(saved, sizeof saved) == kTbxNoErr;
  const std::string page = pstr_bytes(s_.pagePath);
  const std::string folder = folder_of(page);
  if (!folder.empty() && tbx_set_current_folder(folder.c_str()) != kTbxNoErr && had_folder)
    tbx_set_current_folder(saved);
  unsigned char prompt[256], name[256];
  get_indexed_pstring(prompt, kExportStrings, 2);
  pstr_from_bytes(page.substr(folder.size()), name);
  FileLocation chosen{};
  if (choose_save_file_spec(&chosen, prompt, name, kPageFileType, nullptr)) {
    TQZStringUTF8 path;
    // The page is usually a new file, whose name the dialog gives in the code page.
    if (path_from_file_spec_converted(path, chosen)) {
      if (make_page_and_images_paths(s_, path.Bytes())) {
        tbx_set_alert_params(s_.pagePath, nullptr, nullptr, nullptr);
        show_alert(kPageNameAlert);
      }
      SetItemText(kExportPageItem, *reinterpret_cast<const PStr255*>(s_.pagePath));
      SetItemText(kExportImagesItem, *reinterpret_cast<const PStr255*>(s_.imagesFolder));
    }
  }
  if (had_folder) tbx_set_current_folder(saved);
}

int32_t DlgExport::ItemHit(int16_t item, TbxEventRecord*) {
  switch (item) {
    case kExportChoosePageItem:
      ChoosePage();
      break;
    case kExportUpperCaseItem:
      s_.upperCaseTags = s_.upperCaseTags ? 0 : 1;
      SetControlValue(item, s_.upperCaseTags);
      break;
    case kExportChooseImagesItem: {
      PStr255 typed;
      GetItemText(kExportImagesItem, typed);
      pstring_copy(s_.imagesFolder, typed);
      // The chooser gets a copy, because it empties its argument when nothing is picked;
      // s_.imagesFolder then still holds what was typed.
      PStr255 chosen;
      pstring_copy(chosen, typed);
      if (choose_images_folder(chosen)) {
        pstring_copy(s_.imagesFolder, chosen);
        SetItemText(kExportImagesItem, *reinterpret_cast<const PStr255*>(s_.imagesFolder));
      }
      break;
    }
    case kExportRolloversItem:
      s_.exportRollovers = s_.exportRollovers ? 0 : 1;
      SetControlValue(item, s_.exportRollovers);
      ShowStates();
      break;
    case kExportFirstStateItem:
    case kExportFirstStateItem + 1:
    case kExportFirstStateItem + 2:
      SetControlValue(static_cast<int16_t>(kExportFirstStateItem + s_.exportState), 0);
      SetControlValue(item, 1);
      s_.exportState = static_cast<int16_t>(item - kExportFirstStateItem);
      break;
    case kExportSharedPaletteItem:
      s_.sharedPalette = s_.sharedPalette ? 0 : 1;
      SetControlValue(item, s_.sharedPalette);
      break;
    default:
      break;
  }
  return 0;
}

bool DlgExport::Validate() {
  // What the user typed into the images field is where the images go.
  PStr255 typed;
  GetItemText(kExportImagesItem, typed);
  pstring_copy(s_.imagesFolder, typed);
  // Checked before the first file is written, so that a clash leaves the folder as it was. Cell
  // indices start at 1, so first is 0 only when there is no clash.
  const auto [first, second] = slices_sharing_a_name(s_);
  if (first) {
    error_alert_filled(kExportErrors, 3, s_.Cell(first)->name, s_.Cell(second)->name, nullptr);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 1);
  const bool images = export_slice_images();
  // A page written now would point at images that are not there; one already written for this
  // path keeps working instead.
  std::error_code missing;
  const bool keep_page = !images && std::filesystem::exists(pstr_bytes(s_.pagePath), missing);
  const int32_t written = keep_page ? 0 : write_sliced_page(s_.pagePath);
  tbx_show_arrow_cursor();
  if (written == kPageNameError) {
    error_alert_text(kExportErrors, 1, nullptr);
    return false;
  }
  // The user is told and can choose another folder, rather than hear that the images were written.
  if (!images) {
    error_alert_text(kExportErrors, 2, nullptr);
    return false;
  }
  if (largest_ > 0 && s_.exportRollovers) {
    // With exportState 1 and largest_ 2 the alert gets message string 2 and the count 3, since
    // state 0 counts as well.
    unsigned char state[256], count[256];
    get_indexed_pstring(state, kSlicerMessages, static_cast<int16_t>(1 + s_.exportState));
    pstr_from_bytes(std::to_string(largest_ + 1), count);
    tbx_set_alert_params(state, count, nullptr, nullptr);
    show_alert(kExportDoneAlert);
  }
  return true;
}

// Restores the settings only; files written by an Accept that then failed stay where they are.
void DlgExport::Revert() {
  s_.upperCaseTags = upperCaseTags_;
  s_.sharedPalette = sharedPalette_;
  s_.exportRollovers = exportRollovers_;
  s_.exportState = exportState_;
  pstring_copy(s_.imagesFolder, imagesFolder_);
  pstring_copy(s_.pagePath, pagePath_);
}

}  // namespace

bool run_export_dialog(TbxWindowRecord* documentWindow) {
  SlicerState* s = current_state();
  if (!s) return false;
  DlgExport d(*s);
  if (!d.Open(documentWindow)) return false;
  return d.RunModal(true);
}

}  // namespace ImageSlicer
