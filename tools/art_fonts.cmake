# orlek-view's fonts for art: every DOS code page that Debian's console fonts cover, at 16
# rows (SAUCE's "IBM VGA"), 14 ("IBM EGA") and 8 ("IBM VGA50", "IBM EGA43"), built by
# mkartfont and embedded as assets::art_font_CODEPAGE_ROWS, with the table of them that
# src/assets/art_fonts.h declares. The letters of each code page above 127 (but 437's and
# 866's, which are the program's own) come from the C library's character maps (Debian's
# `locales`) for the fonts and, by mkcodepage, as assets::code_page_CODEPAGE for text output.
set(ORLEK_CONSOLEFONTS /usr/share/consolefonts CACHE PATH "Directory of the PSF console fonts")
set(ORLEK_CHARMAPS /usr/share/i18n/charmaps CACHE PATH "Directory of the C library's charmaps")
add_executable(mkartfont fonts/mkartfont.cpp)
target_link_libraries(mkartfont PRIVATE orlek_tools_common)
add_executable(mkcodepage fonts/mkcodepage.cpp)
target_link_libraries(mkcodepage PRIVATE orlek_tools_common)

set(art_font_code_pages 437 737 775 850 852 855 857 860 861 862 863 865 866 869)
set(art_font_families Uni2 Uni1 Lat2 Lat7 Lat15 Lat38 FullGreek FullCyrSlav Hebrew Arabic)
set(art_font_dir ${ORLEK_GEN}/fonts)
file(MAKE_DIRECTORY ${art_font_dir})
set(art_font_files)
set(declarations "")
set(entries "")
set(letter_entries "")
foreach(cp ${art_font_code_pages})
    set(charmap_args)
    if(NOT cp STREQUAL "437" AND NOT cp STREQUAL "866")
        set(charmap ${ORLEK_CHARMAPS}/IBM${cp}.gz)
        if(NOT EXISTS ${charmap})
            set(charmap ${ORLEK_CHARMAPS}/CP${cp}.gz)
        endif()
        if(NOT EXISTS ${charmap})
            message(FATAL_ERROR "No character map of code page ${cp} in ${ORLEK_CHARMAPS}: "
                "install Debian's locales (tools/install-deps.sh does)")
        endif()
        set(charmap_args --charmap ${charmap})
        set(letters ${art_font_dir}/code_page_${cp}.cpp)
        add_custom_command(
            OUTPUT ${letters}
            COMMAND mkcodepage ${letters} code_page_${cp} ${charmap}
            DEPENDS mkcodepage ${charmap}
            COMMENT "Building the letters of code page ${cp}"
            VERBATIM)
        orlek_add_asset_sources(${letters})
        string(APPEND declarations "extern const char32_t code_page_${cp}[128];\n")
        string(APPEND letter_entries "        case ${cp}:\n            return code_page_${cp};\n")
    endif()
    foreach(rows 16 14 8)
        set(name art_font_${cp}_${rows})
        set(sources)
        foreach(family ${art_font_families})
            list(APPEND sources ${ORLEK_CONSOLEFONTS}/${family}-VGA${rows}.psf.gz)
        endforeach()
        add_custom_command(
            OUTPUT ${art_font_dir}/${name}.bin
            COMMAND mkartfont ${art_font_dir}/${name}.bin ${rows} ${cp} ${sources}
                --tall ${ORLEK_CONSOLEFONTS}/Uni2-VGA16.psf.gz ${charmap_args}
            DEPENDS mkartfont
            COMMENT "Building art font ${cp} of ${rows} rows"
            VERBATIM)
        orlek_embed(${name} ${art_font_dir}/${name}.bin)
        list(APPEND art_font_files ${art_font_dir}/${name}.bin)
        string(APPEND declarations "extern const std::uint8_t ${name}[];\n")
        string(APPEND entries "    {${cp}, ${rows}, ${name}},\n")
    endforeach()
endforeach()
set(art_font_table ${ORLEK_GEN}/art_fonts.cpp)
file(CONFIGURE OUTPUT ${art_font_table} CONTENT "// Made by tools/art_fonts.cmake.
#include \"assets/art_fonts.h\"

namespace assets {

${declarations}
namespace {
constexpr ArtFontData fonts[] = {
${entries}};
}  // namespace

const ArtFontData* FindArtFont(int code_page, int rows) {
    for (const ArtFontData& f : fonts)
        if (f.code_page == code_page && f.rows == rows) return &f;
    return nullptr;
}

const char32_t* CodePageLetters(int code_page) {
    switch (code_page) {
${letter_entries}    }
    return nullptr;
}

}  // namespace assets
")
orlek_add_asset_sources(${art_font_table})
add_custom_target(art_fonts ALL DEPENDS ${art_font_files})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS art_fonts)
