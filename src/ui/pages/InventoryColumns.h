#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class Foundation;

// The widths every row of the Apps page's list shares, measured through the engine's
// foundation so all rows line up and the measuring happens once per app language.
class InventoryColumns : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double statusWidth READ statusWidth CONSTANT)

public:
    explicit InventoryColumns(Foundation *foundation, QObject *parent = nullptr);
    static InventoryColumns *create(QQmlEngine *engine, QJSEngine *);

    double statusWidth() const;

private:
    Foundation *m_foundation;
};

} // namespace quillmoss
