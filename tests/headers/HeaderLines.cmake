# Fails the script for each entry of the list whose lines a generated header
# lacks. An entry is "HEADER|LINES", HEADER under HEADERS; a list holds no
# semicolon, so the lines write it as <semicolon>.
function(expect_header_lines)
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} header)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 lines)
    string(REPLACE "<semicolon>" ";" lines "${lines}")
    file(READ ${HEADERS}/${header} text)
    string(FIND "${text}" "${lines}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${header} does not have the lines:\n${lines}")
    endif()
  endforeach()
endfunction()
