/*
 * Shows a stored language code as a menu position and text, and writes a pick back to the same
 * store. Control runs in a loop: choose() sets the key, the change signal of UserDefaults leads to
 * read(), and read() updates m_selection, so the selection follows the store and not the click. A
 * change of AppLanguage emits both signals again, since the first row's text is translated. Both
 * sources are connected in use(), reached from the second constructor or from componentComplete().
 */
#include "ui/settings/LanguagePickerPresenter.h"

#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "ui/foundation/AppLanguage.h"
#include "ui/foundation/Foundation.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlInfo>

namespace quillmoss {

namespace {
QString sameAsSystem()
{
    return QCoreApplication::translate("Quillmoss", "Same as macOS");
}
} // namespace

LanguagePickerPresenter::LanguagePickerPresenter(QObject *parent)
    : QObject(parent)
    , m_languages(supportedAppLanguages())
{
    // The model holds the rows it was last given, so it is filled once here and again at each
    // rowsChanged.
    connect(this, &LanguagePickerPresenter::rowsChanged, this, [this] { m_rowModel.setRows(rows()); });
    m_rowModel.setRows(rows());
}

LanguagePickerPresenter::LanguagePickerPresenter(UserDefaults &defaults, AppLanguage &language, QStringList languages,
                                                 QObject *parent)
    : QObject(parent)
    , m_languages(std::move(languages))
{
    connect(this, &LanguagePickerPresenter::rowsChanged, this, [this] { m_rowModel.setRows(rows()); });
    m_rowModel.setRows(rows());
    use(&defaults, &language);
}

QList<LanguageRow> LanguagePickerPresenter::rows() const
{
    QList<LanguageRow> rows{{QString(), sameAsSystem()}, {QString(), QString(), true}};
    // A language's own name is shown as it is, in every app language.
    for (const QString &code : m_languages)
        rows.append({code, ownLanguageName(code)});
    return rows;
}

int LanguagePickerPresenter::currentIndex() const
{
    // The empty code is settled before the lookup, as it stands for row 0 and not for an entry of
    // m_languages.
    if (m_selection.isEmpty())
        return 0;
    const auto position = m_languages.indexOf(m_selection);
    // Two fixed rows come before the languages: position 0 gives row 2, position 3 gives row 5.
    return position < 0 ? -1 : static_cast<int>(position) + 2;
}

QString LanguagePickerPresenter::currentText() const
{
    if (m_selection.isEmpty())
        return sameAsSystem();
    // A stored code outside the list is shown as the bare code.
    return m_languages.contains(m_selection) ? ownLanguageName(m_selection) : m_selection;
}

void LanguagePickerPresenter::choose(const QString &code)
{
    // Without defaults there is nowhere to store the pick, and picking the current row again
    // writes nothing.
    if (!m_defaults || code == m_selection)
        return;
    UserDefaults &defaults = *m_defaults;
    // The next launch's language first: storing "appLanguage" switches every window at once, and
    // this menu may be rebuilt with them.
    applyAppLanguage(code, defaults);
    defaults.setString(storageKey, code);
}

void LanguagePickerPresenter::componentComplete()
{
    // Defaults given to the constructor are already connected; a second use() would connect them
    // twice.
    if (m_defaults)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        use(&foundation->defaults(), &foundation->language());
    else
        qmlWarning(this) << "LanguagePickerPresenter needs an engine with the foundation attached";
}

void LanguagePickerPresenter::use(UserDefaults *defaults, AppLanguage *language)
{
    m_defaults = defaults;
    m_language = language;
    connect(defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == storageKey)
            read();
    });
    connect(language, &AppLanguage::changed, this, &LanguagePickerPresenter::rowsChanged);
    connect(language, &AppLanguage::changed, this, &LanguagePickerPresenter::selectionChanged);
    // Picks up a code stored before the connections were made.
    read();
}

void LanguagePickerPresenter::read()
{
    const QString stored = m_defaults ? m_defaults->stringValue(storageKey).value_or(QString()) : QString();
    // A missing key reads as the empty code, the same as the system's language.
    if (stored == m_selection)
        return;
    m_selection = stored;
    Q_EMIT selectionChanged();
}

} // namespace quillmoss
