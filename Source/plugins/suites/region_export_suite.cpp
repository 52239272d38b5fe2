/*
 * Renders a rectangle of a document into a temporary windowless document and hands that to the
 * saver, a preview control or the GIF histogram. make_region_document does the shared work: it
 * checks the request, creates the document and fills it row by row. The save and histogram entries
 * release the document as soon as they are done with it, while a preview passes it on to its
 * control. fill_region_export_suite puts the entries into the table that plug-ins call.
 */
#include "plugins/suites/region_export_suite.h"

#include <new>
#include <string>
#include <vector>

#include "content/contents_manager.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "files/doc_file_types.h"
#include "files/save_flow.h"
#include "files/web/gif_export.h"
#include "files/web/gif_palettes.h"
#include "files/web/gif_preview_ctrl.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_preview_ctrl.h"
#include "PicDB/picture_database.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/not_provided.h"
#include "tbx_file.h"

namespace {

// The temporary documents of the previews and the histogram are never saved; only their pixels
// count.
constexpr unsigned char kTemporaryName[] = "\x03Tmp";

// Ties a kind number to its extension and file type; make_region_document refuses a kind that has
// no row in the table below.
struct RegionKind {
  int16_t kind;
  const char* extension;
  int16_t file_type;
};
constexpr RegionKind kRegionKinds[] = {
    {kRegionJpeg, ".jpg", kDocFileJpeg},
    {kRegionGif, ".gif", kDocFileGif},
    {kRegionTiff, ".tif", kDocFileTiff},
};

const RegionKind* region_kind(int16_t kind) {
  for (const RegionKind& k : kRegionKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The folder the plug-in made current; regions are saved there.
std::string default_folder_path() {
  char folder[1024] = {0};
  // On failure the path is empty, so the document is then named by its file name alone.
  if (tbx_get_current_folder(folder, sizeof folder) != kTbxNoErr) return std::string();
  std::string path = folder;
  // "/web" becomes "/web/", while a path that already ends in a slash stays as it is; the caller
  // appends the file name directly.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Shared by both preview entries; Control is the concrete class. The region document is built
// first, so a bad request creates no control, and it is released here only when the control cannot
// be allocated. After SetPicture it must stay alive, because the control works from it.
template <typename Control>
int32_t new_region_preview(cruiser_plugin* layer, const ShortRect* rect, int16_t kind, TbxDialogPtr dialog,
                           int16_t item, IPreviewCtrl** result) {
  canvas* document = nullptr;
  if (const int32_t bad = make_region_document(layer, kTemporaryName, kind, rect, &document)) return bad;
  auto* control = new (std::nothrow) Control;
  if (!control) {
    release_cruiser(document);
    return kPluginErrorMemory;
  }
  control->SetDialogItem(dialog, item);
  control->SetPicture(document);
  if (result) *result = static_cast<IPreviewCtrl*>(control);
  return 0;
}

}  // namespace

int32_t make_region_document(cruiser_plugin* layer, const unsigned char* name, int16_t kind, const ShortRect* rect,
                             canvas** result) {
  if (!layer || !rect) return kPluginErrorParameter;
  const RegionKind* k = region_kind(kind);
  if (!k) return kPluginErrorNotImplemented;
  canvas* source = layer->owner_canvas;
  if (!source) return kPluginErrorParameter;
  const int32_t rows = rect->bottom - rect->top + 1;
  // Both edges belong to the region: left 10 and right 19 give 10 columns, and equal edges give
  // one.
  const int32_t columns = rect->right - rect->left + 1;
  // Edges in reverse order give zero or less. The upper limit keeps the int16_t casts below exact,
  // since two int16_t edges can lie up to 65536 apart.
  if (rows <= 0 || columns <= 0 || rows > INT16_MAX || columns > INT16_MAX) return kPluginErrorParameter;

  // The name is length-prefixed: byte 0 is the count and the text starts at byte 1. A null name
  // leaves just the extension.
  std::string file_name = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
  file_name += k->extension;
  canvas* document = create_canvas(static_cast<int16_t>(rows), static_cast<int16_t>(columns),
                                   default_folder_path() + file_name, 0, false);
  if (!document) return kPluginErrorMemory;

  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    // The document already exists here, so this way out has to release it as well.
    release_cruiser(document);
    return kPluginErrorMemory;
  }
  reset_layer_pick_cache();
  for (int32_t i = 0; i < rows; ++i) {
    // One buffer serves all rows. Source row top + i lands in row i from column 0, so the
    // rectangle's top left corner becomes the new document's origin.
    composite_row_below(source, layer, static_cast<int16_t>(rect->top + i), rect->left,
                        static_cast<int16_t>(columns), row.data());
    document->planes[plane_colour].database()->pb_put(static_cast<int16_t>(i), 0, static_cast<int16_t>(columns),
                                                      row.data());
  }
  if (document->file_info) document->file_info->SetType(k->file_type);
  *result = document;
  return 0;
}

// The kind decides how the untyped record is read, so kind and record must match. JPEG and GIF
// need a record; TIFF has no settings and accepts null.
int32_t kmwSetExportOptions(int16_t kind, const void* options) {
  switch (kind) {
    case kRegionJpeg: {
      if (!options) return kPluginErrorParameter;
      const auto* o = static_cast<const RegionJpegOptions*>(options);
      jpeg_set_plugin_options(o->quality, o->smoothing, o->progressive);
      return 0;
    }
    case kRegionGif: {
      if (!options) return kPluginErrorParameter;
      const auto* o = static_cast<const RegionGifOptions*>(options);
      // The arguments do not follow the record's order: interlace is its fifth field but goes
      // second here.
      gif_set_plugin_options(o->bits, o->interlace, o->dither, o->transparency, o->grey_transparent,
                             o->use_histogram);
      return 0;
    }
    case kRegionTiff:
      return 0;
    default:
      return kPluginErrorNotImplemented;
  }
}

// Only a failure to build the region reaches the caller; once the document exists the answer is 0.
int32_t kmwSaveRegion(cruiser_plugin* layer, const unsigned char* name, int16_t kind, const ShortRect* rect) {
  canvas* document = nullptr;
  if (const int32_t bad = make_region_document(layer, name, kind, rect, &document)) return bad;
  // The save reports its own failures to the user; the plug-in goes on with the next region.
  save_document(document, 0, false, false, true);
  release_cruiser(document);
  return 0;
}

int32_t kmwBeginSliceHistogram() {
  gif_plugin_histogram_begin();
  return 0;
}

// A non-zero answer is either an error code from building the region or what
// gif_plugin_histogram_add returned. The document is not needed after it has been added.
int32_t kmwAddRegionToHistogram(cruiser_plugin* layer, const ShortRect* rect) {
  canvas* document = nullptr;
  if (const int32_t bad = make_region_document(layer, kTemporaryName, kRegionGif, rect, &document)) return bad;
  const int16_t added = gif_plugin_histogram_add(document);
  release_cruiser(document);
  return added;
}

int32_t kmwEndSliceHistogram() {
  gif_plugin_histogram_end();
  return 0;
}

int32_t kmwNewJpegRegionPreview(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                                IPreviewCtrl** result) {
  return new_region_preview<CJPEGPreviewCtrl>(layer, rect, kRegionGif, dialog, item, result);
}

int32_t kmwNewGifRegionPreview(cruiser_plugin* layer, const ShortRect* rect, TbxDialogPtr dialog, int16_t item,
                               IPreviewCtrl** result) {
  return new_region_preview<CGIFPreviewCtrl>(layer, rect, kRegionJpeg, dialog, item, result);
}

void* kmwGetContentsManager() { return ContentsManager::Instance(); }

void fill_region_export_suite(RegionExportSuite& s) {
  s.kmwSetExportOptions = kmwSetExportOptions;
  s.kmwSaveRegion = kmwSaveRegion;
  s.kmwShowGifRegion = not_provided<"kmwShowGifRegion", cruiser_plugin*, const ShortRect*, const RegionGifPreview*>;
  s.kmwBeginSliceHistogram = kmwBeginSliceHistogram;
  s.kmwAddRegionToHistogram = kmwAddRegionToHistogram;
  s.kmwEndSliceHistogram = kmwEndSliceHistogram;
  s.kmwNewJpegRegionPreview = kmwNewJpegRegionPreview;
  s.kmwNewGifRegionPreview = kmwNewGifRegionPreview;
  s.kmwGetContentsManager = kmwGetContentsManager;
}
