// Script files: a recorded session kept on disk as its record stream, exactly as the session
// holds it (big-endian records one after another).
#pragma once

// Writes the session recorded so far into a new file at the path (the file is written under a
// temporary name beside it and renamed when complete). False when nothing is being recorded or
// the file cannot be written; an existing file at the path is then left as it was.
bool save_session_script(const char* path);
