// The idle watch's notice that the user did something: the document windows call it for every
// pointer move, press, release, leave and repaint over a canvas.
#pragma once

// Restarts the idle counter and stamps the current tick count.
void note_user_activity();
