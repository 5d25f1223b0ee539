# The browser build of the game: mervak.js + mervak.wasm, the menu's data in mervak.data (loaded by
# the script with a progress report before the game starts), the rest in packages the page reads
# while the menu's first frame is made (web/mervak_pre.js), and the page's own files beside them.
# WebGL 2 only (the OpenGL ES 3.0 the phone layout draws with); no threads, so the page works from any
# static host, with no special headers.
set(web_dir ${PROJECT_SOURCE_DIR}/web)
set_target_properties(mervak PROPERTIES SUFFIX ".js")
target_link_options(mervak PRIVATE
  # The game draws with WebGL 2's core alone: the context is made without switching on every
  # extension the browser has (23 ms on a software renderer).
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # What SDL's audio asks of emscripten's JavaScript library (a file: the names begin with "$").
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json
  # The glTF import catches its own failures (engine/CMakeLists.txt).
  -sDISABLE_EXCEPTION_CATCHING=0
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency]
  -lidbfs.js
  "SHELL:--pre-js ${web_dir}/mervak_pre.js"
  # (SHELL: keeps each flag with its value: CMake folds repeated options into one.)
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/engine/render/shaders@/engine_shaders")
set_property(TARGET mervak APPEND PROPERTY LINK_DEPENDS ${web_dir}/mervak_pre.js)
# The data where the game looks beside its executable ("/"), each file under its own path: what the
# menu needs, since its dialogs open before the rest may be in: the fonts, its pictures (the level
# dialog's portraits too) and the shaders (the dialogs' blur among them, all of them 30 KB), beside the
# engine's above. The rest of the assets is mervak_scene.data, below.
set(menu_files ${PROJECT_SOURCE_DIR}/assets/fonts ${PROJECT_SOURCE_DIR}/assets/mervak_menu_logo.png
    ${PROJECT_SOURCE_DIR}/assets/menu ${PROJECT_SOURCE_DIR}/shaders)
foreach(file ${menu_files})
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${file})
  target_link_options(mervak PRIVATE "SHELL:--preload-file ${file}@/${place}")
endforeach()
# What tells kept previews that the program changed: a stamp written anew at every link and packaged
# with the data (engine/platform/cache_folder.cpp).
set(code_stamp ${CMAKE_CURRENT_BINARY_DIR}/code_stamp)
add_custom_command(TARGET mervak PRE_LINK COMMAND date +%s%N > ${code_stamp} VERBATIM)
target_link_options(mervak PRIVATE "SHELL:--preload-file ${code_stamp}@/code_stamp")
# The scene's data (the models, the collar's, the classroom, the sounds and the clip) and, fetched
# only by a page that plays that layout, the phone layout's classroom (1.7 MB that a PNG does not
# shrink): each a package with its list of files beside it (.js.metadata), which the page reads while
# the game starts.
set(phone_classroom ${PROJECT_SOURCE_DIR}/assets/classroom_android_extended.png)
add_custom_command(TARGET mervak POST_BUILD
  COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py mervak_scene.data
          --preload ${PROJECT_SOURCE_DIR}/assets@/assets
          --exclude ${menu_files} ${phone_classroom}
          --separate-metadata --js-output=mervak_scene.js
  COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py mervak_phone_classroom.data
          --preload ${phone_classroom}@/assets/classroom_android_extended.png
          --separate-metadata --js-output=mervak_phone_classroom.js
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
set(MERVAK_BIN_DIR .)
set(MERVAK_DATA_DIR .)
