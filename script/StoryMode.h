// The story scenes' row of the mode table (mode 1), installed at start-up.
#pragma once

void InstallStoryMode();
