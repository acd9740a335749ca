# quillar_package_engine_files(<header> <out-var>): the engine files named in the
# table of package versions (package/versions/PackageVersions.h), in its order. A
# row the build cannot read stops the configure, and an edit of the table
# configures anew.
function(quillar_package_engine_files header out)
  set(number "^ *\\{ *([0-9]+) *,")
  file(STRINGS ${header} rows REGEX "${number}")
  set(files)
  foreach(row ${rows})
    if(row MATCHES "${number} *\"([^\"]+)\" *,")
      list(APPEND files ${CMAKE_MATCH_2})
    elseif(NOT row MATCHES "${number} *nullptr *,")
      message(FATAL_ERROR "${header}: a row of the table the build cannot read: ${row}")
    endif()
  endforeach()
  if(NOT files)
    message(FATAL_ERROR "${header}: no version with an engine file found")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out} ${files} PARENT_SCOPE)
endfunction()
