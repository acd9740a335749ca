#pragma once

#include <QString>
#include <QTest>

// A test that this machine cannot run (it needs root, a second file system, a
// counter the kernel does not give here) skips through this macro, naming why.
// Every other skip fails the test (cmake/RunQtTest.cmake): a prerequisite the
// project builds, or installs through scripts/deps, fails when it is missing.
#define QUILLAR_SKIP_FOR_MACHINE(reason)                                                                     \
    QSKIP(qPrintable(QStringLiteral(QUILLAR_MACHINE_SKIP_MARK) + QString(reason)))
