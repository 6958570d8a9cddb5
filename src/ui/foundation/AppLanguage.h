#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class AppTranslator;

// The app language as views and presenters see it: the stored choice, a signal after the
// texts have switched (presenters rebuild the texts they made then), and capitals as the app
// language writes them.
class AppLanguage final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A binding that writes capitals passes it to upper(), so the capitals follow a switch:
    //     text: AppLanguage.upper(caption, AppLanguage.code)
    Q_PROPERTY(QString code READ code NOTIFY changed)
public:
    // `translator` must outlive it.
    explicit AppLanguage(const AppTranslator &translator, QObject *parent = nullptr);

    // "" while the app follows the system.
    QString code() const;
    QLocale locale() const;
    // Capitals as the app language writes them (Turkish gives a dotted İ for i). `code` is only
    // read by the binding that calls it, which so learns of a switch.
    Q_INVOKABLE QString upper(const QString &text, const QString &code) const;

    static AppLanguage *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void changed();

private:
    const AppTranslator &m_translator;
};

} // namespace quillmoss
