/*
 * Builds the query that identifies program and account, then sends it to the server by GET or
 * POST. The overloads without an access take a snapshot of the settings and pass it on, so the
 * gate and the query of one request work from the same account and flags. Each request clears the
 * reply, checks CanUseInfoServer and opens a client of its own, and it succeeds only if opening,
 * sending and reading all do.
 */
#include "core/InfoServer.h"

#include <cstdio>

#include "engine/files/ZFBlock.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlCodec.h"
#include "engine/system/Product.h"
#include "engine/system/Version.h"
#include "core/ServerAddresses.h"
#include "core/Settings.h"

namespace {

// The header alone doesn't count as an account; the strict test also keeps the size subtraction in
// BuildUpdateQuery above zero.
bool HasAccount(const std::vector<BYTE>& account) { return account.size() > kZFHeaderSize; }

std::string ProductQuery(bool adult) { return BuildVersionQuery(std::string(kProductKey) + (adult ? "" : "_u18")); }

std::string PageUrl(const char* page, const InfoServerAccess& access)
{
    // A null page addresses the server's base URL itself, without the product folder.
    std::string url = GetInfoServerUrl();
    if (page != nullptr)
        url += std::string(kProductKey) + "/" + page;
    return url + "?" + BuildUpdateQuery(access);
}

} // namespace

std::string BuildVersionQuery(const std::string& product)
{
    const VS_FIXEDFILEINFO* version = GetFixedFileVersion();
    // Each half of a DWORD holds one number: an MS value of 0x00010002 gives major 1 and minor 2.
    // Without version data all three are 0.
    const int major = version != nullptr ? HIWORD(version->dwProductVersionMS) : 0;
    const int minor = version != nullptr ? LOWORD(version->dwProductVersionMS) : 0;
    const int revision = version != nullptr ? HIWORD(version->dwProductVersionLS) : 0;
    char query[256];
    std::snprintf(query, sizeof query, "product=%s&type=%s&major=%d&minor=%d&revision=%d", product.c_str(),
                  "release", major, minor, revision);
    return query;
}

InfoServerAccess CurrentInfoServerAccess() { return {g_AccountBlock, IsConnectNetwork(), IsAdult()}; }

std::string BuildProductQuery() { return ProductQuery(IsAdult()); }

std::string BuildUpdateQuery() { return BuildUpdateQuery(CurrentInfoServerAccess()); }

std::string BuildUpdateQuery(const InfoServerAccess& access)
{
    const std::vector<BYTE>& account = access.account;
    std::string text = ProductQuery(access.adult);
    if (HasAccount(account))
        text += "&account=" + Base64EncodeForUrl(account.data() + kZFHeaderSize, account.size() - kZFHeaderSize);
    return text;
}

bool CanUseInfoServer() { return CanUseInfoServer(CurrentInfoServerAccess()); }

bool CanUseInfoServer(const InfoServerAccess& access)
{
    return access.connectNetwork && HasAccount(access.account) && !GetInfoServerUrl().empty();
}

bool InfoServerGet(const char* page, const char* extra, std::string* reply, size_t limit)
{
    return InfoServerGet(CurrentInfoServerAccess(), page, extra, reply, limit);
}

bool InfoServerGet(const InfoServerAccess& access, const char* page, const char* extra, std::string* reply,
                   size_t limit)
{
    reply->clear();
    if (!CanUseInfoServer(access))
        return false;
    std::string url = PageUrl(page, access);
    // The URL already has its question mark and query from PageUrl, so the extra part is joined
    // with an ampersand and added as it stands, without escaping.
    if (extra != nullptr && *extra != '\0')
        url += std::string("&") + extra;
    HttpClient client;
    return client.IsOpen() && client.OpenUrl(url.c_str(), kFreshRequestFlags) && client.ReadReply(reply, limit);
}

bool InfoServerPost(const char* page, const HttpForm& form, std::string* reply, size_t limit)
{
    reply->clear();
    const InfoServerAccess access = CurrentInfoServerAccess();
    if (!CanUseInfoServer(access))
        return false;
    HttpClient client;
    return client.IsOpen() && client.HttpPostForm(PageUrl(page, access).c_str(), form) && client.ReadReply(reply, limit);
}
