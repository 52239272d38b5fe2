#include "color/cm_dialogs.h"

#include "app/dialogs/alerts.h"


void show_assign_profile_dialog() { alert_message_text("The Assign Profile dialog is not available yet."); }

void show_convert_to_profile_dialog() { alert_message_text("The Convert to Profile dialog is not available yet."); }
