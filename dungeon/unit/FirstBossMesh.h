// Answers the effects' question for the boss that breathes fire.
#pragma once

// Installs the search of g_UnitList for the first boss drawn as a mesh.
void InstallFirstBossMesh();
