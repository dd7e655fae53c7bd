# Qt 6 for the screen backend, with the private parts of Qt GUI it uses: the
# window-system interface (delivering queued input at once) and the
# application's last pointer position, an optional from Qt 6.4 on. Qt 6.9 and
# later ship the private headers as a component of their own, which must be
# asked for by name.
set(TAMARO_QT_MINIMUM 6.4)
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
if(Qt6_VERSION VERSION_LESS TAMARO_QT_MINIMUM)
  message(FATAL_ERROR "Qt ${TAMARO_QT_MINIMUM} or later is needed; found Qt ${Qt6_VERSION}")
endif()
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.9)
  find_package(Qt6 REQUIRED COMPONENTS GuiPrivate)
endif()
if(NOT TARGET Qt6::GuiPrivate)
  message(FATAL_ERROR "Qt ${Qt6_VERSION}'s private GUI headers are needed (Qt6::GuiPrivate; Debian's "
                      "qt6-base-private-dev)")
endif()
