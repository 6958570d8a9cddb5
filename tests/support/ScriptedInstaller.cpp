#include "support/ScriptedInstaller.h"

#include "core/Clock.h"
#include "platform/PropertyList.h"
#include "records/AppScanner.h"
#include "support/FixtureFailure.h"
#include "support/TestFiles.h"

namespace quillmoss::test {

namespace {

using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

void writeVersion(const QUrl &bundle, const ScriptedInstaller::WriteVersion &step)
{
    const QString path = bundle.toLocalFile() + QStringLiteral("/Contents/Info.plist");
    const std::optional<PropertyValue> info = PropertyList::readFile(path);
    PropertyValue::Dictionary dictionary;
    if (info)
        dictionary = info->asDictionary().value_or(PropertyValue::Dictionary());
    dictionary.insert(QStringLiteral("CFBundleShortVersionString"), PropertyValue(step.shortVersion));
    if (step.buildVersion)
        dictionary.insert(QStringLiteral("CFBundleVersion"), PropertyValue(*step.buildVersion));
    const std::optional<QByteArray> bytes = PropertyList::write(PropertyValue(dictionary), PropertyList::Format::Xml);
    if (!bytes) {
        reportFixtureFailure(QStringLiteral("the Info.plist of %1 could not be written").arg(path));
        return;
    }
    replaceFile(path, *bytes);
}

Answer cancelled()
{
    return fail(UpdateFailure(InstallError(InstallError::Case::cancelled)));
}

} // namespace

ScriptedInstaller::ScriptedInstaller(Clock &clock, const AppScanner::Scanner &scanner)
    : m_clock(clock)
    , m_scanner(scanner)
{}

void ScriptedInstaller::script(const QString &id, QList<Step> steps)
{
    m_scripts.insert(id, std::move(steps));
}

QCoro::Task<Answer> ScriptedInstaller::install(AppRecord record, InstallOptions options, InstallJob job)
{
    const InstallJob::Progress &progress = job.progress;
    const InstallJob::Stage &stage = job.stage;
    const CancelToken &cancel = job.cancel;
    const QString id = record.id();
    m_runs.insert(id, Run{record, options, cancel});
    const QList<Step> steps = m_scripts.value(id);
    for (const Step &step : steps) {
        if (const auto *bytes = std::get_if<Bytes>(&step)) {
            if (progress)
                progress(bytes->received, bytes->total);
        } else if (const auto *reached = std::get_if<Stage>(&step)) {
            if (stage)
                stage(reached->stage);
        } else if (const auto *wait = std::get_if<Wait>(&step)) {
            if (!co_await m_clock.sleepFor(wait->duration, cancel))
                co_return cancelled();
        } else if (const auto *stuck = std::get_if<IgnoreCancel>(&step)) {
            co_await m_clock.sleepFor(stuck->duration);
        } else if (const auto *version = std::get_if<WriteVersion>(&step)) {
            writeVersion(record.app.path, *version);
        } else if (std::holds_alternative<ReturnApp>(step)) {
            co_return Answer(m_scanner.readApp(record.app.path, true));
        } else {
            co_return failedWith<std::optional<InstalledApp>>(std::get<Fail>(step).failure);
        }
    }
    co_return Answer(std::nullopt);
}

std::optional<ScriptedInstaller::Run> ScriptedInstaller::lastRun(const QString &id) const
{
    return m_runs.contains(id) ? std::optional(m_runs.value(id)) : std::nullopt;
}

bool ScriptedInstaller::cancelRequested(const QString &id) const
{
    return m_runs.contains(id) && m_runs.value(id).cancel.stop_requested();
}

} // namespace quillmoss::test
