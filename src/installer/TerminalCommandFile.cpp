#include "installer/TerminalCommandFile.h"

#include "core/AtomicFile.h"
#include "installer/CaskToken.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace quillmoss::TerminalCommandFile {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// One single-quoted shell word, whatever the text holds.
QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

const QString statusMarker = QStringLiteral("QUILLMOSS_STATUS");

const QString commandStatusCheck = QStringLiteral("quillmoss_command_status=$?; if [ \"$quillmoss_command_status\" -ne "
                                                  "0 ]; then quillmoss_status=$quillmoss_command_status; fi");

QString failureLine()
{
    const QString text =
        tr("Homebrew exited with status %1. Keep this window open if you need to share the error.").arg(statusMarker);
    const QStringList pieces = text.split(statusMarker);
    if (pieces.size() == 2)
        return QStringLiteral("printf '\\n%s%s%s\\n' ") + quoted(pieces[0]) + QStringLiteral(" \"$quillmoss_status\" ")
               + quoted(pieces[1]);
    QString joined;
    for (const QString &piece : pieces)
        joined += quoted(piece);
    return QStringLiteral("printf '\\n%s\\n' ") + joined;
}

QString commandBlocks(const QString &commandText)
{
    QStringList blocks;
    for (const QString &line : commandText.split(u'\n', Qt::SkipEmptyParts)) {
        blocks << line
                      + QStringLiteral("\nquillmoss_command_status=$?\nif [ \"$quillmoss_command_status\" -ne 0 ]; "
                                       "then\n  quillmoss_status=$quillmoss_command_status\nfi");
    }
    return blocks.join(u'\n');
}

QString administratorBlock()
{
    // The password is typed once, in Terminal; a loop keeps sudo's ticket alive while brew works.
    return QStringLiteral("printf '%s\\n' ") + quoted(tr("Administrator permission is needed for these updates."))
           + QStringLiteral("\nif /usr/bin/sudo -v; then\n  while /usr/bin/sudo -n true 2>/dev/null; do /bin/sleep 50; "
                            "done &\n  quillmoss_sudo_keepalive=$!\nelse\n  quillmoss_status=$?\nfi");
}

} // namespace

size_t qHash(const HomebrewRequest &request, size_t seed)
{
    return ::qHashMulti(seed, request.brewPath, request.token, request.appDirectory);
}

QList<QList<HomebrewRequest>> groupRequests(const QList<HomebrewRequest> &requests)
{
    QList<QList<HomebrewRequest>> groups;
    QHash<QString, qsizetype> groupOf;
    for (const HomebrewRequest &request : requests) {
        const QString key = request.brewPath + QChar(0x1F) + request.appDirectory;
        const auto found = groupOf.constFind(key);
        if (found != groupOf.cend()) {
            groups[*found].append(request);
        } else {
            groupOf.insert(key, groups.size());
            groups.append({request});
        }
    }
    return groups;
}

void groupOrder(QList<QList<HomebrewRequest>> &groups)
{
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return a.first().brewPath + a.first().appDirectory < b.first().brewPath + b.first().appDirectory;
    });
}

QString groupCommand(const QList<HomebrewRequest> &group)
{
    if (group.isEmpty())
        return QStringLiteral("true");
    const QString brew = quoted(group.first().brewPath);
    const QString dir = quoted(group.first().appDirectory);
    QStringList tokens;
    for (const HomebrewRequest &request : group)
        tokens << request.token;
    std::sort(tokens.begin(), tokens.end());
    for (QString &token : tokens)
        token = quoted(token);

    return QStringLiteral("quillmoss_registered=(); quillmoss_manual=(); for quillmoss_cask in ") + tokens.join(u' ')
           + QStringLiteral("; do if ") + brew
           + QStringLiteral(
               " list --cask \"$quillmoss_cask\" >/dev/null 2>&1; then "
               "quillmoss_registered+=(\"$quillmoss_cask\"); else quillmoss_manual+=(\"$quillmoss_cask\"); "
               "fi; done; if (( ${#quillmoss_registered[@]} )); then ")
           + brew + QStringLiteral(" upgrade --cask --greedy --appdir ") + dir
           + QStringLiteral(" \"${quillmoss_registered[@]}\"; ") + commandStatusCheck
           + QStringLiteral("; fi; if (( ${#quillmoss_manual[@]} )); then ") + brew
           + QStringLiteral(" install --cask --force --appdir ") + dir + QStringLiteral(" \"${quillmoss_manual[@]}\"; ")
           + commandStatusCheck + QStringLiteral("; fi");
}

Result<QString, InstallError> commandText(const QList<HomebrewRequest> &requests)
{
    for (const HomebrewRequest &request : requests) {
        const Result<CaskToken, InstallError> token = CaskToken::parse(request.token);
        if (!token)
            return fail(token.error());
    }
    QList<QList<HomebrewRequest>> groups = groupRequests(requests);
    groupOrder(groups);
    QStringList lines;
    for (const QList<HomebrewRequest> &group : groups)
        lines << groupCommand(group);
    return lines.join(u'\n');
}

QString script(const QString &commandText, const std::optional<QUrl> &resultFile, const std::optional<QUrl> &logFile,
               bool needsAdministrator)
{
    const QString teeLine =
        logFile ? QStringLiteral("exec > >(tee -a ") + quoted(logFile->toLocalFile()) + QStringLiteral(") 2>&1")
                : QString();
    const QString resultLine = resultFile ? QStringLiteral("/usr/bin/printf '%s\\n' \"$quillmoss_status\" > ")
                                                + quoted(resultFile->toLocalFile())
                                          : QString();
    QString blocks = commandBlocks(commandText);
    QString adminBlock;
    if (needsAdministrator) {
        adminBlock = administratorBlock();
        blocks = QStringLiteral("if [ \"$quillmoss_status\" -eq 0 ]; then\n") + blocks + QStringLiteral("\nfi");
    }

    return QStringLiteral("#!/bin/zsh\n") + teeLine + QStringLiteral("\nprintf '\\n%s\\n\\n' ")
           + quoted(tr("Quillmoss is continuing this update through Homebrew."))
           + QStringLiteral("\nquillmoss_status=0\n") + adminBlock + u'\n' + blocks
           + QStringLiteral(
               "\nif [ -n \"$quillmoss_sudo_keepalive\" ]; then\n  /bin/kill \"$quillmoss_sudo_keepalive\" "
               "2>/dev/null || true\nfi\nif [ \"$quillmoss_status\" -eq 0 ]; then\n  printf '\\n%s\\n' ")
           + quoted(tr("Update finished. Return to Quillmoss and check for updates.")) + QStringLiteral("\nelse\n  ")
           + failureLine() + QStringLiteral("\nfi\n") + resultLine + QStringLiteral("\nexit \"$quillmoss_status\"");
}

Result<Handoff, FileError> write(const QString &commandText, const QUrl &folder, bool needsAdministrator)
{
    const QString base = QDir(folder.toLocalFile())
                             .filePath(QStringLiteral("Quillmoss Update ")
                                       + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    Handoff handoff{QUrl::fromLocalFile(base + QStringLiteral(".command")),
                    QUrl::fromLocalFile(base + QStringLiteral(".result")),
                    QUrl::fromLocalFile(base + QStringLiteral(".log"))};
    const QString text = script(commandText, handoff.resultURL, handoff.logURL, needsAdministrator);
    // Executable by its owner only from its first byte on.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const Result<void, FileError> written =
        AtomicFile::write(handoff.scriptURL.toLocalFile(), text.toUtf8(), AtomicFile::Folder::MustExist, ownerOnly);
    if (!written)
        return fail(written.error());
    return handoff;
}

} // namespace quillmoss::TerminalCommandFile
