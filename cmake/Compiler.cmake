# Language level, warnings, sanitizers, and the tools that make building quicker where they are installed.

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "The kind of build" FORCE)
endif()
# Line numbers are enough for a backtrace and take far less time than full debugging information.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Option structs are filled with designated initialisers that leave the other members at their defaults.
add_compile_options(-Wall -Wextra -Werror -Wformat-security -Wno-missing-field-initializers)
# GObject instances are used through pointers to their first member.
add_compile_options(-fno-strict-aliasing)
add_compile_definitions(
    _FILE_OFFSET_BITS=64
    _TIME_BITS=64
    # GTK+ 2's own macros use parts of GLib that have since been deprecated.
    GLIB_DISABLE_DEPRECATION_WARNINGS
    GETTEXT_PACKAGE="${PROJECT_NAME}"
    PACKAGE_NAME="${PROJECT_NAME}"
    PACKAGE_VERSION="${PROJECT_VERSION}")

if(BRAVOLEN_SANITIZE)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1")
    add_compile_options(-fsanitize=${BRAVOLEN_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${BRAVOLEN_SANITIZE})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Clang's sanitizer runtimes export symbols that gold cannot; its own linker takes them.
include(CheckLinkerFlag)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    check_linker_flag(CXX -fuse-ld=lld HAVE_LLD)
    if(HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
else()
    check_linker_flag(CXX -fuse-ld=gold HAVE_GOLD)
    if(HAVE_GOLD)
        add_link_options(-fuse-ld=gold)
    endif()
endif()
