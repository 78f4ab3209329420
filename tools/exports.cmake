# Writes the program's dynamic list (OUTPUT): the symbols that the parts (PARTS, shared objects
# separated by commas) leave undefined, for the program to export. Only these are exported, so
# that link-time optimisation keeps every other function of the program internal (inlined and
# specialised as before). Symbols the program does not define (the C and C++ libraries') are listed
# too; for them the list changes nothing.
set(symbols "")
string(REPLACE "," ";" PARTS "${PARTS}")
foreach(part IN LISTS PARTS)
  execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${part}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${part}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ @]+)")
      list(APPEND symbols "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(text "{\n")
foreach(s IN LISTS symbols)
  string(APPEND text "  ${s};\n")
endforeach()
string(APPEND text "};\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
