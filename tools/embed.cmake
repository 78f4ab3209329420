# Writes a C++ source holding the bytes of INPUT as a string_view named SYMBOL (in NAMESPACE, by
# default ui).
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE ui)
endif()
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace ${NAMESPACE} {\n"
  "static const char ${SYMBOL}Bytes[] = {${bytes} 0};\n"
  "extern const std::string_view ${SYMBOL}{${SYMBOL}Bytes, ${size}};\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
