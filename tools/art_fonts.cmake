# orlek-view's fonts for art: every DOS code page that Debian's console fonts cover, at 16
# rows (SAUCE's "IBM VGA"), 14 ("IBM EGA") and 8 ("IBM VGA50", "IBM EGA43"), built by
# mkartfont and embedded as assets::art_font_CODEPAGE_ROWS, with the table of them that
# src/assets/art_fonts.h declares.
set(ORLEK_CONSOLEFONTS /usr/share/consolefonts CACHE PATH "Directory of the PSF console fonts")
add_executable(mkartfont fonts/mkartfont.cpp)
target_link_libraries(mkartfont PRIVATE orlek_tools_common)

set(art_font_code_pages 437 737 775 850 852 855 857 860 861 862 863 865 866 869)
set(art_font_families Uni2 Uni1 Lat2 Lat7 Lat15 Lat38 FullGreek FullCyrSlav Hebrew Arabic)
set(art_font_dir ${ORLEK_GEN}/fonts)
file(MAKE_DIRECTORY ${art_font_dir})
set(art_font_files)
set(declarations "")
set(entries "")
foreach(cp ${art_font_code_pages})
    foreach(rows 16 14 8)
        set(name art_font_${cp}_${rows})
        set(sources)
        foreach(family ${art_font_families})
            list(APPEND sources ${ORLEK_CONSOLEFONTS}/${family}-VGA${rows}.psf.gz)
        endforeach()
        add_custom_command(
            OUTPUT ${art_font_dir}/${name}.bin
            COMMAND mkartfont ${art_font_dir}/${name}.bin ${rows} ${cp} ${sources}
                --tall ${ORLEK_CONSOLEFONTS}/Uni2-VGA16.psf.gz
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

}  // namespace assets
")
orlek_add_asset_sources(${art_font_table})
add_custom_target(art_fonts ALL DEPENDS ${art_font_files})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS art_fonts)
