/*
 * Holds the run's options and picks its random seed; an explicit seed of 0 counts as given.
 */
#include "shell/RunOptions.h"

RunOptions g_RunOptions;

uint32_t RandomSeedOf(const RunOptions& options, uint32_t (*milliseconds)())
{
    if (options.seed)
        return *options.seed;
    return options.headless ? 0 : milliseconds();
}
