#pragma once

#include "records/SettingsEnums.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/window/SheetViewPresenter.h"
#include "ui/window/SidebarEntry.h"

#include <QAbstractItemModel>

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The window's leading column: the counts and badges of its page entries, the footer, and the
// mark whose click turns it edge-on, switches the appearance while it is edge-on and lets it
// settle. The view animates each phase and reports when the first is over, so the appearance
// never changes while the mark faces the user.
class SidebarPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::SheetViewPresenter *window MEMBER m_window REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_tools REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    // Where the appearance and Reduce Motion are read; none: light, and motion never reduced.
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation)
    // Undefined for no count.
    Q_PROPERTY(QVariant appsCount READ appsCountValue NOTIFY countsChanged)
    Q_PROPERTY(QVariant updatesCount READ updatesCountValue NOTIFY countsChanged)
    Q_PROPERTY(QVariant ignoredCount READ ignoredCountValue NOTIFY countsChanged)
    Q_PROPERTY(QVariant toolsCount READ toolsCountValue NOTIFY countsChanged)
    Q_PROPERTY(QVariant backupsCount READ backupsCountValue NOTIFY countsChanged)
    Q_PROPERTY(QString backupsBadge READ backupsBadge NOTIFY countsChanged)
    // One SidebarEntry per page, in the order of the pages.
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(QString collapseTitle READ collapseTitle NOTIFY collapsedChanged)
    Q_PROPERTY(double markTurn READ markTurn NOTIFY markChanged)
    Q_PROPERTY(bool markLifted READ markLifted NOTIFY markChanged)

public:
    struct Collaborators {
        SheetViewPresenter &window;
        QuillmossModel &model;
        ToolCenter &tools;
        UserDefaults &defaults;
        // The scheme the window draws in now, which a System setting leaves to the desktop.
        std::function<bool()> isDark;
        std::function<bool()> reduceMotion;
        // Opens the Settings window.
        std::function<void()> openSettings = {};
    };

    // For QML, which sets the stores and the shell and then starts it.
    explicit SidebarPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit SidebarPresenter(Collaborators collaborators, QObject *parent = nullptr);

    qint64 appsCount() const;
    qint64 updatesCount() const;
    std::optional<qint64> ignoredCount() const;
    std::optional<qint64> toolsCount() const;
    std::optional<qint64> backupsCount() const;
    // Empty once the Backups page has been seen.
    QString backupsBadge() const;
    // The count beside `tab`'s entry; none for a page that shows none now.
    std::optional<qint64> countOf(SheetTab tab) const;
    QList<SidebarEntry> entryRows() const;
    QAbstractItemModel *entries() const { return m_entries; }
    QString collapseTitle() const;
    double markTurn() const { return m_markTurn; }
    bool markLifted() const { return m_markLifted; }

public Q_SLOTS:
    void toggleCollapsed();
    void openSettings();
    // The mark's click.
    void turnMark();
    // The view's rise to edge-on ended: the appearance switches behind the edge-on mark.
    void markRaised();
    // The view's finishing turn ended: the mark is back at rest and takes clicks again.
    void markSettled();

Q_SIGNALS:
    void countsChanged();
    void collapsedChanged();
    void markChanged();

protected:
    void start() override;
    QmlPresenter *builtOver() const override { return m_window; }

private:
    static QVariant valueOf(std::optional<qint64> count);
    QVariant appsCountValue() const { return appsCount(); }
    QVariant updatesCountValue() const { return updatesCount(); }
    QVariant ignoredCountValue() const { return valueOf(ignoredCount()); }
    QVariant toolsCountValue() const { return valueOf(toolsCount()); }
    QVariant backupsCountValue() const { return valueOf(backupsCount()); }
    bool shows(const QString &key) const;
    void setMark(double turn, bool lifted);
    void refreshEntries() { m_entries->setRows(entryRows()); }

    RowListModel<SidebarEntry> *m_entries = new RowListModel<SidebarEntry>(this);
    SheetViewPresenter *m_window = nullptr;
    QuillmossModel *m_model = nullptr;
    ToolCenter *m_tools = nullptr;
    UserDefaults *m_defaults = nullptr;
    AppShell *m_shell = nullptr;
    Foundation *m_foundation = nullptr;
    std::function<bool()> m_isDark;
    std::function<bool()> m_reduceMotion;
    std::function<void()> m_openSettings;
    double m_markTurn = 0;
    bool m_markLifted = false;
    Appearance m_target = Appearance::dark;
};

} // namespace quillmoss
