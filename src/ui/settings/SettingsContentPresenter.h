#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

class Beep;
class QuillmossModel;
class SelfUpdateControls;
class ShortcutCenter;
class UrlOpener;

// What the Appearance, Keyboard shortcuts, program-update and About blocks and the footer of
// the Settings window show and do. Made with the window's content. Main thread.
class SettingsContentPresenter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(QList<QObject *> shortcutRows READ shortcutRows CONSTANT)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY selfUpdateChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY selfUpdateChanged)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY selfUpdateChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
    Q_PROPERTY(QObject *updateSettings READ updateSettings CONSTANT)
    Q_PROPERTY(QObject *sourceSettings READ sourceSettings CONSTANT)
    Q_PROPERTY(QObject *backupSettings READ backupSettings CONSTANT)
    Q_PROPERTY(QObject *generalSettings READ generalSettings CONSTANT)
    Q_PROPERTY(QObject *ignoredApps READ ignoredApps CONSTANT)
public:
    // Everything referred to must outlive the presenter.
    struct Services {
        QuillmossModel &model;
        ShortcutCenter &shortcuts;
        Beep &beep;
        // None where the program has no updater with a feed.
        SelfUpdateControls *selfUpdate = nullptr;
        // None opens nothing.
        UrlOpener *urls = nullptr;
        // The product web site's https address; anything else opens nothing.
        QString websiteRoot = {};
        QString appVersion = {};
        // The presenters of the Updates, Sources and Backups contents; none leaves those
        // blocks empty.
        QObject *updateSettings = nullptr;
        QObject *sourceSettings = nullptr;
        QObject *backupSettings = nullptr;
        // The presenters of the General tab's move, history, startup, sharing and quitting
        // blocks, and of the Ignored apps block; none leaves those blocks empty.
        QObject *generalSettings = nullptr;
        QObject *ignoredApps = nullptr;
    };

    explicit SettingsContentPresenter(Services services, QObject *parent = nullptr);

    // `page` of the site at `root`, or none unless `root` is an https address with a host.
    static std::optional<QUrl> websitePage(const QString &root, const QString &page);

    QString appearance() const;
    Q_INVOKABLE void chooseAppearance(const QString &raw);

    QList<QObject *> shortcutRows() const { return m_rows; }
    // Every action back on its own combination, saved in full, and a toast saying so.
    Q_INVOKABLE void restoreDefaultShortcuts();

    bool canCheck() const;
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    QString lastCheckedText() const;
    Q_INVOKABLE void checkNow();

    // "privacy.html", "licenses.html" or "support.html" in the browser.
    Q_INVOKABLE void openWebPage(const QString &page);

    QString versionLine() const;

    QObject *updateSettings() const { return m_services.updateSettings; }
    QObject *sourceSettings() const { return m_services.sourceSettings; }
    QObject *backupSettings() const { return m_services.backupSettings; }
    QObject *generalSettings() const { return m_services.generalSettings; }
    QObject *ignoredApps() const { return m_services.ignoredApps; }

Q_SIGNALS:
    void appearanceChanged();
    void selfUpdateChanged();
    void versionLineChanged();

private:
    Services m_services;
    QList<QObject *> m_rows;
};

} // namespace quillmoss
