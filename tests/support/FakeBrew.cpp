#include "support/FakeBrew.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace quillmoss::test {

namespace {

QByteArray quoted(const QByteArray &value)
{
    QByteArray out = "'";
    for (const char c : value)
        out += c == '\'' ? QByteArray("'\\''") : QByteArray(1, c);
    return out + "'";
}

QByteArray quoted(const QString &text)
{
    return quoted(QFile::encodeName(text));
}

QByteArray utility(const char *name)
{
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (found.isEmpty())
        throw std::runtime_error(std::string("the fake brew needs ") + name);
    return quoted(found);
}

} // namespace

FakeBrew::FakeBrew(const FakeBrewAnswers &answers)
    : m_data((testRoot().isEmpty() ? QDir::tempPath() : testRoot()) + QStringLiteral("/fake-brew-XXXXXX"))
{
    if (!m_data.isValid())
        throw std::runtime_error("cannot create the fake brew's folder");
    answer(answers);
}

void FakeBrew::answer(const FakeBrewAnswers &answers)
{
    // Each answer is a file of its own, so the script never holds fixture bytes in its text.
    const QString folder = m_data.filePath(QStringLiteral("answers-%1").arg(++m_generation));
    QDir().mkpath(folder);
    QDir().mkpath(m_data.filePath(QStringLiteral("running")));
    replaceFile(folder + QStringLiteral("/outdated"), answers.outdated);
    replaceFile(folder + QStringLiteral("/list"), answers.list);

    const QByteArray cat = utility("cat");
    QByteArray caskCases;
    for (qsizetype i = 0; i < answers.casks.size(); ++i) {
        const QString file = folder + QStringLiteral("/cask-%1").arg(i);
        replaceFile(file, answers.casks[i].second);
        caskCases += "    " + quoted(answers.casks[i].first) + ") found=\"$found " + QByteArray::number(i) + "\" ;;\n";
    }

    const QByteArray running = quoted(m_data.filePath(QStringLiteral("running")));
    const QByteArray peaks = quoted(m_data.filePath(QStringLiteral("peaks")));
    QByteArray script;
    script += "case \"$1\" in\n";
    script += "outdated)\n  " + cat + " " + quoted(folder + QStringLiteral("/outdated")) + "\n  exit "
              + QByteArray::number(answers.outdatedExitCode) + " ;;\n";
    script += "list)\n  " + cat + " " + quoted(folder + QStringLiteral("/list")) + "\n  exit "
              + QByteArray::number(answers.listExitCode) + " ;;\n";
    script += "info)\n";
    // A marker per running query; the count seen right after adding ours is a lower bound
    // of how many ran at once, never more than really did.
    script += "  " + utility("touch") + " " + running + "/$$\n";
    script += "  " + utility("ls") + " " + running + " | " + utility("wc") + " -l >> " + peaks + "\n";
    if (answers.infoDelay.count() > 0)
        script += "  " + utility("sleep") + " " + QByteArray::number(answers.infoDelay.count() / 1000.0, 'f', 3) + "\n";
    script += "  " + utility("rm") + " -f " + running + "/$$\n";
    script += "  shift 3\n";
    if (answers.failInfoForSeveralTokens)
        script += "  [ $# -gt 1 ] && { echo 'Error: something went wrong' >&2; exit 1; }\n";
    script += "  found=\n";
    script += "  for token in \"$@\"; do\n";
    script += "    case \"$token\" in\n" + caskCases;
    script += "    *) echo \"Error: Cask '$token' is unavailable\" >&2; exit 1 ;;\n";
    script += "    esac\n";
    script += "  done\n";
    script += "  printf '{\"formulae\":[],\"casks\":['\n";
    script += "  separator=\n";
    script += "  for i in $found; do printf '%s' \"$separator\"; " + cat + " " + quoted(folder)
              + "/cask-$i; separator=,; done\n";
    script += "  printf ']}\\n'\n";
    script += "  exit 0 ;;\n";
    script += "esac\n";
    script += "echo \"Error: Unknown command: $1\" >&2\n";
    script += "exit 1\n";

    FakeTool tool;
    tool.script = script;
    m_path = m_tools.add(QStringLiteral("brew"), tool);
}

QList<QStringList> FakeBrew::calls() const
{
    return m_tools.calls(QStringLiteral("brew"));
}

QProcessEnvironment FakeBrew::environment(int call) const
{
    return m_tools.environment(QStringLiteral("brew"), call);
}

int FakeBrew::peakConcurrentInfo() const
{
    int peak = 0;
    for (const QByteArray &line : readFile(m_data.filePath(QStringLiteral("peaks"))).split('\n'))
        peak = std::max(peak, line.trimmed().toInt());
    return peak;
}

} // namespace quillmoss::test
