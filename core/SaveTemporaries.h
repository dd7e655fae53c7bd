// Temporaries of save writes that never finished: a save file is written to
// "saveNNN.dat.XXXXXX" beside it and renamed into place, so a program killed
// mid-write leaves the temporary behind.
#pragma once

// Deletes every such temporary of the save folder (run at start-up, before
// anything writes a save); other files and folders stay.
void DeleteStaleSaveTemporaries();
