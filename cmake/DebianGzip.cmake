# SPDX-License-Identifier: MIT
# vellaro_debian_gzip(<source> <output>): <output> is <source> compressed as
# Debian installs manual pages and changelogs: gzip -9, no name or time stamp
# in the header, so that two builds give the same package.
function(vellaro_debian_gzip source output)
    get_filename_component(folder ${output} DIRECTORY)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${name} for the package"
        VERBATIM)
endfunction()
