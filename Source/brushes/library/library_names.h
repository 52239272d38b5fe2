// Library names as session records store them and as script text shows them: the default
// library and a few libraries of earlier versions have a stored form and a script form, pairs
// taken from string list 3 and the contents manager's default library name.
#pragma once

// Both convert a length-prefixed name in place; a name of no pair is left as it is.
void library_name_to_script_form(unsigned char* name);
void library_name_to_stored_form(unsigned char* name);
