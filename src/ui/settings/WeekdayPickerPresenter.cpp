/*
 * Gives the menu picker its weekdays, ordered from the system's first weekday, and names each in
 * the locale asked for.
 */
#include "ui/settings/WeekdayPickerPresenter.h"

#include "ui/settings/PickerTexts.h"

namespace quillmoss {

WeekdayPickerPresenter::WeekdayPickerPresenter(QObject *parent)
    : MenuPickerPresenter(parent)
{}

WeekdayPickerPresenter::WeekdayPickerPresenter(AppLanguage &language, QObject *parent)
    : MenuPickerPresenter(language, parent)
{
    // Virtual calls made while the base constructor runs do not reach this class's overrides; from
    // this body they do.
    useLanguage(&language);
}

QList<int> WeekdayPickerPresenter::makeValues() const
{
    return weekdayOrder(systemFirstWeekday());
}

QString WeekdayPickerPresenter::makeText(int value, const QLocale &locale) const
{
    return weekdayName(value, locale);
}

} // namespace quillmoss
