#include "ApplicationBeep.h"

#include <QApplication>

namespace quillmoss {

void ApplicationBeep::play()
{
    QApplication::beep();
}

} // namespace quillmoss
