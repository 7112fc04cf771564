# SPDX-License-Identifier: MIT
# What Windows users get, from the win32 folder's build: one folder holding
# the two programs stripped of their debug data, the licence and the read-me
# with CR LF line ends, and the user guide; packed as
#   windows-zip        <build>/Vellaro-<version>-windows-x86_64.zip, for users who cannot install;
#   windows-installer  <build>/Vellaro-<version>-setup.exe (NSIS, makensis), in French.
set(dist ${CMAKE_BINARY_DIR}/windows-dist)
find_program(VELLARO_MINGW_STRIP NAMES x86_64-w64-mingw32-strip strip)
if(NOT VELLARO_MINGW_STRIP)
    message(FATAL_ERROR "the Windows zip needs strip (x86_64-w64-mingw32-strip, package binutils-mingw-w64-x86-64)")
endif()
set(readme ${PROJECT_SOURCE_DIR}/resources/windows/LISEZMOI.txt)
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
set(crlf_script ${PROJECT_SOURCE_DIR}/cmake/CrLf.cmake)
set(guide_names)
foreach(file IN LISTS VELLARO_GUIDE_FILES)
    get_filename_component(name ${file} NAME)
    list(APPEND guide_names guide/${name})
endforeach()
set(dist_names Vellaro.exe vellaro-convert.exe LISEZMOI.txt LICENSE.txt ${guide_names})
set(dist_stamp ${dist}.stamp)
add_custom_command(OUTPUT ${dist_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dist}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}/guide
    COMMAND ${VELLARO_MINGW_STRIP} --strip-all -o ${dist}/Vellaro.exe $<TARGET_FILE:Vellaro>
    COMMAND ${VELLARO_MINGW_STRIP} --strip-all -o ${dist}/vellaro-convert.exe
            $<TARGET_FILE:vellaro-convert>
    COMMAND ${CMAKE_COMMAND} -DIN=${readme} -DOUT=${dist}/LISEZMOI.txt -DBOM=ON -P ${crlf_script}
    COMMAND ${CMAKE_COMMAND} -DIN=${licence} -DOUT=${dist}/LICENSE.txt -P ${crlf_script}
    COMMAND ${CMAKE_COMMAND} -E copy ${VELLARO_GUIDE_FILES} ${dist}/guide
    COMMAND ${CMAKE_COMMAND} -E touch ${dist_stamp}
    DEPENDS Vellaro vellaro-convert ${readme} ${licence} ${VELLARO_GUIDE_FILES}
            ${crlf_script}
    COMMENT "What Windows users get: the programs stripped, the licence, the read-me and the guide"
    VERBATIM)

set(zip ${CMAKE_BINARY_DIR}/Vellaro-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${dist} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${dist_names}
    DEPENDS ${dist_stamp}
    COMMENT "Zip of Vellaro.exe and vellaro-convert.exe, with the licence, the read-me and the guide"
    VERBATIM)
add_custom_target(windows-zip DEPENDS ${zip})

# The installer's files are named one by one, so that its uninstaller removes
# what it installed and nothing else a user put beside it.
set(installer ${CMAKE_BINARY_DIR}/Vellaro-${PROJECT_VERSION}-setup.exe)
set(installer_script ${PROJECT_SOURCE_DIR}/resources/windows/installer.nsi)
set(installer_files ${CMAKE_BINARY_DIR}/installer-files.nsh)
set(install_lines)
set(remove_lines)
foreach(name IN LISTS dist_names)
    string(REPLACE / \\ windows_name ${name})
    get_filename_component(folder ${name} DIRECTORY)
    if(folder)
        set(folder \\${folder})
    endif()
    set(install_lines "${install_lines}  SetOutPath \"$INSTDIR${folder}\"\n  File \"\${DIST}\\${windows_name}\"\n")
    set(remove_lines "${remove_lines}  Delete \"$INSTDIR\\${windows_name}\"\n")
endforeach()
file(GENERATE OUTPUT ${installer_files} CONTENT
"; The files of the installer, from cmake/WindowsDistribution.cmake.
!macro VELLARO_INSTALL_FILES
${install_lines}!macroend
!macro VELLARO_REMOVE_FILES
${remove_lines}!macroend
")
find_program(VELLARO_MAKENSIS makensis)
if(VELLARO_MAKENSIS)
    add_custom_command(OUTPUT ${installer}
        COMMAND ${VELLARO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DDIST=${dist}
                -DFILES=${installer_files} -DICON=${PROJECT_SOURCE_DIR}/resources/images/mainicon.ico
                -DOUTFILE=${installer} ${installer_script}
        DEPENDS ${dist_stamp} ${installer_script} ${installer_files}
        COMMENT "The installer Vellaro-${PROJECT_VERSION}-setup.exe"
        VERBATIM)
    add_custom_target(windows-installer DEPENDS ${installer})
else()
    add_custom_target(windows-installer
        COMMAND ${CMAKE_COMMAND} -E echo "the installer needs makensis (Debian package nsis)"
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
