# Gathers the browser build's site (cmake -P): the game's files, the page, the manifest and its
# icons, and a service worker that keeps this build's files by a version made from their
# contents, so a new build replaces the old files whole.
# Inputs: PAGE_DIR (app/web), GAME_DIR (where shape-puzzle.js was linked), CONTENT_DIR (the
# compiled content, for the icons' art), SITE_DIR (the output folder), THREADS (the build has
# threads: their worker script is part of the site).

file(MAKE_DIRECTORY ${SITE_DIR})
set(game_files shape-puzzle.js shape-puzzle.wasm shape-puzzle.data)
if(THREADS)
    list(APPEND game_files shape-puzzle.worker.js)
else()
    file(REMOVE ${SITE_DIR}/shape-puzzle.worker.js)
endif()
foreach(name ${game_files})
    file(COPY_FILE ${GAME_DIR}/${name} ${SITE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()
foreach(name index.html manifest.webmanifest)
    file(COPY_FILE ${PAGE_DIR}/${name} ${SITE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()

# Icons from the game's own art: the basic mode's picture on the game's sky colour.
find_program(CONVERT convert REQUIRED)
foreach(size 192 512)
    if(NOT EXISTS ${SITE_DIR}/icon-${size}.png OR
       ${CONTENT_DIR}/sprites/ui/mode_basic.png IS_NEWER_THAN ${SITE_DIR}/icon-${size}.png)
        math(EXPR art "${size} * 80 / 100")
        execute_process(
            COMMAND ${CONVERT} -size ${size}x${size} xc:#7ec8f0
                ( ${CONTENT_DIR}/sprites/ui/mode_basic.png -resize ${art}x${art} )
                -gravity center -composite ${SITE_DIR}/icon-${size}.png
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

set(site_files index.html manifest.webmanifest icon-192.png icon-512.png ${game_files})
set(hashes "")
foreach(name ${site_files})
    file(SHA256 ${SITE_DIR}/${name} hash)
    string(APPEND hashes "${hash}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 SP_WEB_VERSION)
set(SP_WEB_FILES "")
foreach(name ${site_files})
    string(APPEND SP_WEB_FILES "  \"./${name}\",\n")
endforeach()
configure_file(${PAGE_DIR}/service-worker.js.in ${SITE_DIR}/service-worker.js @ONLY)
