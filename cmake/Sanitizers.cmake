# A checking build: -DTESSAL_SANITIZERS=address,undefined (or thread) instruments everything,
# JUCE included. Use a build folder of its own.
set(TESSAL_SANITIZERS "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")

# Fuzzers: -DTESSAL_FUZZERS=ON with clang builds the libFuzzer targets and instruments everything
# for them, with AddressSanitizer and UndefinedBehaviorSanitizer unless other sanitizers are named.
option(TESSAL_FUZZERS "Build the libFuzzer targets (clang)" OFF)
if(TESSAL_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TESSAL_FUZZERS needs clang: configure with CC=clang CXX=clang++")
    endif()
    if(NOT TESSAL_SANITIZERS)
        set(TESSAL_SANITIZERS "address,undefined" CACHE STRING "Sanitizers to build with, e.g. address,undefined" FORCE)
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(TESSAL_SANITIZERS)
    add_compile_options(-fsanitize=${TESSAL_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${TESSAL_SANITIZERS})
    # clang's function check reports calls through a function pointer of another type. JUCE's LV2
    # hosting and its bundled LV2 libraries make such calls by design (C plug-in entry points
    # declared with other const-ness, serd's sinks), so it is left out, as gcc has no such check.
    if(TESSAL_SANITIZERS MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fno-sanitize=function)
    endif()
    # clang links its AddressSanitizer runtime statically into executables only, which leaves the
    # plug-in modules unresolved; every binary shares the runtime's shared library instead.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND TESSAL_SANITIZERS MATCHES "address")
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libclang_rt.asan-x86_64.so
                        OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(asan_runtime_dir "${asan_runtime}" DIRECTORY)
        add_link_options(-shared-libasan "LINKER:-rpath,${asan_runtime_dir}")
    endif()
endif()
