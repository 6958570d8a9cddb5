#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quillmoss {

// The general pasteboard, as far as the app writes to it: plain text only.
class Clipboard : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")

public:
    virtual ~Clipboard() = default;
    // Replaces whatever the pasteboard held with `text`.
    virtual void putText(const QString &text) = 0;
};

} // namespace quillmoss
