/*
 * Converts a user name and password to and from one compressed block, and loads the stored block
 * from the registry into g_AccountBlock. Reading does not decode.
 */
#include "shell/settings/AccountValue.h"

#include <cstring>

#include "engine/files/ZFBlock.h"
#include "engine/net/UrlCodec.h"
#include "engine/system/Registry.h"
#include "platform/win32/Memory.h"
#include "core/Settings.h"

namespace {

// The passwords pass through these buffers: zeroed before they go.
void Wipe(std::string& text)
{
    // Volatile keeps the compiler from dropping writes to memory that is not read again.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

// The value after "key=" up to the next "&", starting the search at from;
// npos when the key is missing.
size_t FindValue(const std::string& text, const char* key, size_t from, std::string* value)
{
    const size_t at = text.find(key, from);
    if (at == std::string::npos)
        return at;
    const size_t start = at + std::strlen(key);
    const size_t end = text.find('&', start);
    *value = UrlUnescape(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Returns where the value starts, so the next search skips this key. In
    // "username=ab&password=cd" the name gives 9, and the password is then found at 12.
    return start;
}

} // namespace

bool EncodeAccount(const std::string& user, const std::string& password, std::vector<BYTE>* block)
{
    std::string text = "username=" + UrlEscape(user) + "&password=" + UrlEscape(password);
    // The extra 1 is the closing zero, which is compressed too.
    if (text.size() + 1 > kAccountTextMax) {
        Wipe(text);
        return false;
    }
    DWORD length = 0;
    void* packed = ZCompressBlock(-1, text.c_str(), static_cast<DWORD>(text.size() + 1), &length);
    // Wiped before the result is checked, so a failed compression clears the text as well.
    Wipe(text);
    if (packed == nullptr)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(packed);
    block->assign(bytes, bytes + length);
    LocalFree(packed);
    return true;
}

bool DecodeAccount(const std::vector<BYTE>& block, std::string* user, std::string* password)
{
    user->clear();
    password->clear();
    if (block.empty())
        return false;
    DWORD length = 0;
    void* expanded = ZUncompressBlock(block.data(), static_cast<DWORD>(block.size()), nullptr, &length);
    if (expanded == nullptr)
        return false;
    // The length limits the search for the closing zero, in case the block has none.
    std::string text(static_cast<const char*>(expanded), strnlen(static_cast<const char*>(expanded), length));
    std::memset(expanded, 0, length);
    LocalFree(expanded);
    const size_t userAt = FindValue(text, "username=", 0, user);
    if (userAt != std::string::npos)
        FindValue(text, "password=", userAt, password);
    Wipe(text);
    // Only the user name is required; a missing password leaves that string empty.
    return userAt != std::string::npos;
}

void ReadAccountValue()
{
    // Cleared first, so a failed read leaves no old account behind.
    g_AccountBlock.clear();
    std::vector<BYTE> account(kAccountBlockMax);
    DWORD read = 0;
    if (RegReadValue("main", "UserAccount", account.data(), kAccountBlockMax, &read))
        g_AccountBlock.assign(account.begin(), account.begin() + read);
}
