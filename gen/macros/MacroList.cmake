# Turns the preprocessor's lists of the macros the generated units see
# ("#define NAME ..." a line), and of the header files the common ones are
# read from (make's rule), into a C++ source holding the names, sorted: those
# of the common headers, those only the X11 headers add, and the files.
# The names of the common headers are those of either language mode. The
# headers preprocessed (of both files) give the names written before a
# parenthesis: every function they declare or call, and some words beside
# (types of function pointers, keywords), which no C function is named.
#   cmake -DDEFINES=defines.txt -DDEFINES_GNU=defines-gnu.txt -DDEFINES_X11=defines-x11.txt -DHEADERS=headers.txt
#         -DEXPANDED=expanded.txt -DEXPANDED_X11=expanded-x11.txt -DOUTPUT=HeaderMacroList.cpp -P MacroList.cmake
cmake_policy(SET CMP0007 NEW)
function(read_macros file out)
  file(STRINGS ${file} lines REGEX "^#define ")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^#define ([A-Za-z_][A-Za-z0-9_]*)" ignored "${line}")
    list(APPEND names "${CMAKE_MATCH_1}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(read_called files out)
  set(names)
  foreach(file IN LISTS files)
    file(READ ${file} text)
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*\\(" called "${text}")
    list(TRANSFORM called REPLACE "[ \t\n]*\\($" "")
    list(APPEND names ${called})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(append_array into name values)
  list(LENGTH values count)
  set(out "extern const std::size_t ${name}Count = ${count};\nextern const char* const ${name}[] = {\n")
  foreach(value IN LISTS values)
    string(APPEND out "    \"${value}\",\n")
  endforeach()
  string(APPEND out "};\n\n")
  set(${into} "${${into}}${out}" PARENT_SCOPE)
endfunction()

read_macros(${DEFINES} names)
read_macros(${DEFINES_GNU} gnu)
list(APPEND names ${gnu})
list(REMOVE_DUPLICATES names)
list(SORT names)
read_macros(${DEFINES_X11} x11)
list(REMOVE_ITEM x11 ${names})

read_called("${EXPANDED};${EXPANDED_X11}" called)

# "Probe.o: Probe.cpp /usr/include/a.h \" and on: the words naming a header.
file(READ ${HEADERS} rule)
string(REPLACE "\\\n" " " rule "${rule}")
string(REGEX REPLACE "[ \t\n]+" ";" words "${rule}")
list(FILTER words INCLUDE REGEX "\\.h(pp)?$")
list(REMOVE_DUPLICATES words)
list(SORT words)

set(text "// Generated from the headers the generated units include; do not edit.\n")
string(APPEND text "#include <cstddef>\n\nnamespace LumoGen::HeaderMacros {\n\n")
append_array(text sortedNames "${names}")
append_array(text sortedX11Names "${x11}")
append_array(text sortedHeaderFiles "${words}")
append_array(text sortedCalledNames "${called}")
string(APPEND text "}  // namespace LumoGen::HeaderMacros\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
