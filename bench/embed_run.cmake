# Runs PROGRAM with the answer file ANSWERS on standard input in the empty
# directory WORK and writes OUTPUT: a C++ include that holds what the run
# wrote to standard output and its three result files, byte for byte, for
# the transcript yardstick.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PROGRAM}" INPUT_FILE "${ANSWERS}" OUTPUT_FILE "${WORK}/transcript"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} < ${ANSWERS} ended with ${code}")
endif()

function(bytes_of path variable)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  set(${variable} "${hex}" PARENT_SCOPE)
endfunction()

bytes_of("${WORK}/transcript" transcript)
set(text "// Made by embed_run.cmake from ${ANSWERS}.\n")
string(APPEND text "constexpr unsigned char transcript[] = {${transcript}};\n")
set(entries "")
set(number 0)
foreach(extension rad hoo axi)
  file(GLOB found "${WORK}/*.${extension}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "the run left ${count} .${extension} files")
  endif()
  get_filename_component(name "${found}" NAME)
  bytes_of("${found}" bytes)
  string(APPEND text "constexpr unsigned char file${number}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", sizeof file${number}, file${number}},\n")
  math(EXPR number "${number} + 1")
endforeach()
string(APPEND text "constexpr ResultFile resultFiles[] = {\n${entries}};\n")
file(WRITE "${OUTPUT}" "${text}")
