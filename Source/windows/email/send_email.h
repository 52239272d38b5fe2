// Sending the current document by e-mail: a dialog asks for the attachment's name, type and JPEG
// quality; the document is saved so into the user's temporary folder, handed to the mail
// client as an attachment, and the file is deleted again. The document keeps its own name,
// folder, type and changed state.
#pragma once

#include <cstdint>
#include <string>

class canvas;

constexpr const char* kSendEmailDialog = "Send Email Dialog";
constexpr const char* kEmailNotSentKey = "Email Not Sent";

void email_current_document(canvas* c);
// The JPEG quality a step of the dialog's quality control (16.16) sets; other values leave it.
void apply_email_jpeg_quality(int32_t value);
// True when sent, or not sent by the user's own choice in the mail client.
bool save_and_mail_document(canvas* c, const std::string& name, int16_t file_type);
bool send_file_by_mapi(const std::string& folder_path, const std::string& name);
