// The program's own temporary folder: "Tamaro" in the system temporary
// folder, where the update download keeps its parts (kAssetTempFile).
#pragma once

// Deletes every file in it; its sub-folders and everything outside it stay.
void DeleteTempFiles();
