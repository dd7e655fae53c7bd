// The sprite list and its groups. A group advance walks a copy of the list,
// because callbacks may delete sprites; a deletion clears the sprite's entry
// in every copy being walked, so no walk reaches a freed sprite.
#include <algorithm>
#include <deque>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"

namespace {

SpriteList& Sprites()
{
    static SpriteList sprites;
    return sprites;
}

// One copy per nesting depth of group advances, kept from frame to frame so
// that walking allocates nothing once the list stops growing.
std::deque<SpriteList>& WalkCopies()
{
    static std::deque<SpriteList> copies;
    return copies;
}
size_t g_walkDepth = 0;

void Unlink(ISprite* sprite)
{
    SpriteList& sprites = Sprites();
    sprites.erase(std::remove(sprites.begin(), sprites.end(), sprite), sprites.end());
    for (size_t depth = 0; depth < g_walkDepth; ++depth) {
        SpriteList& copy = WalkCopies()[depth];
        std::replace(copy.begin(), copy.end(), sprite, static_cast<ISprite*>(nullptr));
    }
}

} // namespace

ISprite* CreateSpriteInstance(const char* fileName)
{
    auto* sprite = new ISprite;
    Sprites().push_back(sprite);
    if (!sprite->Load(fileName)) {
        DeleteSprite(sprite);
        return nullptr;
    }
    return sprite;
}

ISprite* CloneSprite(const ISprite* source)
{
    auto* sprite = new ISprite;
    Sprites().push_back(sprite);
    source->CopyFrom(sprite);
    return sprite;
}

void DeleteSprite(ISprite* sprite)
{
    if (sprite == nullptr || sprite->m_deleted)
        return;
    Unlink(sprite);
    if (sprite->m_advancing > 0) {
        sprite->m_deleted = true; // its advance frees it on the way out
        return;
    }
    delete sprite;
}

void DeleteAllSprites()
{
    while (!Sprites().empty())
        DeleteSprite(Sprites().back());
}

void AdvanceSpriteGroup(double seconds, int group)
{
    if (seconds == 0.0) {
        for (ISprite* sprite : Sprites())
            sprite->m_drawn = false;
        return;
    }
    if (WalkCopies().size() == g_walkDepth)
        WalkCopies().emplace_back();
    SpriteList& copy = WalkCopies()[g_walkDepth];
    copy.assign(Sprites().begin(), Sprites().end());
    ++g_walkDepth;
    for (size_t i = 0; i < copy.size(); ++i) {
        ISprite* sprite = copy[i];
        if (sprite != nullptr && sprite->m_group == group)
            sprite->Advance(seconds);
    }
    --g_walkDepth;
}

void DrawSpriteGroup(int group)
{
    for (ISprite* sprite : Sprites())
        if (sprite->m_group == group && sprite->m_data != nullptr && (sprite->m_flags & ISprite::kVisible) != 0 &&
            !sprite->m_drawn)
            sprite->Draw();
}

SpriteList::const_iterator GetSpriteListBegin() { return Sprites().begin(); }
SpriteList::const_iterator GetSpriteListEnd() { return Sprites().end(); }
