// The underpainting panel works on the current document: its controls are enabled while one is
// open. The tool stack asks for the state again after every tool choice; the panel's palette
// reads it when it is built and refreshed.
#pragma once

// Recomputes the enable state of the panel's controls.
void refresh_underpainting_panel();
// The state the last refresh computed.
bool underpainting_panel_enabled();
