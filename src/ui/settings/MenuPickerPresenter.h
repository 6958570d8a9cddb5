#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class AppLanguage;

// A pop-up menu over whole numbers: the rows in order, each a number and its text in the app
// language, and the row of the bound value (-1 when no row stands for it). The texts are made
// again when the app language switches.
class MenuPickerPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    // Spelled as a list of strings, the type of a menu's `rows` in QML's type checks.
    Q_PROPERTY(QList<QString> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentIndexChanged)
public:
    int value() const { return m_value; }
    void setValue(int value);
    const QStringList &rows() const { return m_rows; }
    const QList<int> &rowValues() const { return m_values; }
    int currentIndex() const;
    QString currentText() const;

    // The user picked `row`: the value becomes its number, and `picked` tells the binding's owner.
    Q_INVOKABLE void choose(int row);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void valueChanged();
    void rowsChanged();
    void currentIndexChanged();
    void picked(int value);

protected:
    explicit MenuPickerPresenter(QObject *parent = nullptr);
    // `language` must outlive it.
    MenuPickerPresenter(AppLanguage &language, QObject *parent);

    // Each subclass calls it once it is made with a language, and componentComplete in QML.
    void useLanguage(AppLanguage *language);

    // The rows' numbers in order, and the text of one in `locale`.
    virtual QList<int> makeValues() const { return {}; }
    virtual QString makeText(int value, const QLocale &locale) const;

private:
    void rebuild();

    QPointer<AppLanguage> m_language;
    int m_value = -1;
    QList<int> m_values;
    QStringList m_rows;
};

} // namespace quillmoss
