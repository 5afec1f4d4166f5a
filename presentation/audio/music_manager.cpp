#include "presentation/audio/music_manager.h"

namespace vostamar {
MusicManager* MusicManager::instance = nullptr;
}  // namespace vostamar
