/* The fuzz build decodes with its own copy of stb_image, compiled with the fuzzer's coverage and
   the sanitizers; its definitions take the place of the shared library's, which carries neither.
   The game and the test build use the library as shipped. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
