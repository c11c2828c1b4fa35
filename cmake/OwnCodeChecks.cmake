# TESSAL's own code builds without a warning under JUCE's recommended warning flags (which include
# -Wshadow and -Wsign-conversion). The test command makes any warning in it an error; JUCE's own
# module sources, compiled in the same target, keep their warnings to themselves.
option(TESSAL_WARNINGS_AS_ERRORS "Treat warnings in TESSAL's own sources as errors" OFF)
if(TESSAL_WARNINGS_AS_ERRORS)
    set_source_files_properties(${TESSAL_SOURCES} ${TESSAL_ENGINE_SOURCES} ${TESSAL_CLAP_SOURCES} PROPERTIES COMPILE_OPTIONS -Werror)
    # tools/, tests/ and benchmarks/ hold nothing but our own sources.
    add_compile_options(-Werror)
endif()

# The checking (sanitizer) builds also check the preconditions our code asserts, such as the
# block lengths the DSP classes accept; Release and the other builds compile them out.
if(TESSAL_SANITIZERS)
    set_property(SOURCE ${TESSAL_SOURCES} ${TESSAL_ENGINE_SOURCES} ${TESSAL_CLAP_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -UNDEBUG)
    add_compile_options(-UNDEBUG)
endif()
