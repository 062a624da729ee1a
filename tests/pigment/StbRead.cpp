// The PNG reader's implementation, private to this test program.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
