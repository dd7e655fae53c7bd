// The table of asset kinds: what each kind number names (the base folder,
// the printf pattern below it, a default extension and a fallback kind), and
// a name for every kind so that callers never write the bare number.
#pragma once

// Bases of the table.
constexpr int kBaseProgram = 0;   // the program folder with the game's assets
constexpr int kBaseDocuments = 1; // the documents sub-folder (saves, log)
constexpr int kBaseTemporary = 2; // the temporary folder

// The kinds, each with the printf arguments its pattern takes.
enum : int {
    kAssetProgramFile = 0,     // "%s": any file of the program folder (archives, add-on packs)
    kAssetGamePak = 1,         // "game%02d.pak"
    kAssetMusic = 2,           // "music\bgm%02da.wav", by track number
    kAssetMovie = 3,           // "movie\%s.avi"
    kAssetDocument = 4,        // "doc\%s": texts shipped with the game
    kAssetUserFile = 5,        // "%s" in the documents folder (log, screenshots)
    kAssetSave = 6,            // "save\save%03d.dat", by slot number
    kAssetTempFile = 7,        // "%s\%s.tmp" in the temporary folder: sub-folder, then name
    kAssetEdit = 8,            // "edit\%s" in the documents folder
    kAssetData = 9,            // "data\%s.dat"
    kAssetSprite = 10,         // "sprite\%s.spr"
    kAssetScript = 11,         // "script\%s.scb"
    kAssetLuaScript = 12,      // "script\%s.lua"
    kAssetSound = 13,          // "sound\%s.ogg", else kAssetSoundWave
    kAssetSoundWave = 14,      // "sound\%s.wav"
    kAssetVoice = 15,          // "voice\%s.ogg", else kAssetVoiceWave
    kAssetVoiceWave = 16,      // "voice\%s.wav"
    kAssetShader = 17,         // "shader\%s.fxo", else kAssetShaderSource
    kAssetShaderSource = 18,   // "shader\%s.fx"
    kAssetPicture = 19,        // "bmp\%s.png", else kAssetPictureJpeg
    kAssetPictureJpeg = 20,    // "bmp\%s.jpg"
    kAssetEffectPicture = 21,  // "bmp\effect\%s.png"
    kAssetMesh = 22,           // "mesh\%s.x"
    kAssetMapMesh = 23,        // "mesh\map\%s.x"
    kAssetMapWayMesh = 24,     // "mesh\map\%sway.x"
    kAssetMapPlaneMesh = 25,   // "mesh\map\%splane.x"
    kAssetObjectMesh = 26,     // "mesh\obj\%s.x"
    kAssetEnemyMesh = 27,      // "mesh\enemy\%s.x"
    kAssetEffectMesh = 28,     // "mesh\effect\%s.x"
    kAssetBoneModel = 29,      // "mesh\bmd\%s.bmd"
    kAssetNoFallback = -1,     // the fallback of a kind without one; the kind of the end row
};

struct AssetKind {
    int kind;
    int base;
    const char* format;    // printf pattern of the part below the base folder
    const char* extension; // appended when the name has none; null or empty: nothing
    int fallback;          // the kind to use when no file of this one exists; kAssetNoFallback none
};

// The game's asset kinds, ended by a row of kind kAssetNoFallback.
extern const AssetKind g_AssetKinds[];
