#pragma once

#include "model/QuillmossModel.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "ui/foundation/AppShell.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// Presents the What's New sheet over the window of `over` each time `shown` turns true;
// `dismissed` tells that the sheet closed, however it did. Without the model, the defaults, the
// shell, an item in a window or an engine nothing shows; without `urls` its link opens nothing.
class WhatsNewHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *over MEMBER m_over NOTIFY overChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model NOTIFY storesChanged)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults NOTIFY storesChanged)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell NOTIFY storesChanged)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls NOTIFY storesChanged)
    Q_PROPERTY(QString websiteRoot MEMBER m_websiteRoot NOTIFY storesChanged)
public:
    explicit WhatsNewHost(QObject *parent = nullptr);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);

signals:
    void overChanged();
    void shownChanged();
    void storesChanged();
    void dismissed();

private:
    void present();

    QQuickItem *m_over = nullptr;
    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    AppShell *m_shell = nullptr;
    UrlOpener *m_urls = nullptr;
    QString m_websiteRoot;
    bool m_shown = false;
};

} // namespace quillmoss
