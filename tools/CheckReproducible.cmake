# Runs COMMAND (a list) with OUTPUT appended and fails unless OUTPUT equals EXPECTED.
execute_process(COMMAND ${COMMAND} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMMAND} ${OUTPUT} failed: ${status}")
endif()
file(SHA256 ${OUTPUT} got)
file(SHA256 ${EXPECTED} want)
if(NOT got STREQUAL want)
    message(FATAL_ERROR "${OUTPUT} differs from the committed ${EXPECTED}; "
                        "rebuild the target vellaro_regenerate_images and review the picture")
endif()
