# VXR4_CACHE, the folder scripts/cache-env.sh names: the libraries the set-up
# scripts build once are found there.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/cache-env.sh
  OUTPUT_VARIABLE VXR4_CACHE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
