// InternetCrackUrlA on libcurl's URL parser.
#include <cstring>
#include <string>

#include <curl/curl.h>

#include "platform/win32/LastError.h"
#include "platform/wininet/WinInet.h"

namespace {

// curl_url_get allocates the text it returns, so the text is copied and then released with
// curl_free. A part the URL lacks is reported as an error and becomes an empty string here.
std::string Part(CURLU* url, CURLUPart part, unsigned flags)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK)
        return {};
    std::string copy = text;
    curl_free(text);
    return copy;
}

// Copies the part when a buffer was given; false when it does not fit.
bool Store(const std::string& text, LPSTR buffer, DWORD* length)
{
    if (buffer == nullptr)
        return true;
    // The terminating NUL needs room too: a text of 5 characters fits a size of 6 but not 5. On
    // failure neither the buffer nor *length is changed.
    if (text.size() >= *length)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<DWORD>(text.size());
    return true;
}

} // namespace

BOOL InternetCrackUrlA(LPCSTR text, DWORD urlLength, DWORD flags, URL_COMPONENTSA* parts)
{
    if (text == nullptr || parts == nullptr) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    const std::string whole(text, urlLength != 0 ? urlLength : std::strlen(text));
    CURLU* url = curl_url();
    // With ICU_ESCAPE, unsafe characters (spaces, bytes from 0x80) are escaped.
    const unsigned setFlags = (flags & ICU_ESCAPE) != 0 ? CURLU_URLENCODE : 0;
    // CURLU_NON_SUPPORT_SCHEME lets schemes this libcurl cannot transfer parse as well; the check
    // below then refuses everything but http and https. No default scheme is asked for, so a text
    // without one fails here.
    const bool parsed = curl_url_set(url, CURLUPART_URL, whole.c_str(), setFlags | CURLU_NON_SUPPORT_SCHEME) ==
                        CURLUE_OK;
    const std::string scheme = parsed ? Part(url, CURLUPART_SCHEME, 0) : "";
    if (scheme != "http" && scheme != "https") {
        curl_url_cleanup(url);
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    // CURLU_DEFAULT_PORT supplies the scheme's own port when the URL names none, 443 for https, so
    // std::stoi has digits to convert.
    const std::string port = Part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const std::string query = Part(url, CURLUPART_QUERY, 0);
    const std::string fragment = Part(url, CURLUPART_FRAGMENT, 0);
    // libcurl returns query and fragment without their marks, so these are put back: a=1 and top
    // become ?a=1#top.
    std::string extra = query.empty() ? "" : "?" + query;
    if (!fragment.empty())
        extra += "#" + fragment;
    parts->nScheme = scheme == "https" ? INTERNET_SCHEME_HTTPS : INTERNET_SCHEME_HTTP;
    parts->nPort = static_cast<INTERNET_PORT>(std::stoi(port));
    // The chain stops at the first part that does not fit, so the buffers before it are already
    // filled when the call fails.
    const bool stored = Store(scheme, parts->lpszScheme, &parts->dwSchemeLength) &&
                        Store(Part(url, CURLUPART_HOST, 0), parts->lpszHostName, &parts->dwHostNameLength) &&
                        Store(Part(url, CURLUPART_USER, 0), parts->lpszUserName, &parts->dwUserNameLength) &&
                        Store(Part(url, CURLUPART_PASSWORD, 0), parts->lpszPassword, &parts->dwPasswordLength) &&
                        Store(Part(url, CURLUPART_PATH, 0), parts->lpszUrlPath, &parts->dwUrlPathLength) &&
                        Store(extra, parts->lpszExtraInfo, &parts->dwExtraInfoLength);
    curl_url_cleanup(url);
    if (!stored) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}
