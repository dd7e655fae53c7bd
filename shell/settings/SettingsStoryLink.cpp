#include "shell/settings/SettingsStoryLink.h"

#include "engine/system/ServiceSlot.h"

namespace {

ServiceSlot<SettingsStoryLink, SettingsStoryLink> g_link;

} // namespace

SettingsStoryLink& GetSettingsStoryLink() { return g_link.Get(); }

void SetSettingsStoryLink(SettingsStoryLink* link) { g_link.Set(link); }
