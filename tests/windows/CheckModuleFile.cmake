# Reads the built Windows module as Windows would: its import table, exports, symbols and
# version resource. Fails on a DLL that Windows does not ship, or a wrong version.
# cmake -DDLL=... -DOBJDUMP=... -DWINDRES=... -DVERSION=1.0.1 -DCOMPANY=... -DPRODUCT=... -P CheckModuleFile.cmake

cmake_minimum_required(VERSION 3.22)

set(system_dlls
    advapi32 bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 dwmapi dwrite dxgi gdi32 imm32
    kernel32 msvcrt ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme
    version winhttp wininet winmm winspool ws2_32 wsock32)

set(failures "")

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    list(APPEND failures "no import table read")
endif()
foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: (.+)\\.[dD][lL][lL]$" "\\1" name "${line}")
    string(TOLOWER "${name}" lower)
    message(STATUS "imports ${name}.dll")
    if(NOT lower IN_LIST system_dlls)
        list(APPEND failures "imports ${name}.dll, which is not a Windows system DLL")
    endif()
endforeach()

foreach(export GetPluginFactory InitDll ExitDll)
    if(NOT headers MATCHES "\\] ${export}\n")
        list(APPEND failures "does not export ${export}")
    endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -h -t ${DLL} OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_" OR NOT sections MATCHES "no symbols")
    list(APPEND failures "carries symbols or debug information")
endif()

execute_process(COMMAND ${WINDRES} -i ${DLL} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE result)
message(STATUS "version resource:\n${rc}")
string(REPLACE "." ", " fixed "${VERSION}")
foreach(expected
        " FILEVERSION ${fixed}, 0\n"
        " PRODUCTVERSION ${fixed}, 0\n"
        "VALUE \"CompanyName\", \"${COMPANY}\"\n"
        "VALUE \"ProductName\", \"${PRODUCT}\"\n"
        "VALUE \"FileVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductVersion\", \"${VERSION}\"\n")
    string(FIND "${rc}" "${expected}" at)
    if(at EQUAL -1)
        string(STRIP "${expected}" shown)
        list(APPEND failures "version resource lacks: ${shown}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${DLL}:\n  ${text}")
endif()
