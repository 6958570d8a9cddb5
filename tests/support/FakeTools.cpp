#include "support/FakeTools.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

namespace quillmoss::test {

namespace {

QByteArray quoted(const QString &path)
{
    return FakeTools::shellQuoted(QFile::encodeName(path));
}

// /proc's NUL-terminated lists: a trailing NUL ends the last entry and starts none.
QList<QByteArray> nulList(QByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes.isEmpty() ? QList<QByteArray>() : bytes.split('\0');
}

} // namespace

FakeTools::FakeTools()
    : m_temporary(std::make_unique<QTemporaryDir>((testRoot().isEmpty() ? QDir::tempPath() : testRoot())
                                                  + QStringLiteral("/fake-tools-XXXXXX")))
{
    if (!m_temporary->isValid() || !QDir(m_temporary->path()).mkpath(QStringLiteral("bin")))
        throw std::runtime_error("cannot create the fake tools folder");
    m_root = m_temporary->path();
}

FakeTools::FakeTools(const QString &folder)
    : m_root(QDir(folder).absolutePath())
{
    if (!QDir(m_root).mkpath(QStringLiteral("bin")))
        throw std::runtime_error("cannot create the fake tools folder");
}

QByteArray FakeTools::shellQuoted(const QByteArray &value)
{
    // Inside single quotes only the quote itself needs care.
    QByteArray out = "'";
    for (const char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

QByteArray FakeTools::utility(const char *name)
{
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (found.isEmpty())
        throw std::runtime_error(std::string("fake tools need ") + name);
    return quoted(found);
}

QString FakeTools::binPath() const
{
    return filePath(QStringLiteral("bin"));
}

QString FakeTools::path(const QString &name) const
{
    return binPath() + QLatin1Char('/') + name;
}

QString FakeTools::add(const QString &name, const FakeTool &tool)
{
    const QString data = filePath(QStringLiteral("data/") + name);
    QDir().mkpath(data);
    QDir().mkpath(callsFolder(name));

    QByteArray script = "#!/bin/sh\n";
    // Each call takes the next free number; mkdir is atomic, so concurrent calls never share one.
    script += "calls=" + quoted(callsFolder(name)) + "\n";
    script += "n=1\n";
    script += "until " + utility("mkdir") + " \"$calls/$n\" 2>/dev/null; do\n";
    script += "  n=$((n + 1)); [ \"$n\" -le 100000 ] || exit 125\n";
    script += "done\n";
    // The kernel's own copies are exact whatever bytes the arguments or variables hold. The
    // arguments come last, written aside and renamed: a call counts as recorded once they are
    // there whole, so a test that reads while the tool runs never sees half a call.
    script += utility("cat") + " /proc/$$/environ > \"$calls/$n/environ\"\n";
    script += utility("cat") + " /proc/$$/cmdline > \"$calls/$n/cmdline.part\"\n";
    script += utility("mv") + " \"$calls/$n/cmdline.part\" \"$calls/$n/cmdline\"\n";
    // One short write to a file opened for appending lands whole, whichever tools run at once.
    const QByteArray timeline = quoted(filePath(QStringLiteral("timeline")));
    const QByteArray call = shellQuoted(name.toUtf8()) + " $n";
    script += "echo start " + call + " >> " + timeline + "\n";
    // Left when the script exits by itself, whatever way it takes; a signal leaves nothing.
    script += "trap " + shellQuoted(utility("touch") + " \"$calls/$n/ended\"; echo end " + call + " >> " + timeline)
              + " EXIT\n";
    if (tool.ignoreTerm)
        script += "trap '' TERM\n";
    script += tool.script + "\n";
    if (!tool.standardOutput.isEmpty()) {
        replaceFile(data + QStringLiteral("/stdout"), tool.standardOutput);
        script += utility("cat") + " " + quoted(data + QStringLiteral("/stdout")) + "\n";
    }
    if (!tool.standardError.isEmpty()) {
        replaceFile(data + QStringLiteral("/stderr"), tool.standardError);
        script += utility("cat") + " " + quoted(data + QStringLiteral("/stderr")) + " >&2\n";
    }
    if (tool.fillStandardOutput > 0)
        script += utility("head") + " -c " + QByteArray::number(tool.fillStandardOutput) + " /dev/zero\n";
    if (tool.fillStandardError > 0)
        script += utility("head") + " -c " + QByteArray::number(tool.fillStandardError) + " /dev/zero >&2\n";
    if (tool.sleep.count() > 0)
        script += utility("sleep") + " " + QByteArray::number(tool.sleep.count() / 1000.0, 'f', 3) + "\n";
    script += "exit " + QByteArray::number(tool.exitCode) + "\n";

    const QString target = path(name);
    // Written aside and renamed, so a running copy of a replaced tool is never rewritten.
    replaceFile(target, script);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

QList<QStringList> FakeTools::calls(const QString &name) const
{
    QList<QStringList> result;
    for (int call = 0; QFile::exists(callFolder(name, call) + QStringLiteral("/cmdline")); ++call) {
        // The interpreter and the script's path come before the caller's arguments.
        const QList<QByteArray> argv = nulList(readFile(callFolder(name, call) + QStringLiteral("/cmdline")));
        QStringList arguments;
        for (qsizetype i = 2; i < argv.size(); ++i)
            arguments << QString::fromUtf8(argv[i]);
        result << arguments;
    }
    return result;
}

QProcessEnvironment FakeTools::environment(const QString &name, int call) const
{
    QProcessEnvironment environment;
    for (const QByteArray &entry : nulList(readFile(callFolder(name, call) + QStringLiteral("/environ")))) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromUtf8(entry.left(equals)), QString::fromUtf8(entry.mid(equals + 1)));
    }
    return environment;
}

int FakeTools::endedCalls(const QString &name) const
{
    int ended = 0;
    for (int call = 0; QFile::exists(callFolder(name, call)); ++call) {
        if (QFile::exists(callFolder(name, call) + QStringLiteral("/ended")))
            ++ended;
    }
    return ended;
}

QStringList FakeTools::timeline() const
{
    return QString::fromUtf8(readFile(filePath(QStringLiteral("timeline")))).split(u'\n', Qt::SkipEmptyParts);
}

void FakeTools::remove(const QString &name)
{
    QFile::remove(path(name));
}

QString FakeTools::callsFolder(const QString &name) const
{
    return filePath(QStringLiteral("calls/") + name);
}

QString FakeTools::filePath(const QString &relative) const
{
    return m_root + QLatin1Char('/') + relative;
}

QString FakeTools::callFolder(const QString &name, int call) const
{
    return callsFolder(name) + QLatin1Char('/') + QString::number(call + 1);
}

} // namespace quillmoss::test
