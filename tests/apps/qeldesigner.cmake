# The designer program's work, driven without its windows over the static layers and the design
# library.
qel_add_test_program(designer_tests GUI
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qeldesigner/DesignerSessionTest.cpp ${QELDESIGNER_SESSION_SOURCES}
          ${PROJECT_SOURCE_DIR}/tests/engine/EngineTestSupport.cpp
  LIBS qel_design)

# The designer's main window over the session, offscreen.
qel_add_test_program(designer_window_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qeldesigner/DesignerWindowTest.cpp ${QELDESIGNER_SESSION_SOURCES}
          ${QELDESIGNER_WINDOW_SOURCES} ${PROJECT_SOURCE_DIR}/tests/viewer/WidgetTestEnvironment.cpp
          ${PROJECT_SOURCE_DIR}/tests/engine/EngineTestSupport.cpp
  LIBS qel_design Qt6::Test)
