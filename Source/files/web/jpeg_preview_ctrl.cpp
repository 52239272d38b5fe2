/*
 * Holds a decoded JPEG copy of the document for a dialog and draws rows from it. SetOptions stores
 * the settings and runs Render, which drops the old picture, encodes the document to a temporary
 * file, reads that file back and redraws. The file is created by the first render that needs it
 * and reused until ReleasePreview deletes it.
 */
#include "files/web/jpeg_preview_ctrl.h"

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "files/file_paths.h"
#include "files/web/image_maps.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_reading.h"
#include "files/web/preview_rows.h"
#include "tbx_file.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint64_t kMemoryRoom = 0x200000;

}  // namespace

CJPEGPreviewCtrl::~CJPEGPreviewCtrl() { ReleasePreview(); }

std::string CJPEGPreviewCtrl::TemporaryPath() const {
  if (temporary_.name[0] == 0) return std::string();
  TQZStringUTF8 path;
  return path_from_file_spec(path, temporary_) ? path.Bytes() : std::string();
}

void CJPEGPreviewCtrl::ReleasePreview() {
  if (preview_) release_cruiser(preview_);
  preview_ = nullptr;
  if (temporary_.name[0] == 0) return;
  tbx_delete_file(temporary_.volume, temporary_.parentId, temporary_.name);
  temporary_ = FileLocation{};
}

void CJPEGPreviewCtrl::SetOptions(float quality, float smoothing) {
  quality_ = quality;
  smoothing_ = smoothing;
  Render();
}

void CJPEGPreviewCtrl::Render() {
  if (preview_) release_cruiser(preview_);
  preview_ = nullptr;
  auto* doc = dynamic_cast<canvas*>(Picture());
  if (!doc) return;
  // An empty name means no file is recorded, so later renders write to the same file. A failed
  // creation clears the record, which keeps ReleasePreview from deleting a file that was not made.
  if (temporary_.name[0] == 0 && create_preview_temp_file(&temporary_) != 0) {
    temporary_ = FileLocation{};
    return;
  }
  const std::string path = TemporaryPath();
  if (path.empty()) return;
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // The encode takes the control's settings; the dialog's stored ones come back afterwards. The
  // temporary file gets no image maps beside it.
  JpegExportOptions& options = jpeg_export_options();
  // Copied by value, because the lines below overwrite the shared options and flags; both must be
  // put back before any return.
  const JpegExportOptions kept = options;
  const ImageMapFlags maps = web_image_map_flags();
  options.quality = quality_;
  options.smoothing = smoothing_;
  web_image_map_flags() = ImageMapFlags{};
  const int16_t written = jpeg_write_file(path, doc->width, doc->height, doc, false, doc->file_name);
  web_image_map_flags() = maps;
  options = kept;
  // A file the encoder could not finish (a full disk) is cut short: read back, it would be called
  // damaged, though the user never chose it. The preview stays empty until a render succeeds.
  if (written != 0) {
    Draw();
    set_cursor_by_id(kDefaultCursorId, 0);
    return;
  }
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    Draw();
    return;
  }
  // This shared switch may still hold the value of an earlier jpeg_open_document; 0 makes the read
  // give colour pixels an opaque high byte.
  jpeg_high_byte_switch() = 0;
  preview_ = jpeg_read_document(path, false, 0, 0);
  Draw();
  set_cursor_by_id(kDefaultCursorId, 0);
}

void CJPEGPreviewCtrl::DrawRows(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) {
  if (!preview_) return;
  CMDocument* cm = preview_->colour_document;
  // The transform works on the copied row, so the preview picture keeps its own values. The length
  // is in bytes: 100 pixels make 400.
  copy_preview_rows(preview_, destination, source, destination_rect, [cm](uint32_t* row, int32_t width) {
    if (cm && cm->display_transform_applies())
      CMSManager::Instance()->TranslatePixels(cm->GetTransform(), row, static_cast<uint32_t>(width * 4), 1);
  });
}

CJPEGPreviewCtrl& jpeg_preview_control() {
  static CJPEGPreviewCtrl control;
  return control;
}
