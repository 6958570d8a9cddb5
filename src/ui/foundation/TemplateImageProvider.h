#pragma once

#include <QMutex>
#include <QQuickImageProvider>
#include <QSet>
#include <QString>

namespace quillmoss {

// The one-colour pictures the app carries under ":/Assets" (the logo), drawn in the colour a
// view asks for: image://template/NAME?color=COLOUR. The picture keeps its proportions inside
// the size asked for (its source size; one side alone scales the other with it), else it is
// drawn at its own size. A name the app does not carry draws as a transparent image and logs
// one warning.
class TemplateImageProvider final : public QQuickImageProvider
{
public:
    TemplateImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    void warnOnce(const QString &name);

    QMutex m_mutex;
    QSet<QString> m_warned;
};

} // namespace quillmoss
