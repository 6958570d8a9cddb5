#include "support/TestHelper.h"

#include "support/ChildMode.h"
#include "support/HelperStandIn.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quillmoss::test {

namespace {

QString actionName(TestHelperScript::Action action)
{
    switch (action) {
    case TestHelperScript::Action::ok:
        return QStringLiteral("ok");
    case TestHelperScript::Action::error:
        return QStringLiteral("error");
    case TestHelperScript::Action::crash:
        return QStringLiteral("crash");
    case TestHelperScript::Action::silent:
        return QStringLiteral("silent");
    case TestHelperScript::Action::awaitCancel:
        return QStringLiteral("awaitCancel");
    }
    return {};
}

} // namespace

TestHelper::TestHelper(HelperConnection::Endpoint endpoint)
    : m_endpoint(std::move(endpoint))
    , m_script(testRoot() + QStringLiteral("/test-helper-script.json"))
    , m_log(testRoot() + QStringLiteral("/test-helper-log.jsonl"))
{
    QDir().mkpath(QFileInfo(m_endpoint.socketPath).absolutePath());
    setScript({});
}

TestHelper::~TestHelper()
{
    stop();
}

bool TestHelper::copyTool(const QString &path, bool changed)
{
    QFile tool(helperStandInTool());
    if (!tool.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no test helper at " << helperStandInTool().toStdString();
        return false;
    }
    QByteArray bytes = tool.readAll();
    if (changed)
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x01);
    return replaceFile(path, bytes)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther);
}

void TestHelper::setScript(const TestHelperScript &script)
{
    QJsonArray progress;
    for (const auto &[phase, fraction] : script.progress)
        progress.append(QJsonArray{phase, fraction});
    const QJsonObject object{{QStringLiteral("action"), actionName(script.action)},
                             {QStringLiteral("code"), script.code},
                             {QStringLiteral("message"), script.message},
                             {QStringLiteral("progress"), progress}};
    writeFile(m_script, QJsonDocument(object).toJson());
}

bool TestHelper::start(const QString &executable, std::optional<uid_t> runAs)
{
    stop();
    QStringList arguments{QStringLiteral("--socket"), m_endpoint.socketPath,
                          QStringLiteral("--client"), ownExecutable(),
                          QStringLiteral("--script"), m_script,
                          QStringLiteral("--log"),    m_log};
    if (runAs)
        arguments << QStringLiteral("--uid") << QString::number(*runAs);
    m_process = std::make_unique<QProcess>();
    return startHelperStandIn(*m_process, executable.isEmpty() ? m_endpoint.executable : executable, arguments);
}

void TestHelper::stop()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

bool TestHelper::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QList<QJsonObject> TestHelper::events() const
{
    QList<QJsonObject> events;
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

QList<QJsonObject> TestHelper::frames() const
{
    QList<QJsonObject> frames;
    for (const QJsonObject &event : events()) {
        if (event.value(QStringLiteral("event")).toString() == QStringLiteral("frame"))
            frames.append(event.value(QStringLiteral("message")).toObject());
    }
    return frames;
}

} // namespace quillmoss::test
