# Text-mode art and the end scroller's fonts.
#   gen/adverts.bin  three advertisement pages, gen/logos.bin  six ANSI logo pages
#   (4000-byte 80x25 text screens, converted from the .ans sources in assets/pages/)
#   gen/scroller_palette.bin, gen/scroller_large.bin, gen/scroller_small.bin
#   (built from the text sources in assets/scroller/)
add_executable(make_pages ${CMAKE_CURRENT_LIST_DIR}/pages/make_pages.cpp)
add_executable(make_scroller ${CMAKE_CURRENT_LIST_DIR}/pages/make_scroller.cpp)

set(pages_art ${CMAKE_SOURCE_DIR}/assets/pages)
set(pages_adverts ${pages_art}/advert1_bbs.ans ${pages_art}/advert2_party.ans
    ${pages_art}/advert3_wanted.ans)
set(pages_logos ${pages_art}/logo1_kvazar.ans ${pages_art}/logo2_moonbyte.ans
    ${pages_art}/logo3_tundra.ans ${pages_art}/logo4_sinewave.ans
    ${pages_art}/logo5_polaris.ans ${pages_art}/logo6_orlek.ans)

add_custom_command(OUTPUT ${ORLEK_GEN}/adverts.bin
    COMMAND make_pages ${ORLEK_GEN}/adverts.bin ${pages_adverts}
    DEPENDS make_pages ${pages_adverts}
    COMMENT "Converting advertisement pages" VERBATIM)
add_custom_command(OUTPUT ${ORLEK_GEN}/logos.bin
    COMMAND make_pages ${ORLEK_GEN}/logos.bin ${pages_logos}
    DEPENDS make_pages ${pages_logos}
    COMMENT "Converting logo pages" VERBATIM)

set(scroller_src ${CMAKE_SOURCE_DIR}/assets/scroller)
add_custom_command(OUTPUT ${ORLEK_GEN}/scroller_palette.bin
    COMMAND make_scroller palette ${scroller_src}/palette.txt ${ORLEK_GEN}/scroller_palette.bin
    DEPENDS make_scroller ${scroller_src}/palette.txt
    COMMENT "Building the scroller palette" VERBATIM)
foreach(size large small)
    add_custom_command(OUTPUT ${ORLEK_GEN}/scroller_${size}.bin
        COMMAND make_scroller font ${scroller_src}/${size}.txt ${ORLEK_GEN}/scroller_${size}.bin
        DEPENDS make_scroller ${scroller_src}/${size}.txt
        COMMENT "Building the ${size} scroller font" VERBATIM)
endforeach()

orlek_embed(pages_adverts ${ORLEK_GEN}/adverts.bin)
orlek_embed(pages_logos ${ORLEK_GEN}/logos.bin)
orlek_embed(scroller_palette ${ORLEK_GEN}/scroller_palette.bin)
orlek_embed(scroller_font_large ${ORLEK_GEN}/scroller_large.bin)
orlek_embed(scroller_font_small ${ORLEK_GEN}/scroller_small.bin)
set(pages_embedded)
foreach(symbol pages_adverts pages_logos scroller_palette scroller_font_large scroller_font_small)
    list(APPEND pages_embedded ${ORLEK_GEN}/embed_${symbol}.cpp)
endforeach()
add_custom_target(pages_assets ALL DEPENDS ${pages_embedded})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS pages_assets)

# PNG previews of the art for docs/pages/ (not part of ALL): cmake --build build -t pages_previews
add_executable(pages_preview EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pages/preview.cpp)
target_include_directories(pages_preview PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pages_preview PRIVATE orlek_tools_common)
set(pages_console_font /usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz)
set(pages_docs ${CMAKE_SOURCE_DIR}/docs/pages)
add_custom_target(pages_previews
    COMMAND pages_preview pages ${pages_console_font} ${ORLEK_GEN}/adverts.bin ${pages_docs}/advert
    COMMAND pages_preview pages ${pages_console_font} ${ORLEK_GEN}/logos.bin ${pages_docs}/logo
    COMMAND pages_preview scroller ${ORLEK_GEN}/scroller_palette.bin ${ORLEK_GEN}/scroller_large.bin
            ${ORLEK_GEN}/scroller_small.bin ${pages_docs}/scroller
    DEPENDS ${ORLEK_GEN}/adverts.bin ${ORLEK_GEN}/logos.bin ${ORLEK_GEN}/scroller_palette.bin
            ${ORLEK_GEN}/scroller_large.bin ${ORLEK_GEN}/scroller_small.bin
    VERBATIM)
