/* The one translation unit that compiles the stb_vorbis decoder (Debian ships the implementation
   in its header). OggVorbisDecoder.cpp is its only user. */
#include <stb/stb_vorbis.h>
