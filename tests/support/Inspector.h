#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoss::test {

struct InspectorRun {
    int exitCode = -1; // -1 also when the inspector crashed or did not end in time
    QByteArray out;
    QByteArray err;
};

// Runs quillmoss-inspect, which is built next to the test executables; a missing inspector
// fails the calling test.
InspectorRun runInspector(const QStringList &arguments, int timeoutMs = 60'000);

} // namespace quillmoss::test
