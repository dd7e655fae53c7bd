// The game's folders as Linux paths. Start-up names the documents sub-folder
// ("SorawataWorks\Tamaro"); it lies below the user's data folder.
#pragma once

#include <cstdint>
#include <string>

// The sub-folder below the user's documents, as the game writes it (CP932, '\').
void SetDocumentsSubFolder(const char* subFolder);

// The documents sub-folder as a Linux path (UTF-8, '/'), without a trailing '/'.
std::string GetDocumentsFolder();

// A file inside the documents sub-folder, named as the game writes it.
std::string GetDocumentsFile(const char* name);

// Looks for a file below the program folder by its data name ('\'
// separators); gives its size. Loose files only: archives come later.
bool FindProgramFile(const char* name, uint64_t* size);
