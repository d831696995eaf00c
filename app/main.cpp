// Start-up: the application object and its title, the main window, and the
// event loop until the window closes.
#include "Graden.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 form;
  Form1 = &form;
  form.show();
  return TApplication::exec();
}
