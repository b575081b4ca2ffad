# The Windows module as Windows expects it: the image libraries linked in, a version
# resource, and no symbols in the shipped DLL.

target_link_libraries(RyxSaturator PRIVATE ryx_image_libs)

# JUCE writes a version resource for apps only; juceaide writes the same for the module.
enable_language(RC)
get_target_property(ryx_generated_dir RyxSaturator JUCE_GENERATED_SOURCES_DIRECTORY)
set(ryx_version_rc "${ryx_generated_dir}/version.rc")
add_custom_command(OUTPUT "${ryx_version_rc}"
    COMMAND ${CMAKE_COMMAND}
        -DJUCEAIDE=$<TARGET_FILE:juce::juceaide>
        -DINFO_FILE=$<TARGET_PROPERTY:RyxSaturator,JUCE_INFO_FILE>
        -DOUTPUT=${ryx_version_rc}
        -P ${CMAKE_CURRENT_LIST_DIR}/RyxVersionResource.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/RyxVersionResource.cmake
    VERBATIM)
target_sources(RyxSaturator_VST3 PRIVATE "${ryx_version_rc}")

target_link_options(RyxSaturator_VST3 PRIVATE $<$<CONFIG:Release>:-s>)
