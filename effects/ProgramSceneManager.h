// The story scenes' seam to the ambient scene particles, over the functions
// of SceneParticles.h; the program installs it at start-up.
#pragma once

// Makes the scene particles what the _Scene script functions and the story
// reset reach.
void InstallSceneManager();
