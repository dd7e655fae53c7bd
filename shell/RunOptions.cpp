#include "shell/RunOptions.h"

RunOptions g_RunOptions;
