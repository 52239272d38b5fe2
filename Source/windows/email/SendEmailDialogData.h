// The data of the Send Email dialog, edited by its layout through the sources' names: the
// attachment's name, its file type, the JPEG quality step and whether JPEG is the chosen type.
#pragma once

#include <string>

#include "Framework/AttributeBinding.h"
#include "Framework/DataSource.h"
#include "QZStringUTF8.h"

inline constexpr char kSendEmailImageNameSource[] = "Dialog-SendEmail-ImageName";
inline constexpr char kSendEmailFileTypeSource[] = "Dialog-SendEmail-FileType";
inline constexpr char kSendEmailQualitySource[] = "Dialog-SendEmail-JPEGQuality";
inline constexpr char kJpegFileTypeSelectedSource[] = "JPEG-file-type-selected";

class SendEmailDialogData {
 public:
  // The sources and the binding; the name starts as the current document's file name.
  SendEmailDialogData();
  ~SendEmailDialogData();
  SendEmailDialogData(const SendEmailDialogData&) = delete;
  SendEmailDialogData& operator=(const SendEmailDialogData&) = delete;

  // "JPEG-file-type-selected" follows the file type (an exact, case-sensitive match).
  void OnFileTypeChanged(Vantyr::Brisal::Framework::IDataSource* source);

  Vantyr::Brisal::Framework::DataSource<TQZStringUTF8> imageName{kSendEmailImageNameSource, TQZStringUTF8(""), false};
  Vantyr::Brisal::Framework::DataSource<std::wstring> fileType{kSendEmailFileTypeSource, L"PNG", false};
  Vantyr::Brisal::Framework::DataSource<long> jpegQuality{kSendEmailQualitySource, 0, false};
  Vantyr::Brisal::Framework::DataSource<bool> jpegSelected{kJpegFileTypeSelectedSource, false, true};

 private:
  class FileTypeBinding : public Vantyr::Brisal::Framework::ReflectBinding<SendEmailDialogData> {
   public:
    FileTypeBinding(SendEmailDialogData* owner) {
      object_ = owner;
      setter_ = &SendEmailDialogData::OnFileTypeChanged;
    }
    // The owner is called by name: GCC's vptr check miscompiles a call through the member
    // pointer here, and the sanitizer build then crashes on the first change of type.
    void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override { object_->OnFileTypeChanged(source); }
  };
  FileTypeBinding binding_{this};
};
