# cmake -DSEARCH=<folder|folder...> -P OneTypeName.cmake
# Fails when two headers of the SEARCH folders define a class, struct, union
# or enum of the same name in the same namespace. Two such types in one
# program break the one-definition rule: their inline members (the implicit
# destructor above all) share one symbol, the linker keeps one of them, and
# objects of the other type are then destroyed with the wrong code.
# A header's types are those defined at the start of a line (the sources'
# layout: a namespace's members are not indented); the namespace is the one
# opened last by "namespace NAME {" and not yet closed by "} // namespace".
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SEARCH)
  message(FATAL_ERROR "OneTypeName: SEARCH is not set")
endif()
string(REPLACE "|" ";" SEARCH "${SEARCH}")

set(_faults)
foreach(dir IN LISTS SEARCH)
  file(GLOB _headers ${dir}/*.h)
  foreach(h IN LISTS _headers)
    file(STRINGS ${h} _lines REGEX "^(namespace|}[ \t]*//[ \t]*namespace|(struct|class|union|enum)[ \t])")
    set(_ns "")
    foreach(l IN LISTS _lines)
      if(l MATCHES "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_:]*)[ \t]*{")
        set(_ns "${CMAKE_MATCH_1}")
      elseif(l MATCHES "^namespace[ \t]*{")
        set(_ns "(anonymous)")
      elseif(l MATCHES "^}[ \t]*//[ \t]*namespace")
        set(_ns "")
      elseif(l MATCHES "^(struct|class|union|enum class|enum struct|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*(final[ \t]*)?(:[^:].*)?{")
        set(_name "${_ns}::${CMAKE_MATCH_2}")
        get_filename_component(_file ${h} NAME)
        string(MAKE_C_IDENTIFIER "${_name}" _key)
        if(DEFINED _where_${_key})
          if(NOT _where_${_key} STREQUAL _file)
            list(APPEND _faults "${_name}: ${_where_${_key}} and ${_file}")
          endif()
        else()
          set(_where_${_key} ${_file})
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "one type name defined in two headers:\n  ${_text}")
endif()
