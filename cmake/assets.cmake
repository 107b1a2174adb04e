# Embedded assets: every generator appends the .cpp files it makes to ORLEK_ASSET_SOURCES;
# src/ turns them into the library orlek_assets.
function(orlek_add_asset_sources)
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
