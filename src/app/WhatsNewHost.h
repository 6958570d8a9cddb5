#pragma once

#include "app/SettingsContext.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// Presents the What's New sheet over the window of `over` each time `shown` turns true, built
// over the Settings window's context; `dismissed` tells that the sheet closed, however it did.
// Without a context, an item in a window or an engine nothing shows.
class WhatsNewHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *over MEMBER m_over NOTIFY overChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(quillmoss::SettingsContext *context MEMBER m_context NOTIFY contextChanged)
public:
    explicit WhatsNewHost(QObject *parent = nullptr);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);

signals:
    void overChanged();
    void shownChanged();
    void contextChanged();
    void dismissed();

private:
    void present();

    QQuickItem *m_over = nullptr;
    SettingsContext *m_context = nullptr;
    bool m_shown = false;
};

} // namespace quillmoss
