#pragma once

#include "ui/foundation/RowListModel.h"
#include "ui/settings/OptionRow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class AppLanguage;

// The options of one option type for a choice (a segmented control, a menu), in the type's order:
// each {value, title}, the value being what a binding stores (the raw text; the count for
// "KeptVersions", the days for "HistoryRetention", the case's name for "DataBackupScope") and the
// title in the app language, made again when the language switches. `type` names the type by its
// C++ name; another name lists nothing and says so.
class OptionList : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    // The rows of `options()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *options READ optionModel CONSTANT)
public:
    explicit OptionList(QObject *parent = nullptr);
    // `language` must outlive it.
    OptionList(AppLanguage &language, QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type);
    QList<OptionRow> options() const;
    QAbstractItemModel *optionModel() { return &m_optionModel; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void typeChanged();
    void optionsChanged();

private:
    QPointer<AppLanguage> m_language;
    QString m_type;
    bool m_complete = false;
    RowListModel<OptionRow> m_optionModel;
};

} // namespace quillmoss
