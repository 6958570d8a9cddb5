#pragma once

#include "platform/HelperConnection.h"
#include "platform/SystemPaths.h"

#include <QProcess>
#include <QString>

// The privileged helper for a sample Mac: the helper built beside the inspector, installed
// under the Mac's system root and in the program's bundle as the app carries its helper,
// running as this user in its test form, serving only this inspector, with the Mac's system
// root. It stops with the object.
class SampleHelper
{
public:
    // `programBundle`: the program's own bundle.
    SampleHelper(const quillmoss::SystemPaths &paths, QString programBundle);
    ~SampleHelper();
    SampleHelper(const SampleHelper &) = delete;
    SampleHelper &operator=(const SampleHelper &) = delete;

    // Installs the helper and starts it; false when it did not come up.
    bool start();
    // Where the program finds it.
    quillmoss::HelperConnection::Endpoint endpoint() const { return m_endpoint; }

private:
    quillmoss::HelperConnection::Endpoint m_endpoint;
    quillmoss::SystemPaths m_paths;
    QString m_bundled;
    QProcess m_process;
};
