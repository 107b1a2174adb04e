# Embedded assets: every generator hands the .cpp files it makes to orlek_add_asset_sources;
# src/ turns them into the library orlek_assets. The custom commands that make those files
# live in tools/, so each batch also gets a target that orlek_assets waits for.
function(orlek_add_asset_sources)
    string(MD5 id "${ARGN}")
    add_custom_target(asset_sources_${id} DEPENDS ${ARGN})
    set_property(GLOBAL APPEND PROPERTY ORLEK_ASSET_TARGETS asset_sources_${id})
    set_property(GLOBAL APPEND PROPERTY ORLEK_ASSET_SOURCES ${ARGN})
endfunction()

# orlek_embed(SYMBOL FILE) embeds FILE as assets::SYMBOL / assets::SYMBOL_size.
function(orlek_embed symbol file)
    set(out ${ORLEK_GEN}/embed_${symbol}.cpp)
    add_custom_command(
        OUTPUT ${out}
        COMMAND embed ${file} ${out} ${symbol}
        DEPENDS embed ${file}
        COMMENT "Embedding ${symbol}"
        VERBATIM)
    orlek_add_asset_sources(${out})
endfunction()
