# `make package`: the installed package (libraries, headers, CMake package files) as a .deb and a
# .tar.gz, versioned as the project.
set(CPACK_PACKAGE_NAME QorIssueUi)
set(CPACK_PACKAGE_VENDOR "QorIssueUi")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Issue-log panel module with its platform layer and toolkits, as a CMake package")
set(CPACK_PACKAGE_CONTACT "QorIssueUi maintainers")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_PACKAGE_NAME libqorissueui-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(architecture)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
endif()
# What the components a consumer asks for need at its build: Qt for the Qt toolkit, pkg-config,
# libzip and pugixml for the BCF plug-in.
set(recommends "")
if(QOR_BUILD_QT)
  list(APPEND recommends qt6-base-dev)
endif()
if(QOR_BUILD_BCF)
  list(APPEND recommends pkg-config libzip-dev libpugixml-dev)
endif()
list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

include(CPack)
