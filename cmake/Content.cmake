# Content the build adds (none of it is committed):
# - the fonts the game ships, copied from Debian's DejaVu packages (fonts-dejavu-core
#   and fonts-dejavu-extra, installed by scripts/install-deps.sh) into assets/fonts/,
#   where fonts/Fonts.json lists them;
# - ZelvAssets.zip in the build folder: the whole content in an APK's layout
#   (assets/...), which tests and `zelv --assets-archive` read as a phone reads its APK.
set(ZELV_FONT_SOURCE_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where Debian installs the DejaVu fonts")
set(ZELV_BUNDLED_FONTS
    DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSans-Oblique.ttf DejaVuSans-BoldOblique.ttf
    DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf)
set(ZELV_BUNDLED_FONT_FILES)
foreach(font IN LISTS ZELV_BUNDLED_FONTS)
  if(NOT EXISTS "${ZELV_FONT_SOURCE_DIR}/${font}")
    message(FATAL_ERROR "${ZELV_FONT_SOURCE_DIR}/${font} is missing: scripts/install-deps.sh installs it "
                        "(fonts-dejavu-core, fonts-dejavu-extra)")
  endif()
  add_custom_command(OUTPUT "${ZELV_ASSETS_DIR}/fonts/${font}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ZELV_FONT_SOURCE_DIR}/${font}" "${ZELV_ASSETS_DIR}/fonts/${font}"
    DEPENDS "${ZELV_FONT_SOURCE_DIR}/${font}"
    COMMENT "Copying the font ${font} into the content" VERBATIM)
  list(APPEND ZELV_BUNDLED_FONT_FILES "${ZELV_ASSETS_DIR}/fonts/${font}")
endforeach()
add_custom_target(zelv_fonts ALL DEPENDS ${ZELV_BUNDLED_FONT_FILES})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ZELV_CONTENT_FILES CONFIGURE_DEPENDS "${ZELV_ASSETS_DIR}/*")
set(ZELV_ASSETS_ARCHIVE "${CMAKE_BINARY_DIR}/ZelvAssets.zip")
add_custom_command(OUTPUT "${ZELV_ASSETS_ARCHIVE}"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/scripts/pack_assets.py" "${ZELV_ASSETS_DIR}" "${ZELV_ASSETS_ARCHIVE}"
  DEPENDS ${ZELV_CONTENT_FILES} ${ZELV_BUNDLED_FONT_FILES} "${CMAKE_SOURCE_DIR}/scripts/pack_assets.py"
  COMMENT "Packing the content in an APK's layout (ZelvAssets.zip)" VERBATIM)
add_custom_target(zelv_assets_archive ALL DEPENDS "${ZELV_ASSETS_ARCHIVE}")
# Both targets list the copied fonts; with the Makefile generator each would run the copy
# rules itself, and two copies of one font at the same time fail a parallel fresh build.
add_dependencies(zelv_assets_archive zelv_fonts)
