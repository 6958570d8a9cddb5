#pragma once

#include "records/SettingsEnums.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/ManualAppEntry.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace quillmoss {

class QuillmossModel;
class SettingsState;

Q_MOC_INCLUDE("model/QuillmossModel.h")

// What the Updates tab's blocks show beyond the model's own switches: the last check's time,
// the apps kept manual and those that may join them, the scan interval, and the memory note
// under "Updates at once". The switches bind the model (`model`) directly. Main thread.
class UpdateSettingsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's content")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ modelObject CONSTANT)
    Q_PROPERTY(QObject *pause READ pause CONSTANT)
    Q_PROPERTY(QString scanInterval READ scanInterval NOTIFY scanIntervalChanged)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY lastCheckedTextChanged)
    // The rows of `manualRows()` and `candidates()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *manualRows READ manualRowModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *candidates READ candidateModel CONSTANT)
    Q_PROPERTY(bool showsAddApp READ showsAddApp NOTIFY listsChanged)
    Q_PROPERTY(QString memoryNote READ memoryNoteText NOTIFY memoryNoteChanged)
    Q_PROPERTY(bool memoryWarns READ memoryWarns NOTIFY memoryNoteChanged)

public:
    struct Services {
        QuillmossModel &model;
        // The window's state, which keeps "Updates at once"; none reads as automatic.
        SettingsState *state = nullptr;
        // Installed memory in bytes.
        std::uint64_t physicalMemory = 0;
        // The pause control's presenter for the pause row; none leaves the row out.
        QObject *pause = nullptr;
    };

    struct MemoryNote {
        QString text;
        bool warns = false;
    };

    // `model` and `state` must outlive it.
    explicit UpdateSettingsPresenter(Services services, QObject *parent = nullptr);

    // "—" before any check; else the time of day alone, in `locale`.
    static QString lastCheckedTime(const std::optional<QDateTime> &date, const QLocale &locale);
    // The line under "Updates at once": a warning when that many installs at once may starve a
    // Mac of this much memory.
    static MemoryNote memoryNote(ConcurrentUpdates choice, std::uint64_t physicalMemory);

    QuillmossModel *modelObject() const;
    QObject *pause() const { return m_pause; }
    QString scanInterval() const;
    Q_INVOKABLE void chooseScanInterval(const QString &raw);
    QString lastCheckedText() const;

    // Each row: "id", "name" (the display name), "appName" (the bundle's own name), "path".
    QList<ManualAppEntry> manualRows() const;
    QList<ManualAppEntry> candidates() const;
    QAbstractItemModel *manualRowModel() { return &m_manualRowModel; }
    QAbstractItemModel *candidateModel() { return &m_candidateModel; }
    bool showsAddApp() const;
    // Back to automatic updates; onto the manual list.
    Q_INVOKABLE void removeManual(const QString &id);
    Q_INVOKABLE void pickManual(const QString &id);

    QString memoryNoteText() const { return currentNote().text; }
    bool memoryWarns() const { return currentNote().warns; }

Q_SIGNALS:
    void scanIntervalChanged();
    void lastCheckedTextChanged();
    void listsChanged();
    void memoryNoteChanged();

private:
    MemoryNote currentNote() const;

    QuillmossModel &m_model;
    QPointer<SettingsState> m_state;
    std::uint64_t m_memory;
    RowListModel<ManualAppEntry> m_manualRowModel;
    RowListModel<ManualAppEntry> m_candidateModel;
    QObject *m_pause;
};

} // namespace quillmoss
