# Writes the module's version resource: juceaide's, as JUCE writes one for an app, with the
# fixed product version that juceaide leaves at 0.0.0.0 set to the file version.
# cmake -DJUCEAIDE=... -DINFO_FILE=... -DOUTPUT=... -P RyxVersionResource.cmake
execute_process(COMMAND ${JUCEAIDE} rcfile ${INFO_FILE} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "juceaide rcfile failed: ${result}")
endif()

file(READ ${OUTPUT} rc)
string(REGEX REPLACE "\nFILEVERSION +([0-9,]+)\n" "\nFILEVERSION  \\1\nPRODUCTVERSION  \\1\n" rc "${rc}")
file(WRITE ${OUTPUT} "${rc}")
