// The one main() of the window's test programs: Qt's offscreen platform
// unless one is given, the application object with its title, the tape kept
// in a folder of the run's own (a test may set another), and the test
// object's functions run by QTest.
//
//   class FormTest : public QObject { Q_OBJECT ... };
//   ORBILO_WINDOW_TEST_MAIN(FormTest)
#pragma once

#include <QTemporaryDir>
#include <QTest>

#include "Graden.h"

namespace orbilo::test {

template <class Test>
int RunWindowTest(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  const QTemporaryDir tapeFolder;
  TForm1::SetTapeFolder(tapeFolder.path());
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace orbilo::test

#define ORBILO_WINDOW_TEST_MAIN(Test) \
  int main(int argc, char** argv) { return orbilo::test::RunWindowTest<Test>(argc, argv); }
