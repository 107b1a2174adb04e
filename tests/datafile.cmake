# The data-file tool test runs the built tool.
target_compile_definitions(orlek_tests PRIVATE ORLEK_DAT_TOOL="$<TARGET_FILE:orlek-dat>")
