# data/menus and data/images are compiled into the executable; data/share is installed as it stands, and is
# copied into the build tree, which is an installation of its own. data/install goes only into a real
# installation: the desktop entry names the program as it is found on the search path.

find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
set(data_dir ${PROJECT_SOURCE_DIR}/data)

file(GLOB_RECURSE embedded CONFIGURE_DEPENDS RELATIVE ${data_dir} ${data_dir}/menus/* ${data_dir}/images/*)
list(TRANSFORM embedded REPLACE "(.+)" "<file>\\1</file>" OUTPUT_VARIABLE elements)
list(JOIN elements "\n" elements)
list(TRANSFORM embedded PREPEND ${data_dir}/)
file(CONFIGURE OUTPUT embedded.xml
    CONTENT "<gresources><gresource prefix=\"/\">\n${elements}\n</gresource></gresources>\n")
add_custom_command(OUTPUT embedded.c
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --manual-register --c-name embedded
            --sourcedir ${data_dir} --target embedded.c embedded.xml
    DEPENDS ${PROJECT_BINARY_DIR}/embedded.xml ${embedded}
    VERBATIM)
add_library(embedded_data STATIC embedded.c)
target_link_libraries(embedded_data PRIVATE PkgConfig::TOOLKIT)

file(GLOB_RECURSE shared CONFIGURE_DEPENDS RELATIVE ${data_dir} ${data_dir}/share/*)
foreach(file IN LISTS shared)
    add_custom_command(OUTPUT ${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${data_dir}/${file} ${file}
        DEPENDS ${data_dir}/${file}
        VERBATIM)
endforeach()
add_custom_target(shared_data DEPENDS ${shared})
install(DIRECTORY ${data_dir}/share/ ${data_dir}/install/ DESTINATION share)
