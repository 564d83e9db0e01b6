# Compiles SOURCE, which must not compile, and checks how the compiler's
# message begins: its first error is among the first LINES lines and matches
# ERROR, the line after that error matches NOTE when NOTE is given, and with
# ALONE that error is the message's only one. OPTIONS come after the flags
# file's, so that they override it (a standard, for one).
#   cmake -DCOMPILER=... -DFLAGS=file -DSOURCE=... -DLINES=n -DERROR=regex [-DNOTE=regex] [-DALONE=ON]
#         [-DOPTIONS=option;...] -P FirstError.cmake
execute_process(COMMAND ${COMPILER} @${FLAGS} ${OPTIONS} -fsyntax-only -fdiagnostics-color=never ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE message)
if(status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled")
endif()

# The message line by line, without CMake lists: its lines hold semicolons.
set(rest "${message}")
set(number 0)
set(error_line "")
set(next_line "")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR after "${end} + 1")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endif()
  math(EXPR number "${number} + 1")
  if(NOT error_line STREQUAL "")
    # The source line and caret gcc quotes under a diagnostic are not the note.
    if(NOT line MATCHES "^ +[0-9]* *\\|")
      set(next_line "${line}")
      break()
    endif()
  elseif(line MATCHES ": error: ")
    set(error_line "${line}")
    set(error_number ${number})
  endif()
endwhile()

if(error_line STREQUAL "")
  message(FATAL_ERROR "no error in the message:\n${message}")
endif()
if(error_number GREATER LINES)
  message(FATAL_ERROR "the first error is on line ${error_number} of the message, not among the first ${LINES}:\n${message}")
endif()
if(NOT error_line MATCHES "${ERROR}")
  message(FATAL_ERROR "the first error does not match '${ERROR}':\n${error_line}")
endif()
if(DEFINED NOTE AND NOT next_line MATCHES "${NOTE}")
  message(FATAL_ERROR "the line after the first error does not match '${NOTE}':\n${next_line}")
endif()
if(ALONE)
  string(REGEX MATCHALL ": error: " errors "${message}")
  list(LENGTH errors count)
  if(count GREATER 1)
    math(EXPR others "${count} - 1")
    message(FATAL_ERROR "the first error is followed by ${others} others:\n${message}")
  endif()
endif()
