/*
 * Switches a named layer between its pointed and resting looks. A sprite plays a one-shot passing
 * animation and leaves the steady one in nextAnimation, which StepLayerSprite starts when playback
 * ends; a picture layer only gets new shake amplitudes.
 */
#include "script/story/layers/LinkHighlight.h"

#include "engine/gfx/Sprite.h"
#include "script/story/layers/Layer.h"

namespace {

constexpr float kPointedShake = 3.0f;
constexpr float kRestingShake = 0.5f;

std::string AnimationOf(const LinkRecord& link, int state)
{
    const auto found = link.animations.find(state);
    return found != link.animations.end() ? found->second : std::string();
}

} // namespace

void HighlightLink(const LinkRecord& link, bool pointed)
{
    if (LayerSprite* layer = FindLayerSprite(link.name.c_str())) {
        const std::string passing = AnimationOf(link, pointed ? 3 : 4);
        const std::string steady = AnimationOf(link, pointed ? 1 : 0);
        ISprite& sprite = *layer->sprite;
        if (!passing.empty() && sprite.SetAnimation(passing.c_str(), ISprite::kVisible | ISprite::kPlaying, 0.0) != 0) {
            layer->nextAnimation = steady;
            return;
        }
        // Reached with no passing animation or when SetAnimation returned 0. Clearing the queue
        // keeps an earlier entry from replacing the steady loop.
        layer->nextAnimation.clear();
        sprite.SetAnimation(steady.c_str(), ISprite::kVisible | ISprite::kPlaying | ISprite::kLooping, 0.0);
        return;
    }
    if (CLayer* plane = FindLayer(link.name.c_str()))
        plane->m_shakeX = plane->m_shakeY = pointed ? kPointedShake : kRestingShake;
}
