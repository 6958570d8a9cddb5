#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// One read-only size of the metrics, in points (pixels at scale 1); moc expands it because it is
// defined before the class that uses it.
#define QUILLMOSS_METRIC(metricName, points)                                                                           \
    Q_PROPERTY(qreal metricName READ metricName CONSTANT)                                                              \
public:                                                                                                                \
    qreal metricName() const                                                                                           \
    {                                                                                                                  \
        return points;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
private:

namespace quillmoss {

// The sizes views share: the text sizes, the corner radii and the spacings of stacked items.
// A view takes a size from here whenever it means one of these; a number written in a view is a
// size meant for that one place.
class Metrics final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Text, smallest first.
    QUILLMOSS_METRIC(textMini, 10)
    QUILLMOSS_METRIC(textCaption, 11)
    QUILLMOSS_METRIC(textCompact, 11.5)
    QUILLMOSS_METRIC(textSmall, 12)
    QUILLMOSS_METRIC(textNote, 12.5)
    QUILLMOSS_METRIC(textBody, 13)
    QUILLMOSS_METRIC(textEmphasis, 13.5)
    QUILLMOSS_METRIC(textLarge, 14)
    QUILLMOSS_METRIC(textCallout, 15)
    // Titles, smallest first.
    QUILLMOSS_METRIC(titleSmall, 18)
    QUILLMOSS_METRIC(titleCompact, 20)
    QUILLMOSS_METRIC(titleMedium, 22)
    QUILLMOSS_METRIC(titleLarge, 24)
    QUILLMOSS_METRIC(titleSheet, 28)
    QUILLMOSS_METRIC(titlePage, 30)
    QUILLMOSS_METRIC(titleHero, 52)
    // Corner radii, smallest first.
    QUILLMOSS_METRIC(radiusHairline, 2)
    QUILLMOSS_METRIC(radiusMark, 3)
    QUILLMOSS_METRIC(radiusTiny, 4)
    QUILLMOSS_METRIC(radiusCheck, 5)
    QUILLMOSS_METRIC(radiusMenu, 6)
    QUILLMOSS_METRIC(radiusSegment, 7)
    QUILLMOSS_METRIC(radiusTip, 8)
    QUILLMOSS_METRIC(radiusChip, 9)
    QUILLMOSS_METRIC(radiusRow, 10)
    QUILLMOSS_METRIC(radiusButton, 11)
    QUILLMOSS_METRIC(radiusField, 12)
    QUILLMOSS_METRIC(radiusAlert, 14)
    QUILLMOSS_METRIC(radiusToast, 16)
    QUILLMOSS_METRIC(radiusCard, 18)
    QUILLMOSS_METRIC(radiusPanel, 20)
    // Spacing between stacked items, smallest first.
    QUILLMOSS_METRIC(spacingHairline, 2)
    QUILLMOSS_METRIC(spacingTight, 4)
    QUILLMOSS_METRIC(spacingSnug, 6)
    QUILLMOSS_METRIC(spacingSmall, 8)
    QUILLMOSS_METRIC(spacingMedium, 12)
    QUILLMOSS_METRIC(spacingLoose, 14)
    QUILLMOSS_METRIC(spacingLarge, 16)
    QUILLMOSS_METRIC(spacingSection, 24)
    QUILLMOSS_METRIC(spacingPage, 32)
public:
    using QObject::QObject;
};

} // namespace quillmoss

#undef QUILLMOSS_METRIC
