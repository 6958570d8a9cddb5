#pragma once

#include "platform/HelperConnection.h"
#include "platform/SystemPaths.h"

#include <QProcess>
#include <QString>

// The privileged helper's stand-in for a sample Mac: quillmoss-test-helper, built beside the
// inspector, installed under the Mac's system root and in the program's bundle as the app
// carries its helper, running as this user, speaking only to this inspector and answering
// every command with success. It stops with the object.
class SampleHelper
{
public:
    // `programBundle`: the program's own bundle; `folder`: where the stand-in keeps its
    // script and log.
    SampleHelper(const quillmoss::SystemPaths &paths, QString programBundle, QString folder);
    ~SampleHelper();
    SampleHelper(const SampleHelper &) = delete;
    SampleHelper &operator=(const SampleHelper &) = delete;

    // Installs the stand-in and starts it; false when it did not come up.
    bool start();
    // Where the program finds it.
    quillmoss::HelperConnection::Endpoint endpoint() const { return m_endpoint; }

private:
    quillmoss::HelperConnection::Endpoint m_endpoint;
    QString m_bundled;
    QString m_folder;
    QProcess m_process;
};
