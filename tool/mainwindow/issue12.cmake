# The shared grid and editor routines, the equation-pane handlers and the two creation dialogs of the
# main window. Included by this folder's CMakeLists.txt into qel_mainwindow.
set(QEL_MAINWINDOW_ISSUE12_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EquationPaneGrid.cpp ${CMAKE_CURRENT_LIST_DIR}/EquationPaneGrid.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmAddController.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmAddController.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmAddLoop.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmAddLoop.h
  ${CMAKE_CURRENT_LIST_DIR}/ModPublicGrid.cpp ${CMAKE_CURRENT_LIST_DIR}/ModPublicGrid.h
)
# What these sources link.
set(QEL_MAINWINDOW_ISSUE12_LIBS qel_records qel_foundation qel_ui qel_prompter)
