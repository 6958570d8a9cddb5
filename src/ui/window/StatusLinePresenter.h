#pragma once

#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/window/SheetViewPresenter.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <tuple>

namespace quillmoss {

// The floating pill in the window's corner: while apps are picked it counts them and offers the
// batch actions; while a scan or an install runs it says how much was scanned and how often the
// app scans. It keeps no state: every answer is read afresh from the window and the model.
class StatusLinePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::SheetViewPresenter *window MEMBER m_window REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // The pick and its batch actions.
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(QString stopIgnoringTitle READ stopIgnoringTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString ignoreTitle READ ignoreTitle NOTIFY selectionChanged)
    // The scan's line.
    Q_PROPERTY(QString scannedText READ scannedText NOTIFY scanChanged)
    Q_PROPERTY(bool appsActive READ appsActive NOTIFY scanChanged)
    Q_PROPERTY(QString scanText READ scanText NOTIFY scanChanged)
    // The pill's shape, which a button changes.
    Q_PROPERTY(bool hasButton READ hasButton NOTIFY shapeChanged)
    Q_PROPERTY(int trailingPadding READ trailingPadding NOTIFY shapeChanged)
    Q_PROPERTY(int verticalPadding READ verticalPadding NOTIFY shapeChanged)
    Q_PROPERTY(int cornerRadius READ cornerRadius NOTIFY shapeChanged)

public:
    // For QML, which sets the window, the stores and the shell and then starts it.
    explicit StatusLinePresenter(QObject *parent = nullptr);
    // Started at once. `openSettings` opens the Settings window; the rest must outlive the
    // presenter.
    StatusLinePresenter(SheetViewPresenter &window, QuillmossModel &model, UserDefaults &defaults,
                        std::function<void()> openSettings, QObject *parent = nullptr);

    bool shown() const;
    bool selecting() const;
    QString selectedText() const;
    QString scannedText() const;
    bool appsActive() const;
    QString scanText() const;
    // Empty while the button does not show.
    QString stopIgnoringTitle() const;
    QString ignoreTitle() const;
    bool hasButton() const;
    int trailingPadding() const { return hasButton() ? 7 : 16; }
    int verticalPadding() const { return hasButton() ? 7 : 10; }
    int cornerRadius() const { return hasButton() ? 19 : 12; }

public Q_SLOTS:
    void showApps();
    void clear();
    // The sets are taken again at the click, so a change since the last redraw is not lost.
    void stopIgnoring();
    void ignore();
    // Settings opens on the tab that holds the scan interval.
    void openScanSettings();

Q_SIGNALS:
    // Each only when a value of its group changed.
    void shownChanged();
    void selectionChanged();
    void scanChanged();
    void shapeChanged();

protected:
    void start() override;
    QmlPresenter *builtOver() const override { return m_window; }

private:
    // What the pill shows, by the groups its signals tell apart.
    struct Face {
        bool shown = false;
        std::tuple<bool, QString, QString, QString> selection;
        std::tuple<QString, bool, QString> scan;
        bool hasButton = false;
    };
    Face face() const;
    void refresh();

    Face m_face;
    SheetViewPresenter *m_window = nullptr;
    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    AppShell *m_shell = nullptr;
    std::function<void()> m_openSettings;
};

} // namespace quillmoss
