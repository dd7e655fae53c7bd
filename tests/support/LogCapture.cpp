#include "tests/support/LogCapture.h"

#include <fstream>
#include <iterator>

#include "engine/DataPath.h"
#include "engine/Log.h"

LogCapture::LogCapture()
{
    g_LogEnabled = 1;
    LogStartFile();
}

std::string LogCapture::Text() const
{
    std::ifstream in(GetDocumentsFile("Tamaro.log"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
