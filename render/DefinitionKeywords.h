// The keywords and value words of the definition texts (field environments
// and material side files share one table). Lookup ignores ASCII case and
// steps over double-byte characters whole.
#pragma once

enum DefinitionKeyword : int {
    kKeyTexture, kKeyMaterial, kKeyBlend,
    kWordNone, kWordCopy, kWordAlpha, kWordAdd, kWordSub, kWordAnti, kWordAlpha2, kWordMask, kWordCopyM,
    kWordCopyA, kWordMulti,
    kKeyLayer, kKeyZEnable, kWordTrue, kWordFalse, kWordUseW,
    kKeyCull, kWordCw, kWordCcw, kWordCwCcw, kWordCcwCw,
    kKeyPoket, kKeyClip, kKeyTrans, kKeyWater, kKeyReflect, kKeyReflectCaster, kKeyBump, kKeyBumpMap,
    kKeyNormalMap, kKeyMulti, kKeyScroll, kKeyAnime, kKeyCaster, kKeyReceiver, kKeyZBias, kKeyTrace,
    kKeyEffectOnly, kKeyNormalLight, kKeyFogDisable,
    kKeyTitle, kKeyBgImage, kKeyBgColor, kKeyBgForm, kWordFlat, kWordPipe, kWordSphere, kWordLandscape,
    kKeySky, kKeyCamera, kKeyCameraPos, kKeyCameraAxis, kKeyCameraAngle, kKeyCameraZoom, kKeyCameraSpeed,
    kKeyCameraOffset, kKeyPerspective, kKeyLight, kKeyLightDiffuse, kKeyLightSpecular, kKeyLightAmbient,
    kKeyLightDir, kKeyAmbient, kKeySpecular, kKeyFog, kKeyShadow, kKeyShadowMap, kKeyGlare,
    kDefinitionKeywordCount,
};

// Material keys run from kKeyTexture to kKeyFogDisable, field keys from
// kKeyTitle to kKeyGlare.
constexpr int kFirstFieldKeyword = kKeyTitle;

extern const char* const g_DefinitionKeywords[kDefinitionKeywordCount];

// The token's index in g_DefinitionKeywords; kDefinitionKeywordCount for a
// null token or one not in the table.
int FindKeyword(const char* token);

// True when the two texts are equal but for ASCII case.
bool EqualNoCase(const char* a, const char* b);
