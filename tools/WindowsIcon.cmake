# SPDX-License-Identifier: MIT
# Makes the Windows icon OUTPUT from the icon's XPM: ICONS (vellaro-icons) writes
# the 32 x 32 PNG, ICOTOOL (icoutils) packs it as one 16-colour image with its
# mask. With EXPECTED, fails unless OUTPUT has the same bytes.
get_filename_component(png ${OUTPUT} NAME_WE)
set(png ${WORK_DIR}/${png}-32.png)
execute_process(COMMAND ${ICONS} png ${XPM} 32 ${png} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ICONS} could not write ${png}: ${status}")
endif()
execute_process(COMMAND ${ICOTOOL} --create --bit-depth=4 --output=${OUTPUT} ${png}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ICOTOOL} could not write ${OUTPUT}: ${status}")
endif()
if(DEFINED EXPECTED)
    file(SHA256 ${OUTPUT} got)
    file(SHA256 ${EXPECTED} want)
    if(NOT got STREQUAL want)
        message(FATAL_ERROR "${OUTPUT} differs from the committed ${EXPECTED}; "
                            "rebuild the target vellaro_regenerate_images and review the icon")
    endif()
endif()
