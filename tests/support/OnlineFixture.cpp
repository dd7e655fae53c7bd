/*
 * Prepares each test's registry file, server address and compressed account block, then resets the
 * settings afterwards.
 */
#include "tests/support/OnlineFixture.h"

#include "engine/files/ZFBlock.h"
#include "engine/system/Registry.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Registry.h"
#include "core/Settings.h"

void OnlineFixture::SetUp()
{
    // Must precede the write below, so that the value goes to the temporary folder's file.
    ASSERT_TRUE(RegistryUseFile(folder.File("registry.txt")));
    const std::string base = server.Url("/info/");
    // The size includes the terminating null, as REG_SZ data does.
    RegWriteValue("main", "InfoServer", REG_SZ, base.c_str(), static_cast<DWORD>(base.size() + 1));
    g_ConnectNetwork = 1;
    DWORD length = 0;
    void* block = ZCompressBlock(6, kAccount, sizeof kAccount, &length);
    ASSERT_NE(block, nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(block);
    // Copied out before LocalFree releases the block.
    g_AccountBlock.assign(bytes, bytes + length);
    LocalFree(block);
}

void OnlineFixture::TearDown() { ResetSettingsToDefaults(); }

std::vector<std::string> OnlineFixture::Targets() const
{
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server.Requests())
        targets.push_back(request.target);
    return targets;
}
