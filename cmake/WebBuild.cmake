# The browser build (Emscripten): which parts build, where the third-party libraries for the web
# come from and how the page is linked. Included by the top-level CMakeLists.txt when EMSCRIPTEN.
#
# SP_WEB_DEPS is the prefix scripts/build-web-deps prints (SDL2, SDL2_ttf, SDL2_mixer, libogg,
# libvorbis, freetype and SQLite built for WebAssembly). SP_HOST_CONTENT is the content folder of
# a desktop build: the content compiler is a desktop tool, its output is the same for both.

set(SP_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the web (scripts/build-web-deps)")
set(SP_HOST_CONTENT "" CACHE PATH "Compiled content folder of a desktop build")
if(NOT EXISTS "${SP_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "SP_WEB_DEPS (${SP_WEB_DEPS}) holds no libSDL2.a: run scripts/build-web-deps")
endif()
if(NOT EXISTS "${SP_HOST_CONTENT}/catalogue.json")
    message(FATAL_ERROR "SP_HOST_CONTENT (${SP_HOST_CONTENT}) holds no catalogue.json: build the "
                        "desktop content first (cmake --build --preset debug --target content)")
endif()
set(SP_CONTENT_DIR "${SP_HOST_CONTENT}" CACHE INTERNAL "Compiled content folder")
list(APPEND CMAKE_FIND_ROOT_PATH "${SP_WEB_DEPS}")

# Without threads (the default) the engine's task lanes run between frames (SP_THREADLESS) and
# any static web server can serve the page; with SP_WEB_THREADS they are Emscripten's threads,
# which need shared memory, so every object is built for it and the server must send the
# cross-origin isolation headers. The libraries for the web are built the same way
# (SP_WEB_THREADS=1 scripts/build-web-deps). bench/web measures both.
option(SP_WEB_THREADS "The browser build runs its task lanes on threads" OFF)
if(SP_WEB_THREADS)
    add_compile_options(-pthread)
    add_link_options(-pthread)
else()
    set(SP_THREADLESS ON CACHE BOOL "" FORCE)
endif()

# SSE2 intrinsics map onto WebAssembly SIMD. Exceptions are WebAssembly's own (the code catches
# a few, e.g. running out of memory for a download).
add_compile_options(-msimd128 -msse2 -fwasm-exceptions
    # EM_JS/EM_ASM bodies name their arguments $0, $1; the coroutine types come through
    # web_compat/coroutine.
    -Wno-dollar-in-identifier-extension -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web_compat)

# Header-only libraries come from the desktop's Debian packages, through a folder that holds
# only them (the host's /usr/include itself must stay out of a WebAssembly build).
set(SP_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${SP_HOST_HEADERS}")
foreach(dir nlohmann stb)
    if(NOT EXISTS "${SP_HOST_HEADERS}/${dir}")
        file(CREATE_LINK "/usr/include/${dir}" "${SP_HOST_HEADERS}/${dir}" SYMBOLIC)
    endif()
endforeach()
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake" "
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES \"${SP_HOST_HEADERS}\")
endif()
")
# Debian's libstb is a desktop library: its image, image-writer and Vorbis parts are compiled
# here from the same headers.
add_library(sp_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web_compat/stb_implementation.c)
target_include_directories(sp_web_stb SYSTEM PUBLIC "${SP_HOST_HEADERS}/stb")
# The browser decodes JPEG with stb too, whose entropy decoding lets a damaged stream overflow
# its signed sums: wrapping makes that arithmetic defined (a wrong colour, not undefined code).
target_compile_options(sp_web_stb PRIVATE -fwrapv)

add_library(sp_web_sdl INTERFACE)
target_include_directories(sp_web_sdl SYSTEM INTERFACE "${SP_WEB_DEPS}/include/SDL2")
target_link_libraries(sp_web_sdl INTERFACE
    "${SP_WEB_DEPS}/lib/libSDL2_mixer.a" "${SP_WEB_DEPS}/lib/libvorbisfile.a"
    "${SP_WEB_DEPS}/lib/libvorbis.a" "${SP_WEB_DEPS}/lib/libogg.a"
    "${SP_WEB_DEPS}/lib/libSDL2_ttf.a" "${SP_WEB_DEPS}/lib/libfreetype.a"
    "${SP_WEB_DEPS}/lib/libSDL2.a")
