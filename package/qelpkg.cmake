
# The design library: the design-time tools whole, on the run-time library (no code twice). The
# designer loads it and calls qel_register.
if(TARGET qel_design AND TARGET qelpkg64)
  add_library(qelpkg SHARED QelPkg.cpp)
  add_dependencies(qelpkg qel_design)
  target_link_libraries(qelpkg PUBLIC qelpkg64)
  target_link_options(qelpkg PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:qel_design>" "LINKER:--no-whole-archive")
  set_target_properties(qelpkg PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  qel_warnings(qelpkg)
  install(TARGETS qelpkg LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
