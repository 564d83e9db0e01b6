# Writes and compiles a source that asks, of every member of GDK's event
# union whose record the library binds (as the GIR's fields of GdkEvent name
# them, not as the generator chose), that its wrapper converts to the
# Lumo::Gdk::Event the operations take, and to the optional one some take.
#   cmake -DCOMPILER=... -DFLAGS=file -DGIR=Gdk-3.0.gir -DHEADERS=dir -DSOURCE=out.cpp -P TypedEvents.cmake
file(READ ${GIR} gir)
string(FIND "${gir}" "<union name=\"Event\"" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${GIR} has no union Event")
endif()
string(SUBSTRING "${gir}" ${start} -1 union)
string(FIND "${union}" "</union>" end)
string(SUBSTRING "${union}" 0 ${end} union)
# The fields come before the union's functions; each names its type once.
string(FIND "${union}" "<constructor" end)
string(SUBSTRING "${union}" 0 ${end} union)
string(REGEX MATCHALL "<type name=\"[A-Za-z]+\"" fields "${union}")

set(includes "")
set(checks "")
set(count 0)
set(unbound "")
foreach(field ${fields})
  string(REGEX REPLACE "<type name=\"([A-Za-z]+)\"" "\\1" type "${field}")
  string(FIND "${gir}" "<record name=\"${type}\"" record)
  if(record EQUAL -1)
    continue()  # the event's type, an enumeration
  endif()
  if(NOT EXISTS ${HEADERS}/Lumo/Gdk/Structs/${type}.hpp)
    list(APPEND unbound ${type})
    continue()
  endif()
  math(EXPR count "${count} + 1")
  string(APPEND includes "#include \"Lumo/Gdk/Structs/${type}.hpp\"\n")
  string(APPEND checks
    "static_assert(std::is_nothrow_convertible_v<const Lumo::Gdk::${type}&, Lumo::Gdk::Event>, \"${type} is an Event\");\n"
    "static_assert(std::is_convertible_v<const Lumo::Gdk::${type}&, std::optional<Lumo::Gdk::Event>>);\n")
endforeach()
# GTK's signals hand over a dozen and more of them: fewer found means the
# union was misread, not that the library binds fewer.
if(count LESS 12)
  message(FATAL_ERROR "only ${count} members of GdkEvent bound (not: ${unbound})")
endif()
file(WRITE ${SOURCE} "// Written by TypedEvents.cmake: ${count} members of GdkEvent bound.\n"
                     "#include <optional>\n#include <type_traits>\n\n"
                     "#include \"Lumo/Gdk/Structs/Rectangle.hpp\"\n#include \"Lumo/Gdk/Unions/Event.hpp\"\n"
                     "${includes}\n${checks}"
                     "// What is no member of the union does not convert.\n"
                     "static_assert(!std::is_convertible_v<const Lumo::Gdk::Rectangle&, Lumo::Gdk::Event>);\n")
execute_process(COMMAND ${COMPILER} @${FLAGS} -Werror -fsyntax-only -fdiagnostics-color=never ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE message)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${message}")
endif()
message(STATUS "${count} typed events convert to Lumo::Gdk::Event; not bound: ${unbound}")
