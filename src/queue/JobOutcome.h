#pragma once

#include "download/DownloadLedger.h"
#include "installer/UpdateFailure.h"
#include "platform/SystemPaths.h"
#include "queue/JobChecks.h"
#include "queue/JobResult.h"
#include "records/AppRecord.h"
#include "records/BundleAccess.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class QuillmossModel;

namespace AppScanner {
class Scanner;
}

// What a job knew before its install began.
struct JobFacts {
    QString id;
    AppRecord record;
    // Who signed the copy the update replaces.
    SigningIdentity previous;
};

// Decides the one result an update job ends in, from the way its body ended: the texts the
// user reads, the report codes, the download link offered instead, the App Store fallback to
// remember, and for a finished install whether it landed, how it verified and whether
// Homebrew's copy loses its quarantine mark. Lives on the main thread with the model; the
// slow checks run on the thread pool, one after another.
class JobOutcome
{
public:
    // Whether a bundle can be written, and if not, why.
    using BundleProbe = std::function<QCoro::Task<BundleAccess>(QUrl)>;

    // Everything must outlive the object and the coroutines it starts.
    JobOutcome(QuillmossModel &model, const AppScanner::Scanner &scanner, DownloadLedger &ledger,
               SystemPaths paths = SystemPaths::fromEnvironment(), BundleProbe probe = &JobChecks::checkWritable);

    // The bundle read before the job started already carries the offered version.
    JobResult alreadyCurrent(const JobFacts &job, InstalledApp app) const;
    // The user cancelled the job before its install started.
    JobResult cancelledBeforeStart(const JobFacts &job) const;

    // The install wait ended with `error` and the app did not reach the release by itself.
    // `cancelled`: the job's own task was cancelled or the user cancelled the job.
    QCoro::Task<JobResult> failedJobResult(JobFacts job, UpdateFailure error, bool cancelled);
    // The install returned (`reported`: the app the installer answered), or it failed while
    // the app reached the release by itself (`reached`).
    QCoro::Task<JobResult> finishedJobResult(JobFacts job, bool reached, std::optional<InstalledApp> reported);

private:
    // A failure's text for the user and its report category.
    struct Described {
        QString message;
        QString category;
    };

    JobResult resultFor(const JobFacts &job, JobResult::Outcome outcome) const;
    void rememberStoreFallback(const JobFacts &job);
    Described describe(const UpdateFailure &error) const;
    // The description once the bundle was probed; nothing when App Management is in the way.
    QCoro::Task<std::optional<Described>> probeBundle(JobFacts job, UpdateFailure error, Described described);
    // The failure once it is known to be one: offline, with a download link, or plain.
    QCoro::Task<JobResult> failure(JobFacts job, UpdateFailure error, Described described);

    QuillmossModel &m_model;
    const AppScanner::Scanner &m_scanner;
    DownloadLedger &m_ledger;
    SystemPaths m_paths;
    BundleProbe m_probe;
};

} // namespace quillmoss
