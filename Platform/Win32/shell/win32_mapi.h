// Simple MAPI's one call the program makes: MAPISendMail, exported by the built-in module
// "MAPI32.DLL". The message goes to the desktop's mail client (xdg-email) with its attachments,
// subject and text; the client's own compose window lets the user address and send it.
#pragma once

#include "win32_types.h"

using LHANDLE = ULONG_PTR;
using FLAGS = ULONG;

struct MapiRecipDesc {
  ULONG ulReserved = 0;
  ULONG ulRecipClass = 0;
  LPSTR lpszName = nullptr;
  LPSTR lpszAddress = nullptr;
  ULONG ulEIDSize = 0;
  LPVOID lpEntryID = nullptr;
};

struct MapiFileDesc {
  ULONG ulReserved = 0;
  ULONG flFlags = 0;
  ULONG nPosition = 0;
  LPSTR lpszPathName = nullptr;
  LPSTR lpszFileName = nullptr;
  LPVOID lpFileType = nullptr;
};

struct MapiMessage {
  ULONG ulReserved = 0;
  LPSTR lpszSubject = nullptr;
  LPSTR lpszNoteText = nullptr;
  LPSTR lpszMessageType = nullptr;
  LPSTR lpszDateReceived = nullptr;
  LPSTR lpszConversationID = nullptr;
  FLAGS flFlags = 0;
  MapiRecipDesc* lpOriginator = nullptr;
  ULONG nRecipCount = 0;
  MapiRecipDesc* lpRecips = nullptr;
  ULONG nFileCount = 0;
  MapiFileDesc* lpFiles = nullptr;
};

constexpr FLAGS MAPI_LOGON_UI = 0x00000001;
constexpr FLAGS MAPI_DIALOG = 0x00000008;
constexpr ULONG SUCCESS_SUCCESS = 0;
constexpr ULONG MAPI_USER_ABORT = 1;
constexpr ULONG MAPI_E_FAILURE = 2;
constexpr ULONG MAPI_E_LOGIN_FAILURE = 3;
constexpr ULONG MAPI_E_ATTACHMENT_NOT_FOUND = 11;

using LPMAPISENDMAIL = ULONG (*)(LHANDLE session, ULONG_PTR ui_param, MapiMessage* message, FLAGS flags,
                                 ULONG reserved);

ULONG MAPISendMail(LHANDLE session, ULONG_PTR ui_param, MapiMessage* message, FLAGS flags, ULONG reserved);
