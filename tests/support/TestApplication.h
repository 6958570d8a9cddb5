#pragma once

// QtTest's key and mouse helpers take the application for a QApplication whenever the program
// is built with widgets; a program built so must make one, or each such event is undefined
// behaviour. The macro is the one those helpers look at.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QGuiApplication>
#endif

namespace quillmoss::test {

#ifdef QT_WIDGETS_LIB
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

} // namespace quillmoss::test
