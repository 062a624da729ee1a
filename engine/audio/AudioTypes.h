// Hooks the audio module into the engine: the AudioSource and AudioListener component types,
// the .wav/.ogg asset loaders and the audio frame stages. The app calls it once at start-up,
// next to the other modules' Register...Types calls.
#pragma once

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
