#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quillmoss {

class QuillmossModel;
class SheetViewPresenter;
class UserDefaults;

// The floating pill in the window's corner: while apps are picked it counts them and offers the
// batch actions; while a scan or an install runs it says how much was scanned and how often the
// app scans. It keeps no state: every answer is read afresh from the window and the model.
class StatusLinePresenter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool selecting READ selecting NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(QString scannedText READ scannedText NOTIFY changed)
    Q_PROPERTY(bool appsActive READ appsActive NOTIFY changed)
    Q_PROPERTY(QString scanText READ scanText NOTIFY changed)
    Q_PROPERTY(QString stopIgnoringTitle READ stopIgnoringTitle NOTIFY changed)
    Q_PROPERTY(QString ignoreTitle READ ignoreTitle NOTIFY changed)
    Q_PROPERTY(bool hasButton READ hasButton NOTIFY changed)
    Q_PROPERTY(int trailingPadding READ trailingPadding NOTIFY changed)
    Q_PROPERTY(int verticalPadding READ verticalPadding NOTIFY changed)
    Q_PROPERTY(int cornerRadius READ cornerRadius NOTIFY changed)

public:
    // `openSettings` opens the Settings window; the rest must outlive the presenter.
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
    void changed();

private:
    SheetViewPresenter &m_window;
    QuillmossModel &m_model;
    UserDefaults &m_defaults;
    std::function<void()> m_openSettings;
};

} // namespace quillmoss
