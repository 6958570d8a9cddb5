#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// What a screen reader says for a list row: the row's texts in the order they are drawn, as
// one name. Every row builds its name here, so all rows read alike: blank parts (a cell that
// shows nothing right now) drop out instead of leaving a pause.
class RowSpeech : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The parts, trimmed, without the blank ones, joined by ", ".
    Q_INVOKABLE static QString spoken(const QStringList &parts);
    // An installed and an offered version as the row draws them: "2.1 → 2.2"; one alone when
    // the other is unknown or both are the same.
    Q_INVOKABLE static QString versionChange(const QString &from, const QString &to);
};

} // namespace quillmoss
