// A scratch documents folder for a tool's run, so that it touches no
// player's files (log, saves); removed again at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/os/UserFolders.h"

class ScratchDocuments {
public:
    ScratchDocuments()
    {
        std::string pattern = platform::TempFolder() + "/tamaro-tool-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            m_folder = pattern;
            setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        }
    }
    ~ScratchDocuments()
    {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, error);
    }
    ScratchDocuments(const ScratchDocuments&) = delete;
    ScratchDocuments& operator=(const ScratchDocuments&) = delete;

private:
    std::string m_folder;
};
