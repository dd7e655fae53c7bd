// Add-on packs: archives "plus_vol%d.pak" beside the program that add to the
// game's content.
#pragma once

// True when the add-on pack of that number is there (on disk or in an archive).
bool HasAddonPack(int number);
