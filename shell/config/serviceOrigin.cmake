# orvanti_service_origin(<var> <server-url> <api-base-url> [ERROR <var>])
# The service origin the client is built against, by the client's own rule (serviceOrigin.mjs
# runs it): empty when neither setting names one. A refused setting stops the configuration with
# the client's message, or, with ERROR, is handed back in that variable.
include_guard(GLOBAL)

function(orvanti_service_origin out server_url api_base_url)
  cmake_parse_arguments(ARG "" "ERROR" "" ${ARGN})
  find_program(ORVANTI_NODE node REQUIRED)
  # through the environment, as the client build reads them (and without CMake's list splitting)
  set(ENV{SERVER_URL} "${server_url}")
  set(ENV{API_BASE_URL} "${api_base_url}")
  execute_process(COMMAND "${ORVANTI_NODE}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/serviceOrigin.mjs"
                  OUTPUT_VARIABLE origin ERROR_VARIABLE error RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    if(ARG_ERROR)
      set(${ARG_ERROR} "${error}" PARENT_SCOPE)
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    message(FATAL_ERROR "The service origin (SERVER_URL '${server_url}', API_BASE_URL '${api_base_url}'): ${error}")
  endif()
  if(ARG_ERROR)
    set(${ARG_ERROR} "" PARENT_SCOPE)
  endif()
  set(${out} "${origin}" PARENT_SCOPE)
endfunction()
