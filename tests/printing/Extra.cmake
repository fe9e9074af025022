# The printing tests read what they print: pdftoppm renders the PDFs, zbar reads the codes.
pkg_check_modules(ZBAR_PRINT REQUIRED IMPORTED_TARGET zbar)
target_sources(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/codes/ZbarReader.cpp)
target_link_libraries(${t} PRIVATE PkgConfig::ZBAR_PRINT)

# The ordinary run prints to PDF: no CUPS scheduler is reachable, so the PDF stand-in is the
# printer whatever the machine has installed.
set_property(TEST ${dir} APPEND PROPERTY ENVIRONMENT "CUPS_SERVER=${CMAKE_CURRENT_BINARY_DIR}/no-cups/cups.sock")

# The CUPS run: a private scheduler with a cups-pdf queue, started before and stopped after
# by its process id (tests/support/cups-scheduler.sh).
set(cups_dir ${CMAKE_CURRENT_BINARY_DIR}/cups-scheduler)
add_test(NAME printing_cups_start
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/cups-scheduler.sh start ${cups_dir})
add_test(NAME printing_cups_stop
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/cups-scheduler.sh stop ${cups_dir})
set_tests_properties(printing_cups_start PROPERTIES FIXTURES_SETUP cups_scheduler)
set_tests_properties(printing_cups_stop PROPERTIES FIXTURES_CLEANUP cups_scheduler)
add_test(NAME printing_cups COMMAND ${t} --gtest_filter=Cups*)
set_tests_properties(printing_cups PROPERTIES
  FIXTURES_REQUIRED cups_scheduler
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SORVELA_SCREEN_DPI=96;SORVELA_HOME=${SORVELA_EXE_DIR};QT_FONT_DPI=96;CUPS_SERVER=${cups_dir}/run/cups.sock;SORVELA_CUPS_TEST=1"
  TIMEOUT 600)
