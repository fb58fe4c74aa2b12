# Hand keys, linkage equations, repeaters, network nodes, multi-line and broadcast/telephone points:
# the peripheral records of a controller. Included by this folder's CMakeLists.txt. The records take
# what they need of a controller or loop as parameters, so nothing here depends on the controller,
# loop, zone or device records.
set(QEL_PERIPHERALS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QEL_PERIPHERALS_SOURCES
  ${QEL_PERIPHERALS_DIR}/PanelContext.h
  ${QEL_PERIPHERALS_DIR}/CompareOutcome.h
  ${QEL_PERIPHERALS_DIR}/FirstLoopDevices.h
  ${QEL_PERIPHERALS_DIR}/PeripheralFamily.h
  ${QEL_PERIPHERALS_DIR}/RecordValue.cpp ${QEL_PERIPHERALS_DIR}/RecordValue.h
  ${QEL_PERIPHERALS_DIR}/DeviceId.cpp ${QEL_PERIPHERALS_DIR}/DeviceId.h
  ${QEL_PERIPHERALS_DIR}/RecordRow.cpp ${QEL_PERIPHERALS_DIR}/RecordRow.h
  ${QEL_PERIPHERALS_DIR}/PeripheralValues.cpp ${QEL_PERIPHERALS_DIR}/PeripheralValues.h
  ${QEL_PERIPHERALS_DIR}/TransferAttempts.cpp ${QEL_PERIPHERALS_DIR}/TransferAttempts.h
  ${QEL_PERIPHERALS_DIR}/HandKeyCode.cpp ${QEL_PERIPHERALS_DIR}/HandKeyCode.h
  ${QEL_PERIPHERALS_DIR}/EquationText.cpp ${QEL_PERIPHERALS_DIR}/EquationText.h
  ${QEL_PERIPHERALS_DIR}/PanelPointReply.cpp ${QEL_PERIPHERALS_DIR}/PanelPointReply.h
  ${QEL_PERIPHERALS_DIR}/EmptyAnswer.cpp ${QEL_PERIPHERALS_DIR}/EmptyAnswer.h
  ${QEL_PERIPHERALS_DIR}/ClsKeyInfo.cpp ${QEL_PERIPHERALS_DIR}/ClsKeyInfo.h
  ${QEL_PERIPHERALS_DIR}/ClsKeyInfoVa310.cpp ${QEL_PERIPHERALS_DIR}/ClsKeyInfoVa310.h
  ${QEL_PERIPHERALS_DIR}/ClsKeyInfoEn740.cpp ${QEL_PERIPHERALS_DIR}/ClsKeyInfoEn740.h
  ${QEL_PERIPHERALS_DIR}/ClsKeyInfoCh4600.cpp ${QEL_PERIPHERALS_DIR}/ClsKeyInfoCh4600.h
  ${QEL_PERIPHERALS_DIR}/ClsPeripheralInfo.cpp ${QEL_PERIPHERALS_DIR}/ClsPeripheralInfo.h
  ${QEL_PERIPHERALS_DIR}/ClsRptInfo.cpp ${QEL_PERIPHERALS_DIR}/ClsRptInfo.h
  ${QEL_PERIPHERALS_DIR}/ClsRptInfoVa310.cpp ${QEL_PERIPHERALS_DIR}/ClsRptInfoVa310.h
  ${QEL_PERIPHERALS_DIR}/ClsNetNodeInfo.cpp ${QEL_PERIPHERALS_DIR}/ClsNetNodeInfo.h
  ${QEL_PERIPHERALS_DIR}/ClsNetNodeInfoVa310.cpp ${QEL_PERIPHERALS_DIR}/ClsNetNodeInfoVa310.h
  ${QEL_PERIPHERALS_DIR}/ClsEquationInfo.cpp ${QEL_PERIPHERALS_DIR}/ClsEquationInfo.h
  ${QEL_PERIPHERALS_DIR}/ClsEquationInfoFamily.cpp ${QEL_PERIPHERALS_DIR}/ClsEquationInfoFamily.h
  ${QEL_PERIPHERALS_DIR}/ClsEquationInfoVa310.cpp ${QEL_PERIPHERALS_DIR}/ClsEquationInfoVa310.h
  ${QEL_PERIPHERALS_DIR}/ClsEquationInfoEn740.cpp ${QEL_PERIPHERALS_DIR}/ClsEquationInfoEn740.h
  ${QEL_PERIPHERALS_DIR}/ClsEquationInfoCh4600.cpp ${QEL_PERIPHERALS_DIR}/ClsEquationInfoCh4600.h
  ${QEL_PERIPHERALS_DIR}/ClsMultiKz.cpp ${QEL_PERIPHERALS_DIR}/ClsMultiKz.h
  ${QEL_PERIPHERALS_DIR}/ClsMultiKz740Ch.cpp ${QEL_PERIPHERALS_DIR}/ClsMultiKz740Ch.h
  ${QEL_PERIPHERALS_DIR}/UntypedMultiKzPoint.cpp ${QEL_PERIPHERALS_DIR}/UntypedMultiKzPoint.h
  ${QEL_PERIPHERALS_DIR}/ClsBroadCast.cpp ${QEL_PERIPHERALS_DIR}/ClsBroadCast.h
  ${QEL_PERIPHERALS_DIR}/ClsBroadCast740Ch.cpp ${QEL_PERIPHERALS_DIR}/ClsBroadCast740Ch.h
  ${QEL_PERIPHERALS_DIR}/PanelKeys.cpp ${QEL_PERIPHERALS_DIR}/PanelKeys.h
)
add_library(qel_peripherals STATIC ${QEL_PERIPHERALS_SOURCES})
target_include_directories(qel_peripherals PUBLIC ${QEL_PERIPHERALS_DIR})
target_link_libraries(qel_peripherals PUBLIC qel_foundation)
