# The libraries as the CMake package QorIssueUi: headers below include/QorIssueUi/<root>/, one
# export set per package component, a package configuration that loads the components asked for
# (and the components and third-party packages they need), and a version file.
#
# A library joins the package with one call in its own CMakeLists.txt:
#   qor_install_library(qor_platform COMPONENT Platform EXPORT_NAME Platform
#                       HEADERS Application Format Qor Resource)
# and qor_install_package() at the end of the top-level CMakeLists.txt writes the package files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Installed headers include each other as "QorIssueUi/<root>/…", and so does this build: this
# folder holds one symbolic link per include root, QorIssueUi/<root> -> the root's source folder.
set(QOR_BUILD_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(QOR_PACKAGE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QorIssueUi)

# Makes QorIssueUi/<root> in the build's include folder lead to <folder>. Nothing to do when it
# already does (also when a mapped parent root reaches it); an existing link elsewhere is replaced.
function(_qor_map_include_root root folder)
  set(link ${QOR_BUILD_INCLUDE_DIR}/QorIssueUi/${root})
  get_filename_component(wanted ${folder} REALPATH)
  if(EXISTS ${link})
    get_filename_component(reached ${link} REALPATH)
    if(reached STREQUAL wanted)
      return()
    endif()
    if(NOT IS_SYMLINK ${link})
      message(FATAL_ERROR "qor_install_library: ${link} exists and does not lead to ${folder}")
    endif()
  endif()
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  endif()
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${link} SYMBOLIC)
endfunction()

# qor_install_library(<target> COMPONENT <component>
#                     [EXPORT_NAME <name>]            target name in the package (QorIssueUi::<name>);
#                                                     default: the component
#                     [HEADERS_ROOT <folder>]         where the include roots are; default: the
#                                                     calling CMakeLists.txt's folder
#                     [HEADERS <root>...]             include roots of this library (folders below
#                                                     HEADERS_ROOT), installed and included as
#                                                     QorIssueUi/<root>/…
#                     [EXCLUDE <root>/<folder>...]    folders below those roots whose headers
#                                                     belong to other, uninstalled libraries
#                     [REQUIRES <component>...]       components this one links to, registered
#                                                     before it
#                     [FIND_DEPENDENCY <args>...]     each a find_dependency() call's arguments,
#                                                     e.g. "Qt6 6 COMPONENTS Widgets"
#                     [PKG_CONFIG <prefix module>...] each a pkg-config module whose imported target
#                                                     PkgConfig::<prefix> the library links to,
#                                                     e.g. "QOR_LIBZIP libzip")
# Also gives the target the build's include folder (and include/ once installed), C++20 for what
# links it, and an alias QorIssueUi::<name>, so that a project that adds this one as a
# subdirectory uses the same names.
function(qor_install_library target)
  cmake_parse_arguments(ARG "" "COMPONENT;EXPORT_NAME;HEADERS_ROOT"
                        "HEADERS;EXCLUDE;REQUIRES;FIND_DEPENDENCY;PKG_CONFIG" ${ARGN})
  if(NOT ARG_COMPONENT)
    message(FATAL_ERROR "qor_install_library(${target}): COMPONENT is missing")
  endif()
  if(NOT ARG_EXPORT_NAME)
    set(ARG_EXPORT_NAME ${ARG_COMPONENT})
  endif()
  if(NOT ARG_HEADERS_ROOT)
    set(ARG_HEADERS_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()

  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${QOR_BUILD_INCLUDE_DIR}>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The headers are C++20: so is whatever includes them.
  target_compile_features(${target} ${scope} cxx_std_20)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${ARG_EXPORT_NAME})
  add_library(QorIssueUi::${ARG_EXPORT_NAME} ALIAS ${target})

  foreach(root IN LISTS ARG_HEADERS)
    _qor_map_include_root(${root} ${ARG_HEADERS_ROOT}/${root})
  endforeach()
  if(NOT QOR_INSTALL)
    return()
  endif()
  set(excluded)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(APPEND excluded REGEX "/${folder}(/.*)?$" EXCLUDE)
  endforeach()
  foreach(root IN LISTS ARG_HEADERS)
    install(DIRECTORY ${ARG_HEADERS_ROOT}/${root}/
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QorIssueUi/${root}
            COMPONENT ${ARG_COMPONENT}
            FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp" ${excluded})
  endforeach()
  install(TARGETS ${target} EXPORT QorIssueUi${ARG_COMPONENT}Targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${ARG_COMPONENT}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${ARG_COMPONENT}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${ARG_COMPONENT})

  # What the package's component file does before it loads the component's targets.
  set(lines "")
  foreach(arguments IN LISTS ARG_FIND_DEPENDENCY)
    string(APPEND lines "find_dependency(${arguments})\n")
  endforeach()
  foreach(module IN LISTS ARG_PKG_CONFIG)
    separate_arguments(module UNIX_COMMAND "${module}")
    list(GET module 0 prefix)
    list(GET module 1 name)
    string(APPEND lines
           "find_dependency(PkgConfig)\n"
           "if(NOT TARGET PkgConfig::${prefix})\n"
           "  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${name})\n"
           "endif()\n"
           "if(NOT TARGET PkgConfig::${prefix})\n"
           "  set(QorIssueUi_NOT_FOUND_MESSAGE \"QorIssueUi component ${ARG_COMPONENT} needs ${name} (pkg-config found none)\")\n"
           "  set(QorIssueUi_FOUND FALSE)\n"
           "  return()\n"
           "endif()\n")
  endforeach()

  get_property(components GLOBAL PROPERTY QOR_PACKAGE_COMPONENTS)
  # The package loads its components in the order they are registered here.
  foreach(required IN LISTS ARG_REQUIRES)
    if(NOT required IN_LIST components)
      message(FATAL_ERROR "qor_install_library(${target}): component ${required} must be registered "
                          "before ${ARG_COMPONENT}, which requires it")
    endif()
  endforeach()
  if(NOT ARG_COMPONENT IN_LIST components)
    set_property(GLOBAL APPEND PROPERTY QOR_PACKAGE_COMPONENTS ${ARG_COMPONENT})
  endif()
  set_property(GLOBAL APPEND PROPERTY QOR_PACKAGE_COMPONENT_${ARG_COMPONENT}_REQUIRES ${ARG_REQUIRES})
  set_property(GLOBAL APPEND_STRING PROPERTY QOR_PACKAGE_COMPONENT_${ARG_COMPONENT}_DEPENDENCIES "${lines}")
endfunction()

# Writes and installs the package configuration, its version file and one file per component.
function(qor_install_package)
  get_property(components GLOBAL PROPERTY QOR_PACKAGE_COMPONENTS)
  set(QOR_PACKAGE_REQUIRES "")
  foreach(component IN LISTS components)
    get_property(requires GLOBAL PROPERTY QOR_PACKAGE_COMPONENT_${component}_REQUIRES)
    get_property(QOR_COMPONENT_DEPENDENCIES GLOBAL PROPERTY QOR_PACKAGE_COMPONENT_${component}_DEPENDENCIES)
    list(REMOVE_DUPLICATES requires)
    string(APPEND QOR_PACKAGE_REQUIRES "set(_qor_requires_${component} ${requires})\n")
    set(QOR_COMPONENT ${component})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/QorIssueUiComponent.cmake.in
                   ${PROJECT_BINARY_DIR}/package/QorIssueUi${component}Component.cmake @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/package/QorIssueUi${component}Component.cmake
            DESTINATION ${QOR_PACKAGE_CONFIG_DIR} COMPONENT ${component})
    install(EXPORT QorIssueUi${component}Targets NAMESPACE QorIssueUi::
            DESTINATION ${QOR_PACKAGE_CONFIG_DIR} FILE QorIssueUi${component}Targets.cmake
            COMPONENT ${component})
  endforeach()
  set(QOR_PACKAGE_COMPONENTS ${components})
  list(GET components 0 first)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QorIssueUiConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/package/QorIssueUiConfig.cmake
                                INSTALL_DESTINATION ${QOR_PACKAGE_CONFIG_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QorIssueUiConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/QorIssueUiConfig.cmake
                ${PROJECT_BINARY_DIR}/package/QorIssueUiConfigVersion.cmake
          DESTINATION ${QOR_PACKAGE_CONFIG_DIR} COMPONENT ${first})
endfunction()
