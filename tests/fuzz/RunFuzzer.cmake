# Runs the state fuzzer for SECONDS on a scratch copy of the seed corpus in WORK_DIR, so
# that what it learns never lands in the repository. Fails on any finding: a crash, a
# sanitizer report, a leak, a timeout or running out of memory.
foreach(var FUZZER CORPUS DICTIONARY WORK_DIR SECONDS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RunFuzzer.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/corpus" "${WORK_DIR}/findings")
file(COPY "${CORPUS}/" DESTINATION "${WORK_DIR}/corpus")

execute_process(
    COMMAND "${FUZZER}"
        -max_total_time=${SECONDS}
        -timeout=10
        -rss_limit_mb=2048
        -print_final_stats=1
        -dict=${DICTIONARY}
        -artifact_prefix=${WORK_DIR}/findings/
        "${WORK_DIR}/corpus"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

file(WRITE "${WORK_DIR}/fuzzer.log" "${output}")

if(NOT result EQUAL 0)
    message("${output}")
    message(FATAL_ERROR "The state fuzzer reported a finding (exit ${result}); the input is in ${WORK_DIR}/findings")
endif()

string(REGEX MATCHALL "(Done [^\n]*|stat::[^\n]*)" summary "${output}")
string(REPLACE ";" "\n" summary "${summary}")
message("${summary}")
