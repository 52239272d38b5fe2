// The localisation library carries resources only: its texts are in the resource file beside it.
extern "C" int brisal_intl_language() { return 0x09; }  // English
