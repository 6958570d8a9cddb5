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

QByteArray argumentKey(const QStringList &arguments)
{
    QByteArray key;
    for (const QString &argument : arguments)
        key += argument.toUtf8() + '\x1f';
    return key;
}

QByteArray replyCase(const FakeBrewReply &reply, const QString &folder, const QString &askpassAnswers)
{
    const QByteArray sleep = utility("sleep");
    QByteArray body = reply.script + "\n";
    if (reply.sudo) {
        body += "if [ -z \"$SUDO_ASKPASS\" ]; then\n"
                "  echo 'sudo: a terminal is required to read the password; either use the -S option to read from "
                "standard input or configure an askpass helper' >&2\n"
                "  echo 'sudo: a password is required' >&2\n"
                "  exit 1\n"
                "fi\n";
        body += "answer=$(\"$SUDO_ASKPASS\" 'Password:')\n";
        body += "printf '%s\\n' \"$answer\" >> " + quoted(askpassAnswers) + "\n";
        body += "[ -n \"$answer\" ] || { echo 'sudo: no password was provided' >&2; exit 1; }\n";
    }
    if (!reply.output.isEmpty()) {
        const QString file = folder + QStringLiteral("/output");
        replaceFile(file, reply.output);
        body += utility("cat") + " " + quoted(file) + "\n";
    }
    if (!reply.downloadSizes.isEmpty()) {
        body += "cache=${HOMEBREW_CACHE:-$HOME/Library/Caches/Homebrew}\n";
        body += utility("mkdir") + " -p \"$cache/downloads\"\n";
        for (const qint64 size : reply.downloadSizes) {
            // One call sets the size, so a watcher never sees a file half written.
            body += "await_cue; " + utility("truncate") + " -s " + QByteArray::number(size) + " \"$cache/downloads\"/"
                    + quoted(reply.downloadName) + "\n";
        }
    }
    if (reply.holdUntilCued)
        body += "await_cue\n";
    if (reply.delay.count() > 0)
        body += sleep + " " + QByteArray::number(reply.delay.count() / 1000.0, 'f', 3) + "\n";
    body += "exit " + QByteArray::number(reply.status) + "\n";
    return "  " + quoted(argumentKey(reply.arguments)) + ")\n" + body + "  ;;\n";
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
    // Each cue lets one waiting step go on; whichever file is found is taken.
    const QByteArray cues = quoted(m_data.filePath(QStringLiteral("cues")));
    QDir().mkpath(m_data.filePath(QStringLiteral("cues")));
    script += "await_cue() {\n"
              "  while :; do\n"
              "    for cue in "
              + cues + "/*; do [ -e \"$cue\" ] && " + utility("rm") + " \"$cue\" 2>/dev/null && return; done\n" + "    "
              + utility("sleep") + " 0.02\n"
              + "  done\n"
                "}\n";
    if (!answers.replies.isEmpty()) {
        script += "case \"$(printf '%s\\037' \"$@\")\" in\n";
        for (qsizetype i = 0; i < answers.replies.size(); ++i) {
            const QString replyFolder = folder + QStringLiteral("/reply-%1").arg(i);
            QDir().mkpath(replyFolder);
            script += replyCase(answers.replies[i], replyFolder, m_data.filePath(QStringLiteral("askpass-answers")));
        }
        script += "esac\n";
    }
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

void FakeBrew::cue()
{
    writeFile(m_data.filePath(QStringLiteral("cues/%1").arg(++m_cues)), {});
}

QList<QByteArray> FakeBrew::askpassAnswers() const
{
    QList<QByteArray> answers = readFile(m_data.filePath(QStringLiteral("askpass-answers"))).split('\n');
    answers.removeLast();
    return answers;
}

int FakeBrew::peakConcurrentInfo() const
{
    int peak = 0;
    for (const QByteArray &line : readFile(m_data.filePath(QStringLiteral("peaks"))).split('\n'))
        peak = std::max(peak, line.trimmed().toInt());
    return peak;
}

} // namespace quillmoss::test
