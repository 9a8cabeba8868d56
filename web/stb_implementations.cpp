// The stb functions the engine calls, compiled for the browser (natively they come from Debian's
// libstb).

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
