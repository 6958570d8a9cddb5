#pragma once

#include "ui/foundation/RowListModel.h"
#include "ui/settings/LanguageRow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class AppLanguage;
class UserDefaults;

// The language menu: "Same as macOS" (the empty code), a separator, then every language the app
// carries, each named in itself. The choice is "appLanguage" in the app's defaults; a choice that
// changes it also makes it the language of the next launch. Showing the menu writes nothing.
class LanguagePickerPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The rows of `rows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    // -1 while the stored code is none the menu lists.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY selectionChanged)
public:
    static inline const QString storageKey = QStringLiteral("appLanguage");

    explicit LanguagePickerPresenter(QObject *parent = nullptr);
    // `defaults` (the app's own) and `language` must outlive it; `languages` are the codes listed
    // after the separator, in order.
    LanguagePickerPresenter(UserDefaults &defaults, AppLanguage &language, QStringList languages,
                            QObject *parent = nullptr);

    QList<LanguageRow> rows() const;
    QAbstractItemModel *rowModel() { return &m_rowModel; }
    QString selection() const { return m_selection; }
    int currentIndex() const;
    QString currentText() const;

    // The user picked `code` ("" for the system's language).
    Q_INVOKABLE void choose(const QString &code);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();

private:
    void use(UserDefaults *defaults, AppLanguage *language);
    void read();

    QPointer<UserDefaults> m_defaults;
    QPointer<AppLanguage> m_language;
    QStringList m_languages;
    QString m_selection;
    // By position: the first two rows have no code.
    RowListModel<LanguageRow> m_rowModel;
};

} // namespace quillmoss
