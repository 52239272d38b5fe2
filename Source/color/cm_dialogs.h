// The colour-management dialogs the document window's colour-management button opens: the
// settings, assigning a profile to the front document and converting it to a profile.
#pragma once

// Each is modal. The settings dialog edits the colour-management settings and keeps them on OK;
// until the other two are built each says so in the message alert, and nothing about the
// document changes.
void show_cm_settings_dialog();
void show_assign_profile_dialog();
void show_convert_to_profile_dialog();
