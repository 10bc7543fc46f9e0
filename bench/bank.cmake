# The synthetic bank the benchmarks run on: 100,000 questions made by bankbuild, laid out as a
# program folder (data/QIMING000001.mdb) so a data module can connect to it. Built only on demand
# (qiming_add_benchmark(... SYNTHETIC_BANK)). Chapter 0301 holds 2,000 questions; every
# mock-exam paper finds its quota.
set(QIMING_SYNTHETIC_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bench/synthetic-program)
set(synthetic_bank ${QIMING_SYNTHETIC_PROGRAM_DIR}/data/QIMING000001.mdb)
add_custom_command(
  OUTPUT ${synthetic_bank}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QIMING_SYNTHETIC_PROGRAM_DIR}/data
  COMMAND bankbuild --synthetic 100000 ${synthetic_bank}
  DEPENDS bankbuild
  COMMENT "Building the synthetic bank of 100,000 questions"
  VERBATIM)
add_custom_target(qiming_synthetic_bank DEPENDS ${synthetic_bank})
