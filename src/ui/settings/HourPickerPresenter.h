#pragma once

#include "ui/settings/MenuPickerPresenter.h"

#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The hours of the day, 0 to 23, each as a clock time in the app language.
class HourPickerPresenter : public quillmoss::MenuPickerPresenter
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HourPickerPresenter(QObject *parent = nullptr);
    HourPickerPresenter(AppLanguage &language, QObject *parent = nullptr);

protected:
    QList<int> makeValues() const override;
    QString makeText(int value, const QLocale &locale) const override;
};

} // namespace quillmoss
