/*
 * Saves an app's preferences domain to a file and loads it back by running the preferences tool.
 * Export and import both go through runQuietly, which reduces a process result to true or false.
 * An export is also judged by the file it leaves, whereas an import only needs the file to be
 * there.
 */
#include "backups/PreferencesExport.h"

#include "backups/BackupsLog.h"
#include "core/Async.h"
#include "core/FileTree.h"
#include "core/ProcessRunner.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss {

namespace {

// The domain is handed to the tool as an argument of its own: one that starts with "-" would
// read as an option.
bool isUsableDomain(const QString &domain)
{
    return !domain.isEmpty() && !domain.startsWith(u'-');
}

QString preferencesFile(const QString &settingsFolder)
{
    return settingsFolder + u'/' + QString::fromUtf16(preferencesFileName);
}

// A regular file (not a link) of 1 to maxPreferencesBytes bytes holding a dictionary with a key.
bool isUsableExport(const QString &file)
{
    const QFileInfo info(file);
    // isFile follows links, so a link is ruled out separately. The size is tested before the
    // parsing, so an oversized file is never read in: 2'097'152 bytes pass, one more does not.
    if (info.isSymLink() || !info.isFile() || info.size() < 1 || info.size() > maxPreferencesBytes)
        return false;
    const std::optional<PropertyValue> value = PropertyList::readFile(file);
    const auto dictionary = value ? value->asDictionary() : std::nullopt;
    return dictionary && !dictionary->isEmpty();
}

} // namespace

QCoro::Task<bool> runQuietly(QString toolPath, QStringList arguments, std::chrono::milliseconds timeout)
{
    ProcessRequest request;
    request.program = toolPath;
    request.arguments = arguments;
    request.environment = ProcessRunner::inheritedEnvironment();
    request.timeout = timeout;
    request.outputCap = 0;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    // Only the first argument is logged; value(0) gives an empty string when there are no
    // arguments.
    if (!result.succeeded())
        qCInfo(lcRollback).noquote() << toolPath << arguments.value(0) << "did not succeed:" << int(result.outcome)
                                     << result.exitCode << result.failure;
    co_return result.succeeded();
}

QCoro::Task<bool> exportPreferences(QString domain, QString settingsFolder, QString toolPath)
{
    if (!isUsableDomain(domain)) {
        qCWarning(lcRollback).noquote() << "no settings exported for the domain" << domain;
        co_return false;
    }
    // The result is not looked at: without the folder no usable file appears, and the check below
    // answers false.
    QDir().mkpath(settingsFolder);
    const QString file = preferencesFile(settingsFolder);
    const QStringList arguments{QStringLiteral("export"), domain, file};
    const bool exported = co_await runQuietly(toolPath, arguments);
    // Exit status 0 does not show that there was anything to export, so the file is judged too.
    // Reading it and removing the folder touch the disk, hence the thread pool.
    auto keep = [exported, file, settingsFolder] {
        if (exported && isUsableExport(file))
            return true;
        FileTree::removeItem(settingsFolder);
        return false;
    };
    co_return co_await runOffMain(std::move(keep));
}

QCoro::Task<bool> importPreferences(QString domain, QString settingsFolder, QString toolPath)
{
    const QString file = preferencesFile(settingsFolder);
    // Looks only at the file's presence; its contents were judged when it was exported.
    if (!isUsableDomain(domain) || !QFileInfo(file).isFile())
        co_return false;
    const QStringList arguments{QStringLiteral("import"), domain, file};
    co_return co_await runQuietly(toolPath, arguments);
}

} // namespace quillmoss
