/*
 * Fills the e-mail dialog's sources from the current document and keeps the JPEG flag in step with
 * the chosen file type for as long as the object lives.
 */
#include "windows/email/SendEmailDialogData.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"

using Vantyr::Brisal::Framework::IDataSource;

SendEmailDialogData::SendEmailDialogData() {
  if (current_canvas && imageName.GetValue().Bytes() != current_canvas->file_name) {
    imageName.MutableValue() = TQZStringUTF8(current_canvas->file_name.c_str());
    imageName.NotifyListeners();
  }
  fileType.AddListener(&binding_, false);
}

SendEmailDialogData::~SendEmailDialogData() { fileType.RemoveListener(&binding_); }

void SendEmailDialogData::OnFileTypeChanged(IDataSource* source) {
  auto* type = dynamic_cast<Vantyr::Brisal::Framework::DataSource<std::wstring>*>(source);
  if (!type) return;
  const bool jpeg = type->GetValue() == L"JPEG";
  // Listeners hear only of a change: going from PNG to TIFF leaves the flag false and notifies
  // nobody.
  if (jpegSelected.GetValue() == jpeg) return;
  jpegSelected.MutableValue() = jpeg;
  jpegSelected.NotifyListeners();
}
