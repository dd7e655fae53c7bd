// The failures every run of the program (or of a tool that runs its
// loaders) is checked for, as tests/ProgramFailures.cmake lists them for
// the tests that run it from CMake: a sanitizer's report, a file or script
// missing, unreadable or damaged, a script that fails, a part not built yet.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Success when no line of `text` (what a run printed, or its log; `what`
// names it) shows one of the failures, in any case. A run that provokes one
// on purpose names each line it expects in `expected` (regular expressions
// in the source's CP932, matched as the line is written): each must be
// there, and only those lines are let through.
testing::AssertionResult ShowsNoFailure(const std::string& text, const std::string& what,
                                        std::initializer_list<const char*> expected = {});

// Runs a tool's command line whose output holds the game's log (a tool that
// runs its loaders), checks that output with ShowsNoFailure and returns the
// tool's exit status.
int RunCheckedTool(const std::string& command, std::initializer_list<const char*> expected = {});
