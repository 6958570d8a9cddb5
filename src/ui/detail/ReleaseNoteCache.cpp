#include "ui/detail/ReleaseNoteCache.h"

#include "ui/detail/ReleaseNoteText.h"

#include <QCoreApplication>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace quillmoss {

namespace {

// A handful of notes are on screen at once; this many are remembered.
constexpr qsizetype remembered = 64;

} // namespace

ReleaseNoteCache::ReleaseNoteCache(Converter convert, QObject *parent)
    : QObject(parent)
    , m_convert(std::move(convert))
{}

ReleaseNoteCache &ReleaseNoteCache::shared()
{
    static ReleaseNoteCache *const instance = [] {
        auto *made = new ReleaseNoteCache([](const QString &html) { return releaseNoteLines(html); });
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *instance;
}

std::optional<QStringList> ReleaseNoteCache::lines(const QString &html)
{
    if (html.isEmpty())
        return QStringList();
    if (const auto found = m_notes.constFind(html); found != m_notes.constEnd())
        return *found;
    makeRoom();
    m_notes.insert(html, std::nullopt);
    (void)convert(this, html);
    return std::nullopt;
}

// Forgets the converted notes when there are too many; those still converting stay.
void ReleaseNoteCache::makeRoom()
{
    if (m_notes.size() < remembered)
        return;
    m_notes.removeIf([](decltype(m_notes)::iterator note) { return note.value().has_value(); });
}

QCoro::Task<void> ReleaseNoteCache::convert(QPointer<ReleaseNoteCache> self, QString html)
{
    const Converter work = self->m_convert;
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    QFuture<QStringList> conversion = QtConcurrent::run([work, html] { return work(html); });
    QStringList lines = co_await conversion;
    if (!self)
        co_return;
    self->m_notes.insert(html, std::move(lines));
    emit self->converted();
}

} // namespace quillmoss
