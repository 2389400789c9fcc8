/* The stb parts the engine calls (image decode, PNG encode, Ogg Vorbis probing), compiled for
   the browser build; the desktop links Debian's libstb, built from these same headers. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_vorbis.h>
