#pragma once

#include "ui/settings/MenuPickerPresenter.h"

#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The days of the week from the first day of the system's region, each named in the app
// language.
class WeekdayPickerPresenter : public quillmoss::MenuPickerPresenter
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WeekdayPickerPresenter(QObject *parent = nullptr);
    WeekdayPickerPresenter(AppLanguage &language, QObject *parent = nullptr);

protected:
    QList<int> makeValues() const override;
    QString makeText(int value, const QLocale &locale) const override;
};

} // namespace quillmoss
