#pragma once

#include <QMutex>
#include <QQuickImageProvider>
#include <QSet>
#include <QString>

namespace quillmoss {

// The symbols views name, drawn from the line icons the app carries under ":/Symbols":
// image://symbol/NAME?size=POINTS&weight=WEIGHT&color=COLOUR. A symbol is a square of its point
// size, drawn at the pixels the view asks for (its source size, which Qt Quick multiplies by the
// screen's scale). A name ending in ".fill" is the filled form of its icon. A name the app does
// not carry draws as a transparent square and logs one warning.
class SymbolImageProvider final : public QQuickImageProvider
{
public:
    SymbolImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    void warnOnce(const QString &name);

    QMutex m_mutex;
    QSet<QString> m_warned;
};

} // namespace quillmoss
