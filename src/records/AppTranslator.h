#pragma once

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QTranslator>

#include <memory>

namespace quillmoss {

class UserDefaults;

// The one translator the program installs: every translate call, from any thread, is answered
// from the catalogue of the app language (":/i18n/quillmoss_<code>.qm", the nearest one for
// the app locale), else from the development language's catalogue, which holds the English
// plural forms; a text neither holds comes out as its English key.
//
// The user defaults are the main thread's, so workers never read them: the translator keeps
// its own copy of the app language behind a lock and the main thread refreshes it whenever
// "appLanguage" changes. A text resolved during a switch comes out whole in one language or
// the other.
class AppTranslator final : public QTranslator
{
    Q_OBJECT
public:
    // Made on the main thread; `appDefaults` and `globalDefaults` must outlive it.
    AppTranslator(const UserDefaults &appDefaults, const UserDefaults &globalDefaults,
                  QString catalogueFolder = QStringLiteral(":/i18n"), QObject *parent = nullptr);
    ~AppTranslator() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override;

    // The stored choice ("" follows the system) and the locale it gives; any thread.
    QString code() const;
    QLocale locale() const;

Q_SIGNALS:
    // After the texts have switched to another language.
    void languageChanged();

private:
    void refresh();
    // The catalogue for `locale`, loaded once and kept for the translator's life, so a worker
    // never sees one go; none when no catalogue fits.
    const QTranslator *catalogue(const QLocale &locale);

    const UserDefaults &m_appDefaults;
    const UserDefaults &m_globalDefaults;
    const QString m_folder;
    QHash<QString, std::shared_ptr<QTranslator>> m_loaded;
    const QTranslator *m_development = nullptr;

    mutable QMutex m_mutex;
    QString m_code;
    QLocale m_locale;
    const QTranslator *m_current = nullptr;
};

} // namespace quillmoss
