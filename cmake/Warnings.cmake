# One interface target carries the warning flags and Qt defines for every target.
add_library(qiming_options INTERFACE)
target_compile_options(qiming_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wno-unused-parameter)
target_compile_definitions(qiming_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING QT_DISABLE_DEPRECATED_BEFORE=0x060400)
