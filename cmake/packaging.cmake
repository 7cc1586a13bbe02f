# What `cmake --install` puts under the prefix, and the packages CPack makes.
if(WIN32)
    # A ZIP holds the executable and its README side by side.
    install(TARGETS pagetrim RUNTIME DESTINATION .)
    install(FILES README.md DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_SYSTEM_NAME windows-x64)
    else()
        set(CPACK_SYSTEM_NAME windows-x86)
    endif()
else()
    include(GNUInstallDirs)
    install(TARGETS pagetrim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    # An administrator's tool, so its page is in section 8.
    install(FILES doc/pagetrim.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION admin)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pagetrim developers <pagetrim@localhost>")
    # The C library dependency comes from what the binary really links.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PACKAGE_NAME pagetrim)
set(CPACK_PACKAGE_VENDOR "Pagetrim")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trim or bound the working set of a running process")
set(CPACK_PACKAGE_CONTACT "Pagetrim developers <pagetrim@localhost>")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
include(CPack)
