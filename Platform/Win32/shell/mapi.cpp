/*
 * Turns a MAPI message into an xdg-email command line and runs it through plat::run_program,
 * waiting for the launcher and mapping its exit status to a MAPI result. Options come first and
 * recipient addresses last, as bare arguments.
 */
#include "win32_mapi.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "win32_shell.h"

ULONG MAPISendMail(LHANDLE, ULONG_PTR, MapiMessage* message, FLAGS, ULONG) {
  if (!message) return MAPI_E_FAILURE;
  std::vector<std::string> args;
  if (message->lpszSubject && *message->lpszSubject) {
    args.emplace_back("--subject");
    args.emplace_back(message->lpszSubject);
  }
  if (message->lpszNoteText && *message->lpszNoteText) {
    args.emplace_back("--body");
    args.emplace_back(message->lpszNoteText);
  }
  for (ULONG i = 0; i < message->nFileCount; ++i) {
    const MapiFileDesc& file = message->lpFiles[i];
    struct stat st {};
    // Checked before anything is launched, so one missing attachment fails the whole call and
    // leaves no launch recorded.
    if (!file.lpszPathName || ::stat(file.lpszPathName, &st) != 0) return MAPI_E_ATTACHMENT_NOT_FOUND;
    args.emplace_back("--attach");
    args.emplace_back(file.lpszPathName);
  }
  for (ULONG i = 0; i < message->nRecipCount; ++i)
    if (message->lpRecips[i].lpszAddress && *message->lpRecips[i].lpszAddress)
      args.emplace_back(message->lpRecips[i].lpszAddress);
  // The client has taken the message once the launcher returns.
  return plat::run_program("xdg-email", args, true) == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}
