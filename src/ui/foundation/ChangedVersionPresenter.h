#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The text of an offered version beside the installed one: the part they share without a
// colour of its own, then the part that changed in `accent`, as one styled text. Versions come
// from outside, so both parts are escaped: markup in them shows as the characters it is, and
// runs of spaces stay.
class ChangedVersionPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString installed READ installed WRITE setInstalled NOTIFY changed)
    Q_PROPERTY(QString offered READ offered WRITE setOffered NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
    // For Text.StyledText.
    Q_PROPERTY(QString styledText READ styledText NOTIFY changed)
    Q_PROPERTY(QString unchangedPart READ unchangedPart NOTIFY changed)
    Q_PROPERTY(QString changedPart READ changedPart NOTIFY changed)
public:
    using QObject::QObject;

    QString installed() const { return m_installed; }
    void setInstalled(const QString &installed);
    QString offered() const { return m_offered; }
    void setOffered(const QString &offered);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    QString styledText() const;
    QString unchangedPart() const;
    QString changedPart() const;

Q_SIGNALS:
    void changed();

private:
    QString m_installed;
    QString m_offered;
    QColor m_accent;
};

} // namespace quillmoss
