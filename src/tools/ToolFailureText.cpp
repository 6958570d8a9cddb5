#include "tools/ToolFailureText.h"

#include "core/Regex.h"
#include "core/TextCase.h"
#include "tools/ToolText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quillmoss {

namespace {

QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

QString busyText()
{
    return localized(
        QT_TRANSLATE_NOOP("Quillmoss", "Homebrew is busy with another install. Try again when it finishes."));
}

QString npmPermissionText()
{
    return localized(QT_TRANSLATE_NOOP(
        "Quillmoss", "npm keeps global packages in a folder only an admin can change, so Quillmoss "
                     "can’t update it for you. Run this in Terminal; it asks for your Mac password."));
}

QString permissionText(ToolManagerID manager)
{
    switch (manager) {
    case ToolManagerID::npm:
        return npmPermissionText();
    case ToolManagerID::homebrew:
        return localized(QT_TRANSLATE_NOOP(
            "Quillmoss", "Homebrew couldn't write to its folder. Check the permissions of your Homebrew install."));
    case ToolManagerID::pnpm:
    case ToolManagerID::uv:
        break;
    }
    return localized(QT_TRANSLATE_NOOP("Quillmoss",
                                       "%1 couldn't write to its folder. Check the permissions of your %1 install."))
        .arg(displayName(manager));
}

// The error line a tool printed, if any: the first line, trimmed, that starts like one.
std::optional<QString> errorLine(QStringView output)
{
    static constexpr QStringView prefixes[] = {u"Error:", u"error:", u"[ERROR]", u"npm error", u"npm ERR!"};
    for (const QStringView piece : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView line = trimmedBlanks(piece);
        for (const QStringView prefix : prefixes) {
            if (line.startsWith(prefix))
                return line.toString();
        }
    }
    return std::nullopt;
}

// The line is shown, logged and kept in the history: an address's user name and password
// must not travel with it.
QString withoutCredentials(QString line)
{
    static const QRegularExpression credentials =
        compileRegex(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#\\s]*@"));
    return line.replace(credentials, QStringLiteral("\\1***@"));
}

} // namespace

QString failureText(QStringView output, ToolManagerID manager, const QString &subject)
{
    const QString lower = lowercased(output);
    if (lower.contains(u"another active homebrew") || lower.contains(u"has already locked"))
        return busyText();
    if (manager == ToolManagerID::pnpm && lower.contains(u"global bin directory"))
        return localized(QT_TRANSLATE_NOOP(
            "Quillmoss", "pnpm isn't set up for global packages yet. Run pnpm setup in Terminal, then check again."));
    if (lower.contains(u"eacces") || lower.contains(u"permission denied"))
        return permissionText(manager);
    if (lower.contains(u"enotfound") || lower.contains(u"network") || lower.contains(u"could not resolve"))
        return localized(
                   QT_TRANSLATE_NOOP("Quillmoss", "%1 couldn't be downloaded. Check your connection and try again."))
            .arg(subject);
    if (std::optional<QString> line = errorLine(output))
        return withoutCredentials(std::move(*line));
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "%1 couldn't update %2.")).arg(displayName(manager), subject);
}

std::optional<QString> npmAdminCommand(const ToolUpdate &update, const QString &shownFailure)
{
    if (update.manager != ToolManagerID::npm || shownFailure != npmPermissionText())
        return std::nullopt;
    // The command is pasted into a shell: only a plain package name and version go in, and
    // no name that npm would take for an option. Anchored at the very end: "$" also matches
    // before a final line feed, and a line feed in a pasted command runs what precedes it.
    static const QRegularExpression name = compileRegex(QStringLiteral("\\A(@[a-z0-9._~-]+/)?[a-z0-9._~-]+\\z"));
    static const QRegularExpression version = compileRegex(QStringLiteral("\\A[0-9A-Za-z.+-]+\\z"));
    if (!name.match(update.name).hasMatch() || !version.match(update.latest).hasMatch() || update.name.startsWith(u'-'))
        return std::nullopt;
    return QStringLiteral("sudo npm install -g %1@%2").arg(update.name, update.latest);
}

} // namespace quillmoss
