#include "CrashPoint.h"

#include "support/TestFiles.h"

#include <unistd.h>

namespace quillmoss::test {

void stopHere(const QString &marker)
{
    writeFile(marker, "reached");
    for (;;)
        ::pause();
}

} // namespace quillmoss::test
