# The web build (emcmake): the same program compiled to WebAssembly and
# inlined, with its page, into one self-contained HTML file,
# modpow-sheet.html, that works offline and from file://.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# web/ by where its code runs (web/README.md): the page, the site that
# installs it, what emscripten links into the program, and these tools.
set(web_page_dir ${PROJECT_SOURCE_DIR}/web/page)
set(web_site_dir ${PROJECT_SOURCE_DIR}/web/site)
set(web_emscripten_dir ${PROJECT_SOURCE_DIR}/web/emscripten)
set(web_tools_dir ${PROJECT_SOURCE_DIR}/web/tools)
target_link_options(modpow-sheet PRIVATE
  # The page is the terminal: it takes every byte written to standard output
  # and error at once, and gives standard input a line at a time.  A read,
  # and the closing key wait, suspend the program until the page has input.
  "SHELL:--js-library ${web_emscripten_dir}/terminal.js"
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read,modpow_wait_key"
  # Only the functions that can be on the stack when a read or the key wait
  # suspends are made able to unwind and rewind it: the program's path from
  # main to its reads and its key wait, and the library's path from
  # std::cin to the read of standard input (web/emscripten/asyncify.txt, one name or
  # pattern a line; a name that the optimiser has inlined is reported as
  # not found, and stays listed for a build where it is not).  It halves
  # the module; a function missing there breaks a suspended read, which the
  # page's tests of typing one line at a time catch.  fd_read is named by
  # its WASI module, as the import really is.
  "-sASYNCIFY_ONLY=@${web_emscripten_dir}/asyncify.txt"
  # The small allocator: the program allocates little, once.  Its memory
  # and stack are as small as it needs with room to spare: a fresh 16 MiB
  # memory for every instance made the browser collect garbage as the
  # page started.
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=1MB
  -sTOTAL_STACK=64KB
  # A fresh instance for every run, started by the page, which takes main's
  # return value as the exit status.
  -sMODULARIZE
  -sEXPORT_NAME=createModpowSheet
  -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXPORTED_FUNCTIONS=_main
  # The page hands each instance its terminal and its instantiation, and
  # nothing else for the runtime to look for; every browser that runs the
  # page has TextDecoder.
  -sINCOMING_MODULE_JS_API=instantiateWasm
  -sTEXTDECODER=2
  # No eval, no file system: the page's security policy allows its own
  # scripts and the compilation of its own WebAssembly, nothing else.  The
  # WebAssembly is a file of its own here; the page carries it compressed
  # and makes the instance itself (web/page/load.js, web/page/run/program.js).
  -sENVIRONMENT=web
  -sDYNAMIC_EXECUTION=0
  -sFILESYSTEM=0
  -Oz)
target_compile_options(worksheet PRIVATE -Oz)
target_compile_options(key_wait PRIVATE -Oz)
set_property(TARGET modpow-sheet APPEND PROPERTY LINK_DEPENDS ${web_emscripten_dir}/terminal.js ${web_emscripten_dir}/asyncify.txt)

# emcc runs its JavaScript passes under node, and they need the acorn
# parser; Debian installs it where only Debian's own node looks by itself.
set(web_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH})
  set(web_node_path "$ENV{NODE_PATH}:${web_node_path}")
endif()
set_property(TARGET modpow-sheet PROPERTY CXX_LINKER_LAUNCHER
  ${CMAKE_COMMAND} -E env "NODE_PATH=${web_node_path}")

# The page's script: its modules, bundled from their entry (start.js) in
# the order that their imports give (web/README.md), with the pinned
# esbuild, then minified with the pinned terser, both from the npm packages
# (npm ci), from this tree's node_modules unless named otherwise.  Every
# module is a dependency: the bundle's own list is its imports.
file(GLOB_RECURSE web_modules CONFIGURE_DEPENDS ${web_page_dir}/*.js)
set(MODPOW_NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules CACHE PATH
    "The npm packages (npm ci) whose esbuild and terser make the page's script")
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/modpow-sheet.html
  COMMAND ${CMAKE_COMMAND} -E env "NODE_PATH=${MODPOW_NODE_MODULES}"
          ${Python3_EXECUTABLE} ${web_tools_dir}/inline.py ${PROJECT_VERSION}
          ${web_page_dir}/page.html ${web_page_dir}/page.css ${web_page_dir}/load.js
          $<TARGET_FILE:modpow-sheet> ${PROJECT_BINARY_DIR}/modpow-sheet.wasm
          ${PROJECT_BINARY_DIR}/modpow-sheet.html ${web_page_dir}/start.js
  DEPENDS modpow-sheet ${web_tools_dir}/inline.py ${web_tools_dir}/bundle.cjs ${web_tools_dir}/minify.cjs
          ${web_page_dir}/page.html ${web_page_dir}/page.css ${web_modules}
  COMMENT "Inlining the program, its script and its style into modpow-sheet.html"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${PROJECT_BINARY_DIR}/modpow-sheet.html)

# The site folder, site/: the page as index.html with its web app manifest,
# its service worker and its icons, to be put on a web site, where it can
# be installed and works offline (web/tools/site.py).  The icons are drawn from
# web/site/icon.svg by rsvg-convert.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(site_dir ${PROJECT_BINARY_DIR}/site)
  set(site_files index.html manifest.webmanifest sw.js icons/icon-192.png icons/icon-512.png
      icons/icon-maskable-512.png icons/apple-touch-icon.png)
  list(TRANSFORM site_files PREPEND ${site_dir}/ OUTPUT_VARIABLE site_outputs)
  add_custom_command(
    OUTPUT ${site_outputs}
    COMMAND ${Python3_EXECUTABLE} ${web_tools_dir}/site.py ${PROJECT_BINARY_DIR}/modpow-sheet.html
            ${web_site_dir}/site.js ${web_site_dir}/sw.js ${web_site_dir}/manifest.webmanifest ${web_site_dir}/icon.svg ${site_dir}
    DEPENDS ${PROJECT_BINARY_DIR}/modpow-sheet.html ${web_tools_dir}/site.py ${web_site_dir}/site.js ${web_site_dir}/sw.js
            ${web_site_dir}/manifest.webmanifest ${web_site_dir}/icon.svg
    COMMENT "Making the site folder: index.html, its manifest, its service worker and its icons"
    VERBATIM)
  add_custom_target(web_site ALL DEPENDS ${site_outputs})
  # The page is made once, by its own target: a second target depending on
  # the same file makes its own copy of the rule, and in a parallel build
  # both ran inline.py, site.py reading the page while the other wrote it.
  add_dependencies(web_site web_page)
else()
  message(STATUS "rsvg-convert (package librsvg2-bin) not found: the site folder is not made")
endif()
