/*
 * Runs the e-mail dialog, turns its answers into a file name, type code and export quality, saves
 * the document under those in the temporary folder and passes the file to the system's mail
 * interface. The document is altered for the save and put back afterwards, so the restore has to
 * follow the save on success and failure alike. The JPEG quality travels through the shared export
 * options and must be set before the save.
 */
#include "windows/email/send_email.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Framework/Dialog.h"
#include "QZCharset.h"
#include "app/dialogs/message_boxes.h"
#include "app/frame/host_globals.h"
#include "app/frame/interface_state.h"
#include "commands/menu_state.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/canvas.h"
#include "files/doc_file_types.h"
#include "files/file_paths.h"
#include "files/save_flow.h"
#include "files/web/jpeg_export.h"
#include "kernel_files.h"
#include "prefs/PrefsDialogData.h"
#include "tbx_file.h"
#include "win32_mapi.h"
#include "win32_module.h"
#include "win32_user.h"
#include "windows/email/SendEmailDialogData.h"

namespace {

constexpr size_t kMapiTextBytes = 259;

// The step a quality value stands for: q = value / 65536 near 0, 0.25, 0.5, 0.75 or 1.
struct QualityStep {
  // Both bounds are exclusive, and a value between two steps matches none and changes nothing. For
  // example 32768 gives q = 0.5, which falls in the third step and sets 0.65.
  double low, high, quality;
};
constexpr QualityStep kQualitySteps[] = {
    {-1e9, 0.01, 0.3}, {0.24, 0.26, 0.5}, {0.49, 0.51, 0.65}, {0.74, 0.76, 0.8}, {0.99, 1e9, 1.0}};

std::string system_text(const std::string& utf8) {
  std::string text = w_to_mb(utf8_to_w(utf8));
  if (text.size() > kMapiTextBytes) text.resize(kMapiTextBytes);
  return text;
}

// Climbs past child windows, because the window to be disabled during the mail call has to be a
// top-level one.
HWND top_level_of(HWND window) {
  while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

}  // namespace

void apply_email_jpeg_quality(int32_t value) {
  const double q = value / 65536.0;
  for (const QualityStep& step : kQualitySteps)
    if (q > step.low && q < step.high) {
      // The mail's one quality step serves as both the quality and the smoothing of the export.
      jpeg_export_options().quality = static_cast<float>(step.quality);
      jpeg_export_options().smoothing = static_cast<float>(step.quality);
    }
}

bool send_file_by_mapi(const std::string& folder_path, const std::string& name) {
  HMODULE mapi = LoadLibraryA("MAPI32.DLL");
  if (!mapi) return false;
  auto send = plat::proc_cast<LPMAPISENDMAIL>(GetProcAddress(mapi, "MAPISendMail"));
  if (!send) {
    FreeLibrary(mapi);
    return false;
  }
  // The attachment record points into these two strings, so they must live until the send call
  // returns.
  std::string path = system_text(folder_path + name), file = system_text(name);
  MapiFileDesc attachment;
  // Position -1 tells MAPI that the attachment has no place of its own in the message text.
  attachment.nPosition = static_cast<ULONG>(-1);
  attachment.lpszPathName = path.data();
  attachment.lpszFileName = file.data();
  MapiMessage message;
  message.nFileCount = 1;
  message.lpFiles = &attachment;
  HWND window = top_level_of(host_globals().mainWindow);
  if (window) {
    SetCapture(window);
    SetFocus(nullptr);
    EnableWindow(window, FALSE);
  }
  native_modal_active() = 1;
  const ULONG result = send(0, reinterpret_cast<ULONG_PTR>(window), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
  native_modal_active() = 0;
  if (window) {
    // Enabling comes first, since a disabled window cannot take the focus back.
    EnableWindow(window, TRUE);
    ReleaseCapture();
    SetActiveWindow(window);
    SetFocus(window);
  }
  FreeLibrary(mapi);
  // Backing out of the mail client or its login counts as success, so the caller shows no "not
  // sent" message for the user's own choice.
  return result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT || result == MAPI_E_LOGIN_FAILURE;
}

bool save_and_mail_document(canvas* c, const std::string& name, int16_t file_type) {
  FileRef temp{};
  if (tbx_find_folder(kTbxUserDomain, kTbxTemporaryFolder, true, &temp) != 0) return false;
  TQZStringUTF8 folder;
  if (!path_from_file_ref(folder, temp)) return false;
  std::string folder_path = folder.Bytes();
  if (folder_path.empty()) return false;
  if (folder_path.back() != '/') folder_path += '/';
  // Taken before the folder, name and type are overwritten below; Restore puts them back from it.
  DocumentSaveInfo kept(c, "N/A");
  c->set_folder_path(folder_path);
  c->set_file_name(name);
  if (!c->file_info) c->file_info = new DocFileInfo;
  c->file_info->SetType(file_type);
  bool sent = false;
  if (save_document(c, 0, false, false, false) == kSaveWritten) {
    disable_main_menus(true);
    sent = send_file_by_mapi(folder_path, name);
    disable_main_menus(false);
  }
  kept.Restore(c);
  // The desktop's mail client reads the attachment after its launcher has returned, so a file
  // that went out stays in the temporary folder; one that did not go is deleted.
  if (!sent) delete_file_at_path(TQZStringUTF8((folder_path + name).c_str()));
  return sent;
}

void email_current_document(canvas* c) {
  if (!c) return;
  // Declared before the dialog, so the sources outlive it and can still be read after it is freed.
  SendEmailDialogData data;
  PrefsDialogData prefs;
  std::unique_ptr<Vantyr::Brisal::Framework::Dialog> dialog(
      Vantyr::Brisal::Framework::Dialog::Load(TQZStringUTF8(kSendEmailDialog)));
  if (!dialog) return;
  Vantyr::Brisal::Framework::Button* ended = dialog->DoModal();
  // Compared while the dialog still exists, as okButton is reached through it.
  const bool ok = ended && ended == dialog->okButton;
  dialog.reset();
  if (!ok) return;
  std::string name = data.imageName.GetValue().Bytes();
  const std::wstring type = data.fileType.GetValue();
  int16_t code = kDocFilePng;
  if (type == L"JPEG") {
    name += ".jpg";
    apply_email_jpeg_quality(static_cast<int32_t>(data.jpegQuality.GetValue()));
    code = kDocFileJpeg;
  } else if (type == L"PNG") {
    name += ".png";
  } else if (type == L"TIFF") {
    name += ".tif";
    code = kDocFileTiff;
  }
  if (!save_and_mail_document(c, name, code)) message_box_by_key(kEmailNotSentKey, 1);
}
