// The script function _include: runs another script file once.
#pragma once

// False when there is no script manager; else loads the script named
// through kAssetScript (a script run before is not run again) and answers
// whether that succeeded. nil names the empty name.
bool _include(const char* script);
