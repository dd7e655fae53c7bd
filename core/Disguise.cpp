/*
 * Keeps a single flag, initially down, behind a getter and setter.
 */
#include "core/Disguise.h"

namespace {
bool g_blackDisguiseUp = false;
}

bool IsBlackDisguiseUp() { return g_blackDisguiseUp; }
void SetBlackDisguiseUp(bool up) { g_blackDisguiseUp = up; }
