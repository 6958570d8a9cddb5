/*
 * Supplies the 24 hours and their texts to the menu picker it derives from.
 */
#include "ui/settings/HourPickerPresenter.h"

#include "ui/settings/PickerTexts.h"

namespace quillmoss {

HourPickerPresenter::HourPickerPresenter(QObject *parent)
    : MenuPickerPresenter(parent)
{}

HourPickerPresenter::HourPickerPresenter(AppLanguage &language, QObject *parent)
    : MenuPickerPresenter(language, parent)
{
    // By now virtual calls reach this class's `makeValues` and `makeText`, which they can't while
    // the base constructor runs.
    useLanguage(&language);
}

QList<int> HourPickerPresenter::makeValues() const
{
    QList<int> hours;
    for (int hour = 0; hour < 24; ++hour)
        hours.append(hour);
    return hours;
}

QString HourPickerPresenter::makeText(int value, const QLocale &locale) const
{
    return hourText(value, locale);
}

} // namespace quillmoss
