// Requests to the information server. Each carries the product, edition and
// version and the stored account, so none is made unless the network setting
// is on and an account is stored. URLs carrying the account are never
// written to the log.
#pragma once

#include <string>
#include <vector>

#include "engine/net/HttpForm.h"
#include "platform/win32/Types.h"

// "product=<product>&type=release&major=..&minor=..&revision=.." with the
// program's version.
std::string BuildVersionQuery(const std::string& product);
// "product=...&type=release&major=..&minor=..&revision=..": the game's
// product (with the edition's suffix) and version.
std::string BuildProductQuery();
// What a request takes from the settings. A worker thread sends with a copy
// made when it was started: the settings reset and the launcher write the
// settings on the main thread meanwhile.
struct InfoServerAccess {
    std::vector<BYTE> account; // "UserAccount", a "ZF" block
    bool connectNetwork = false;
    bool adult = false;
};
InfoServerAccess CurrentInfoServerAccess();

// BuildProductQuery and, with a stored account, "&account=" and its escaped
// Base64. The forms with an access take that copy instead of the settings.
std::string BuildUpdateQuery();
std::string BuildUpdateQuery(const InfoServerAccess& access);

// Whether the network setting is on and an account is stored.
bool CanUseInfoServer();
bool CanUseInfoServer(const InfoServerAccess& access);

// GETs the page (below the product folder; "../x" climbs out of it) with the
// query and the extra query, and reads at most `limit` bytes of the reply.
bool InfoServerGet(const char* page, const char* extra, std::string* reply, size_t limit);
bool InfoServerGet(const InfoServerAccess& access, const char* page, const char* extra, std::string* reply,
                   size_t limit);
// POSTs the form to the page and reads at most `limit` bytes of the reply.
bool InfoServerPost(const char* page, const HttpForm& form, std::string* reply, size_t limit);
