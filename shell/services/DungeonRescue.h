// The dungeon's rescue seam answered by the rescue exchange on the
// information server.
#pragma once

// Installs one program-wide instance as the dungeon's rescue services.
void InstallDungeonRescue();
