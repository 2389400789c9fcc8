# The browser build's page: the game compiled to WebAssembly (shape-puzzle.js, .wasm, .data and
# the threads' worker), the HTML page, the web app manifest with its icons and the service
# worker, all gathered into ${CMAKE_BINARY_DIR}/site, the folder a static web server serves.

set(SP_WEB_PAGE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(SP_ANDIKA_DIR /usr/share/fonts/truetype/andika)

# The content as the page packs it: sounds as Ogg Vorbis (scripts/pack-web-content).
set(SP_WEB_CONTENT ${CMAKE_BINARY_DIR}/content-web)
add_custom_command(
    OUTPUT ${SP_WEB_CONTENT}/.stamp
    COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/pack-web-content ${SP_HOST_CONTENT} ${SP_WEB_CONTENT}
    DEPENDS ${SP_HOST_CONTENT}/catalogue.json ${PROJECT_SOURCE_DIR}/scripts/pack-web-content
    COMMENT "Packing the content for the web (sounds as Ogg Vorbis)"
    VERBATIM)
add_custom_target(web-content DEPENDS ${SP_WEB_CONTENT}/.stamp)
add_dependencies(shape-puzzle web-content)
set(SP_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE INTERNAL "The browser build's site folder")

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web_library_functions.rsp
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")

target_link_options(shape-puzzle PRIVATE
    -sFETCH=1
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=128MB
    -sENVIRONMENT=web,worker
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1
    # SDL's Web Audio code calls these JavaScript helpers; their "$" names go in a response
    # file, out of reach of the build tool's and the shell's quoting.
    "SHELL:@${CMAKE_CURRENT_BINARY_DIR}/web_library_functions.rsp"
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_sp_tree_dump,_sp_web_page_hidden]"
    "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,addRunDependency,removeRunDependency]"
    "SHELL:--pre-js ${SP_WEB_PAGE_DIR}/storage.js"
    "SHELL:--preload-file ${SP_WEB_CONTENT}@/content"
    # The game's font, where the text rasteriser looks for it on a Debian desktop.
    "SHELL:--preload-file ${SP_ANDIKA_DIR}/Andika-Regular.ttf@${SP_ANDIKA_DIR}/Andika-Regular.ttf"
    "SHELL:--preload-file ${SP_ANDIKA_DIR}/Andika-Bold.ttf@${SP_ANDIKA_DIR}/Andika-Bold.ttf"
    "SHELL:--exclude-file *.stamp"
)
if(SP_WEB_THREADS)
    # The task lanes' threads start from a pool made while the page loads: a browser starts a
    # worker only between the page's tasks, never while main waits for one.
    target_link_options(shape-puzzle PRIVATE -sPTHREAD_POOL_SIZE=8)
endif()
set_property(TARGET shape-puzzle APPEND PROPERTY LINK_DEPENDS
    ${SP_WEB_PAGE_DIR}/storage.js ${SP_WEB_CONTENT}/.stamp)

add_custom_target(web-site ALL
    COMMAND ${CMAKE_COMMAND}
        -DPAGE_DIR=${SP_WEB_PAGE_DIR}
        -DGAME_DIR=$<TARGET_FILE_DIR:shape-puzzle>
        -DCONTENT_DIR=${SP_HOST_CONTENT}
        -DSITE_DIR=${SP_SITE_DIR}
        -DTHREADS=${SP_WEB_THREADS}
        -P ${SP_WEB_PAGE_DIR}/make_site.cmake
    DEPENDS shape-puzzle
    COMMENT "Gathering the web site"
    VERBATIM)
