// The last two effects run: their command names, so that "Last Effect" and "2nd Last Effect"
// run them again. Both start empty and live for the run.
#pragma once

#include <string>

struct CommandInvocation;

// A name other than the last one moves the last into the second-last place first.
void set_last_effect(const char* name);
const std::string& last_effect_name();
const std::string& second_last_effect_name();
// Run by name with the caller's invocation; nothing while the name is empty.
void run_last_effect(CommandInvocation* invocation);
void run_second_last_effect(CommandInvocation* invocation);
// For a new workspace and for tests: both names empty again.
void forget_last_effects();
