#include "move/MoveCenter.h"

#include "core/AtomicFile.h"
#include "history/HistoryStore.h"
#include "move/MoveLog.h"
#include "platform/FileChooser.h"
#include "platform/FileViewer.h"
#include "records/AppLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QTimeZone>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <mutex>

namespace quillmoss {

namespace {

const QString moveExtension = QStringLiteral("quillmoss");

std::mutex iconRendererMutex;
MoveCenter::IconRenderer iconRenderer;

bool needsBrewfile(const MoveFile &file)
{
    if (!file.tools.homebrew.isEmpty())
        return true;
    return std::any_of(file.apps.cbegin(), file.apps.cend(),
                       [](const MoveFile::App &app) { return app.homebrewToken.has_value(); });
}

} // namespace

QString MoveCenter::defaultFileName(Timestamp createdAt)
{
    // The day in UTC, so the name does not depend on where the old Mac was.
    const QString day = createdAt.toDateTime().toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("Quillmoss apps %1.%2").arg(day, moveExtension);
}

QString MoveCenter::moveFilePath(const QString &chosen)
{
    // Desktop save dialogs hand back the name as typed; the import looks for the ending.
    if (chosen.endsWith(QLatin1Char('.') + moveExtension))
        return chosen;
    return chosen + QLatin1Char('.') + moveExtension;
}

QString MoveCenter::brewfilePath(const QString &moveFilePath)
{
    const QFileInfo info(moveFilePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".Brewfile"));
}

QCoro::Task<void> MoveCenter::saveMoveFile(MoveFile file)
{
    FileChooser::SaveRequest request{defaultFileName(file.createdAt),
                                     localizedInAppLanguage(QT_TRANSLATE_NOOP(
                                         "Quillmoss", "Open this file in Quillmoss on your new Mac to set it up.")),
                                     {moveExtension}};
    QPointer<MoveCenter> self(this);
    const std::optional<QString> chosen = co_await m_chooser.saveFile(std::move(request));
    if (!self || !chosen || chosen->isEmpty()) {
        qCInfo(lcMove) << "Export not saved: no file was chosen";
        co_return;
    }
    const QString path = moveFilePath(*chosen);
    // Encoding hundreds of icons and syncing the file to disk would stall the window. The
    // future is named: awaiting a temporary one does not keep it alive.
    QFuture<std::optional<QString>> writing = QtConcurrent::run([path, file]() -> std::optional<QString> {
        const Result<void, FileError> written = AtomicFile::write(path, MoveFile::encoded(file));
        if (!written)
            return written.error().message();
        return std::nullopt;
    });
    const std::optional<QString> notWritten = co_await writing;
    if (notWritten)
        qCWarning(lcMove).noquote() << "Export not saved:" << *notWritten;
    if (!self || notWritten)
        co_return;
    qCInfo(lcMove).noquote() << "Exported" << file.apps.size() << "apps to" << path;
    m_history.record(exportEntry(file.apps.size()));
    const QString brewfile = brewfilePath(path);
    if (needsBrewfile(file) && brewfile != path) {
        // The move file alone carries everything the import needs; the Brewfile is a courtesy.
        const QByteArray text = MoveFile::brewfileText(file).toUtf8();
        QFuture<void> brewfileWriting = QtConcurrent::run([brewfile, text] {
            if (const Result<void, FileError> written = AtomicFile::write(brewfile, text); !written)
                qCWarning(lcMove).noquote() << "No Brewfile beside the export:" << written.error().message();
        });
        co_await brewfileWriting;
        if (!self)
            co_return;
    }
    m_viewer.reveal(path);
}

HistoryEntry MoveCenter::exportEntry(qsizetype apps) const
{
    const QString title = QStringLiteral("Move to a new Mac");
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::move;
    entry.itemID = QStringLiteral("export");
    entry.name = title;
    entry.source = title;
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = {HistoryEntry::Outcome::Exported{apps}};
    return entry;
}

void MoveCenter::setIconRenderer(IconRenderer renderer)
{
    const std::lock_guard lock(iconRendererMutex);
    iconRenderer = std::move(renderer);
}

std::optional<QByteArray> MoveCenter::appIconPNG(const QString &bundlePath)
{
    IconRenderer renderer;
    {
        const std::lock_guard lock(iconRendererMutex);
        renderer = iconRenderer;
    }
    if (!renderer)
        return std::nullopt;
    QByteArray png = renderer(bundlePath);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

} // namespace quillmoss
