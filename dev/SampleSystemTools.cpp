#include "SampleSystemTools.h"

#include "platform/PlistUserDefaults.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "support/FakeTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

using namespace quillmoss;

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool writeScript(const QString &path, const QByteArray &script)
{
    QFile file(path);
    if (QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(script) == script.size() && file.flush()
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                               | QFileDevice::ExeOther))
        return true;
    err() << "quillmoss-inspect: cannot write " << path << ": " << file.errorString() << '\n';
    return false;
}

} // namespace

bool addSampleSystemTools(const QString &systemRoot, const QString &inspector)
{
    // Where the program looks, whatever the environment of this run overrides.
    const SystemPaths paths(systemRoot);
    const QByteArray quotedInspector = test::FakeTools::shellQuoted(QFile::encodeName(inspector));
    for (const Tool tool : {Tool::Defaults, Tool::Launchctl, Tool::Pkgutil, Tool::Spctl}) {
        const QString standIn = QStringLiteral(QUILLMOSS_DEV_TOOLS "/") + rawValue(tool);
        if (!QFileInfo(standIn).isExecutable()) {
            err() << "quillmoss-inspect: the stand-in " << standIn << " is missing\n";
            return false;
        }
        const QByteArray script = "#!/bin/sh\n"
                                  "QUILLMOSS_INSPECT=${QUILLMOSS_INSPECT:-"
                                  + quotedInspector + "}\nexport QUILLMOSS_INSPECT\nexec "
                                  + test::FakeTools::shellQuoted(QFile::encodeName(standIn)) + " \"$@\"\n";
        if (!writeScript(paths.toolPath(tool), script))
            return false;
    }
    return true;
}

bool writeSampleAppSettings()
{
    const QString domain = QStringLiteral("com.example.notekeeper");
    const std::unique_ptr<PlistUserDefaults> settings = PlistUserDefaults::open(UserFolders().preferences(), domain);
    settings->setString(QStringLiteral("NotesSortOrder"), QStringLiteral("modified"));
    settings->setBool(QStringLiteral("ShowsPreview"), true);
    if (settings->flush())
        return true;
    err() << "quillmoss-inspect: cannot write the settings of " << domain << '\n';
    return false;
}
