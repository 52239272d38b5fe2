// Cloning: the current document becomes the clone source and the user gets a destination to
// paint into: a copy of its composite (Clone), a new document chosen by the Quick Clone options
// (blank or a copy, with tracing paper, the cloner or the clone colour switched on), or a file
// opened for the purpose (Clone Forwarding). Each is recorded so that scripts replay it.
#pragma once

#include <cstdint>
#include <string>

class canvas;
struct CommandInvocation;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kQuickCloneOpcode = 336;
constexpr int16_t kCloneOpenOpcode = 56;
constexpr int16_t kCloneOpcode = 58;
// The record of "quick_clone": the header and four 16-bit switches.
constexpr int32_t kQuickCloneRecordLength = 16;

// Bits of the Quick Clone preference byte.
constexpr uint8_t kQuickCloneClearImage = 0x01;
constexpr uint8_t kQuickCloneTracingPaper = 0x02;
constexpr uint8_t kQuickCloneSwitchBrush = 0x04;
constexpr uint8_t kQuickCloneCloneColor = 0x08;

// String list 1: the clone-name template ("%s" is the source's name) and the progress title.
constexpr int16_t kCloneTextList = 1;
constexpr int16_t kCloneNameTemplateItem = 5;
constexpr int16_t kCloneProgressTitleItem = 23;
constexpr int16_t kCloneNoCanvasAlert = 73;
// The longest clone name; a longer one keeps its first and last kCloneNameKept characters.
constexpr size_t kCloneNameMaxLength = 63;
constexpr size_t kCloneNameKept = 30;
// The cloner tool.

// The current document becomes the clone source, with tracing paper off.
void set_clone_source_to_current();

// Each does nothing when no document is current.
void quick_clone(bool clear_image, bool tracing_paper, bool switch_brush, bool clone_color);
void clone_document();

// The name of a clone of a document named source.
std::wstring& make_clone_name(const std::wstring& source, std::wstring& result);
// Records "clone_open" with a document name (length-prefixed, system code page) to every
// recording session.
void record_clone_open(const unsigned char* name);

// The session-script commands "quick_clone", "clone_open" and "clone".
bool quick_clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clone_open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The menu commands: Quick Clone with the preference's switches; Clone, which with the command
// modifier takes the clone-forwarding path; and Clone Forwarding, which makes the current
// document the source and opens a file to paint into.
void quick_clone_action(CommandInvocation* invocation);
void clone_menu_action(CommandInvocation* invocation);
void clone_forwarding_action(CommandInvocation* invocation);
