#pragma once
// Which language files a world reads: English's, which every language falls back to, and the
// stored language's. The others are held back (engine::AssetStore::holdBack) until the player
// switches to one: then that file is read, once, and the fields of the scene that name it are
// filled in (engine::SceneLibrary::fillHeld). A start reads two of the eleven files, or one.
#include <string>

namespace engine {
class World;
}

namespace game {

// "content/<code>.json" for a language number 1..11; "" outside.
std::string languageFile(int number);

// Holds back every language file but English's and the stored language's, and fills in what
// the world's scenes waited for when that lets one in. Does nothing when the stored language
// is the one it last saw, so it may run every frame.
void readShownLanguages(engine::World& w);

// readShownLanguages now and at the start of each frame of `w`, so a language stored by the
// settings, the driver or a test is read before that frame's logic shows it.
void followShownLanguage(engine::World& w);

}  // namespace game
