// The highlight of a link (a sprite or picture layer the player can point
// at): pointing plays the sprite's "over" animations, leaving its "out"
// ones; a picture layer trembles harder while pointed at.
#pragma once

#include <map>
#include <string>

struct LinkRecord {
    std::string name;                       // the layer
    std::map<int, std::string> animations;  // by state: 0 rest, 1 pointed, 3 entering 1, 4 leaving 1
};

void HighlightLink(const LinkRecord& link, bool pointed);
