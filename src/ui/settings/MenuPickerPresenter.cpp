/*
 * Keeps a bound number and two parallel lists, the rows' numbers and their texts, which rebuild()
 * makes through the virtual makeValues() and makeText(). The current row is not stored but looked
 * up from the number, so both setValue() and rebuild() compare it before and after to decide on
 * currentIndexChanged.
 */
#include "ui/settings/MenuPickerPresenter.h"

#include "ui/foundation/AppLanguage.h"
#include "ui/foundation/Foundation.h"

#include <QQmlEngine>
#include <QQmlInfo>

namespace quillmoss {

MenuPickerPresenter::MenuPickerPresenter(QObject *parent)
    : QObject(parent)
{}

MenuPickerPresenter::MenuPickerPresenter(AppLanguage &language, QObject *parent)
    : QObject(parent)
    , m_language(&language)
{}

void MenuPickerPresenter::setValue(int value)
{
    if (value == m_value)
        return;
    // Going from one unlisted number to another leaves the row at -1, so only valueChanged goes
    // out.
    const int before = currentIndex();
    m_value = value;
    Q_EMIT valueChanged();
    if (currentIndex() != before)
        Q_EMIT currentIndexChanged();
}

int MenuPickerPresenter::currentIndex() const
{
    return static_cast<int>(m_values.indexOf(m_value));
}

QString MenuPickerPresenter::currentText() const
{
    const int row = currentIndex();
    return row < 0 ? QString() : m_rows.at(row);
}

void MenuPickerPresenter::choose(int row)
{
    if (row < 0 || row >= m_values.size())
        return;
    const int value = m_values.at(row);
    // The value is set first, so a handler of picked already reads the new one. picked goes out
    // even when the row was the current one.
    setValue(value);
    Q_EMIT picked(value);
}

void MenuPickerPresenter::componentComplete()
{
    if (m_language)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        useLanguage(&foundation->language());
    else
        qmlWarning(this) << "A menu picker needs an engine with the foundation attached";
}

// Leads to virtual calls through rebuild(), so the constructors here leave it to the subclass:
// during base construction its overrides would not run.
void MenuPickerPresenter::useLanguage(AppLanguage *language)
{
    if (m_language && m_language != language)
        disconnect(m_language, nullptr, this, nullptr);
    m_language = language;
    connect(language, &AppLanguage::changed, this, &MenuPickerPresenter::rebuild);
    rebuild();
}

void MenuPickerPresenter::rebuild()
{
    const QLocale locale = m_language ? m_language->locale() : QLocale();
    // Taken from the old numbers: with value 5, going from {3, 5} to {5} moves the row from 1 to
    // 0.
    const int before = currentIndex();
    m_values = makeValues();
    m_rows.clear();
    for (const int value : m_values)
        m_rows.append(makeText(value, locale));
    Q_EMIT rowsChanged();
    if (currentIndex() != before)
        Q_EMIT currentIndexChanged();
}

QString MenuPickerPresenter::makeText(int value, const QLocale &locale) const
{
    return locale.toString(value);
}

} // namespace quillmoss
