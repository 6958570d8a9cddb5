/*
 * Puts a replacement bundle at the installed path in a single exchange, then deletes what was
 * there before. The replacement first goes into a fresh stage folder beside the installed bundle,
 * by rename on one volume and by copy across two, so both sides of the exchange share a parent
 * volume. A failure before the exchange leaves the installed bundle as it was. Once the stage
 * folder exists, every way out of the method tries to remove it.
 */
#include "platform/BundleReplacer.h"

#include "core/FileTree.h"
#include "platform/AtomicRename.h"
#include "platform/BundleCopy.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace quillmoss {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// Failing to clean up is logged and doesn't change the result, which is settled by the time this
// is called.
void discard(const QString &folder)
{
    if (!FileTree::removeItem(folder))
        qCWarning(lcPlatform).noquote() << "Could not remove" << folder;
}

class LinuxBundleReplacer final : public BundleReplacer
{
public:
    Result<void, SystemError> replace(const QString &installed, const QString &replacement) const override
    {
        const QString stage = QFileInfo(installed).absolutePath() + QStringLiteral("/.quillmoss-replace-")
                              + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Mode 0700 keeps other users out of the bundle while it is staged.
        if (::mkdir(QFile::encodeName(stage).constData(), 0700) != 0)
            return fail(SystemError::wrapping(tr("Couldn’t prepare the replacement beside the app."), stage,
                                              SystemError::posix(errno, stage)));
        const QString staged = stage + u'/' + QFileInfo(replacement).fileName();
        // EXDEV means another volume, where a rename can't work and a copy takes its place. A copy
        // leaves the original where it was, so only a successful move has to be undone later.
        const int moveError = AtomicRename::withoutReplacing(replacement, staged);
        if (moveError != 0) {
            const auto copied = moveError == EXDEV
                                    ? BundleCopy::copy(replacement, staged)
                                    : Result<void, SystemError>(fail(SystemError::posix(moveError, staged)));
            if (!copied) {
                discard(stage);
                return fail(SystemError::wrapping(tr("Couldn’t prepare the replacement beside the app."), staged,
                                                  copied.error()));
            }
        }
        if (const int error = AtomicRename::exchange(staged, installed); error != 0) {
            // The replacement goes back where it was, so whoever tries next finds it there.
            if (moveError == 0)
                AtomicRename::withoutReplacing(staged, replacement);
            discard(stage);
            return fail(SystemError::wrapping(tr("Couldn’t put the earlier version in place."), installed,
                                              SystemError::posix(error, installed)));
        }
        // The old bundle now lies in the stage folder.
        discard(stage);
        return {};
    }
};

} // namespace

std::unique_ptr<BundleReplacer> BundleReplacer::system()
{
    return std::make_unique<LinuxBundleReplacer>();
}

} // namespace quillmoss
