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
// BuildProductQuery and, with a stored account, "&account=" and its escaped
// Base64. The forms with an account block take that copy instead of the
// stored one (a worker thread's own).
std::string BuildUpdateQuery();
std::string BuildUpdateQuery(const std::vector<BYTE>& account);

// Whether the network setting is on and an account is stored.
bool CanUseInfoServer();
bool CanUseInfoServer(const std::vector<BYTE>& account);

// GETs the page (below the product folder; "../x" climbs out of it) with the
// query and the extra query, and reads at most `limit` bytes of the reply.
bool InfoServerGet(const char* page, const char* extra, std::string* reply, size_t limit);
bool InfoServerGet(const std::vector<BYTE>& account, const char* page, const char* extra, std::string* reply,
                   size_t limit);
// POSTs the form to the page and reads at most `limit` bytes of the reply.
bool InfoServerPost(const char* page, const HttpForm& form, std::string* reply, size_t limit);
