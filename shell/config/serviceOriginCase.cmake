# One case of the service origin as the native build reads it:
#   cmake -DSERVER_URL=<text> -DAPI_BASE_URL=<text> -DEXPECTED=<origin, or the start of the refusal> -P serviceOriginCase.cmake
include("${CMAKE_CURRENT_LIST_DIR}/serviceOrigin.cmake")
orvanti_service_origin(origin "${SERVER_URL}" "${API_BASE_URL}" ERROR refusal)
if(NOT refusal STREQUAL "")
  string(FIND "${refusal}" "${EXPECTED}" at)
  if(EXPECTED STREQUAL "" OR NOT at EQUAL 0)
    message(FATAL_ERROR "'${SERVER_URL}' / '${API_BASE_URL}' refused with \"${refusal}\", expected \"${EXPECTED}\"")
  endif()
elseif(NOT origin STREQUAL EXPECTED)
  message(FATAL_ERROR "'${SERVER_URL}' / '${API_BASE_URL}' gave \"${origin}\", expected \"${EXPECTED}\"")
endif()
message(STATUS "'${SERVER_URL}' / '${API_BASE_URL}': ${origin}${refusal}")
