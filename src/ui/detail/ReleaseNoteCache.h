#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

// Release notes as display lines, each note converted once, off the main thread, and then
// remembered: views ask on every draw. A note not converted yet answers nothing and its
// conversion starts; `converted` says when lines came in, and the views that show notes ask
// again. Lives on the application's thread and is used only there.
class ReleaseNoteCache final : public QObject
{
    Q_OBJECT
public:
    // Turns a note into its lines; called on a worker thread.
    using Converter = std::function<QStringList(const QString &html)>;

    explicit ReleaseNoteCache(Converter convert, QObject *parent = nullptr);

    // The one the views share, converting with releaseNoteLines; made on first use on the
    // application's thread and never destroyed.
    static ReleaseNoteCache &shared();

    // The note's lines once converted; nothing while it converts. No notes have no lines.
    std::optional<QStringList> lines(const QString &html);

Q_SIGNALS:
    // A note's lines came in.
    void converted();

private:
    static QCoro::Task<void> convert(QPointer<ReleaseNoteCache> self, QString html);
    void makeRoom();

    Converter m_convert;
    // Nothing while the note converts.
    QHash<QString, std::optional<QStringList>> m_notes;
};

} // namespace quillmoss
