#include "support/FakeToolManagers.h"

#include "support/FakeLoginShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace quillmoss::test {

namespace {

struct CommandLine {
    ToolCommand command;
    const char *tool;
    QStringList arguments;
    // The recorded output it prints by default.
    const char *fixture;
};

const std::array<CommandLine, 7> &commandLines()
{
    static const std::array<CommandLine, 7> lines{{
        {ToolCommand::brewOutdatedFormulae,
         "brew",
         {QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--json=v2")},
         "brew/outdated-formula.json"},
        {ToolCommand::brewInstalledFormulae,
         "brew",
         {QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")},
         "brew/info-wget.json"},
        {ToolCommand::brewOutdatedCasks,
         "brew",
         {QStringLiteral("outdated"), QStringLiteral("--cask"), QStringLiteral("--greedy"),
          QStringLiteral("--json=v2")},
         "brew/outdated.json"},
        {ToolCommand::brewInstalledCasks,
         "brew",
         {QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--installed"), QStringLiteral("--json=v2")},
         "brew/info-cask-everything.json"},
        {ToolCommand::npmOutdated,
         "npm",
         {QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--json")},
         "npm/outdated.json"},
        {ToolCommand::pnpmOutdated,
         "pnpm",
         {QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--format"), QStringLiteral("json")},
         "pnpm/outdated.json"},
        // uv prints a tool installed without a requirement the same with or without
        // --show-version-specifiers.
        {ToolCommand::uvOutdated,
         "uv",
         {QStringLiteral("tool"), QStringLiteral("list"), QStringLiteral("--outdated"),
          QStringLiteral("--show-version-specifiers")},
         "uv/tool-list-outdated.txt"},
    }};
    return lines;
}

QByteArray quoted(const QString &text)
{
    return FakeTools::shellQuoted(QFile::encodeName(text));
}

// One branch of the tool's `case "$*"`: the arguments joined by spaces, as "$*" joins them.
QByteArray branch(const CommandLine &line, const ToolAnswer &answer)
{
    QByteArray script = quoted(line.arguments.join(u' ')) + ")\n";
    if (!answer.standardOutput.isEmpty())
        script += "  " + FakeTools::utility("cat") + " " + quoted(answer.standardOutput) + "\n";
    if (answer.fillStandardOutput > 0)
        script +=
            "  " + FakeTools::utility("head") + " -c " + QByteArray::number(answer.fillStandardOutput) + " /dev/zero\n";
    if (!answer.standardError.isEmpty())
        script += "  " + FakeTools::utility("cat") + " " + quoted(answer.standardError) + " >&2\n";
    if (answer.delay.count() > 0)
        script +=
            "  " + FakeTools::utility("sleep") + " " + QByteArray::number(answer.delay.count() / 1000.0, 'f', 3) + "\n";
    return script + "  exit " + QByteArray::number(answer.exitCode) + "\n  ;;\n";
}

} // namespace

FakeToolManagers::FakeToolManagers(const QString &systemRoot)
    : m_systemRoot(systemRoot)
{
    install();
}

FakeToolManagers::FakeToolManagers(const QString &systemRoot, const QString &folder)
    : m_tools(folder)
    , m_systemRoot(systemRoot)
{
    install();
}

QString FakeToolManagers::fixture(const QString &relative)
{
    return QStringLiteral(QUILLMOSS_TOOL_FIXTURES "/") + relative;
}

ToolAnswer FakeToolManagers::recordedAnswer(ToolCommand command)
{
    for (const CommandLine &line : commandLines()) {
        if (line.command == command)
            return {.standardOutput = fixture(QString::fromLatin1(line.fixture))};
    }
    return {};
}

void FakeToolManagers::install()
{
    for (const CommandLine &line : commandLines())
        m_answers.insert(line.command, recordedAnswer(line.command));
    for (const char *tool : {"brew", "npm", "pnpm", "uv"})
        write(QString::fromLatin1(tool));
    m_loginShell = fakeLoginShell(m_tools, QList<QByteArray>{"PATH=" + QFile::encodeName(m_tools.binPath())});

    // A folder written before keeps its tools; the link is made anew.
    const QString link = brewLink();
    QFile::remove(link);
    if (!QDir().mkpath(QFileInfo(link).path()) || !QFile::link(m_tools.path(QStringLiteral("brew")), link))
        throw std::runtime_error("cannot link the stand-in brew under the system root");
}

void FakeToolManagers::answer(ToolCommand command, const ToolAnswer &answer)
{
    m_answers.insert(command, answer);
    for (const CommandLine &line : commandLines()) {
        if (line.command == command)
            write(QString::fromLatin1(line.tool));
    }
}

void FakeToolManagers::uninstall(const QString &tool)
{
    m_tools.remove(tool);
    if (tool == u"brew")
        unlinkBrew();
}

void FakeToolManagers::unlinkBrew()
{
    QFile::remove(brewLink());
}

QString FakeToolManagers::brewLink() const
{
    return m_systemRoot + QStringLiteral("/opt/homebrew/bin/brew");
}

void FakeToolManagers::write(const QString &tool)
{
    QByteArray script = "case \"$*\" in\n";
    for (const CommandLine &line : commandLines()) {
        if (tool == QLatin1String(line.tool))
            script += branch(line, m_answers.value(line.command));
    }
    script += "*)\n  echo \"stand-in " + tool.toUtf8() + ": no answer for: $*\" >&2\n  exit 64\n  ;;\nesac\n";
    m_tools.add(tool, {.script = script});
}

} // namespace quillmoss::test
