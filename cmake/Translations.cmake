# `pot` writes the template for translators, po/Bravolen.pot in the build tree, from every text of the
# sources that is marked for translation: _() and N_() for single texts, P_() for a singular and its plural.

find_program(XGETTEXT xgettext REQUIRED)
file(GLOB_RECURSE translatable CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_target(pot
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ --keyword=P_:1,2
            --add-comments=TRANSLATORS --package-name=${PROJECT_NAME} --package-version=${PROJECT_VERSION}
            --output=${PROJECT_BINARY_DIR}/po/${PROJECT_NAME}.pot ${translatable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Writing the template for translators"
    VERBATIM)
