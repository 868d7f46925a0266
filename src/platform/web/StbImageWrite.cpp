// The PNG writer's code: Debian's desktop build links it from libstb; the browser build
// compiles it here from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
