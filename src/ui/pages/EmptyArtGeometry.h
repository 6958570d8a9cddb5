#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace quillmoss {

// Where the pieces of an empty state's illustration sit, in points from the art's centre
// (x to the right, y downwards, angles clockwise): the two cards fan out once the state is
// shown, and the four decorations around them grow in and then swing towards their drift.
class EmptyArtGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int decorationCount READ decorationCount CONSTANT)
    // The check mark of an empty list, for a Scribble in a `frame` of 64.
    Q_PROPERTY(QVariantList checkPath READ checkPathList CONSTANT)

public:
    enum class Shape { disc, square, ring, sparkle };
    Q_ENUM(Shape)

    struct Decoration {
        Shape shape;
        double size;
        QPointF position;
        QPointF drift;
        double baseAngle;
    };
    struct Pose {
        QPointF offset;
        double angle = 0;
        double scale = 1;
        double opacity = 1;
        bool operator==(const Pose &) const = default;
    };

    static const std::array<Decoration, 4> decorations;
    // The check mark of an empty list, in its 64-point frame, y downwards.
    static const std::array<QPointF, 3> checkPath;

    static Pose decorationPose(const Decoration &decoration, bool shown, bool drifting);
    static Pose backCardPose(bool shown);
    static Pose frontCardPose(bool shown);

    explicit EmptyArtGeometry(QObject *parent = nullptr);

    QVariantList checkPathList() const;
    int decorationCount() const { return int(decorations.size()); }
    // Maps {shape, shapeName, size, x, y, angle, scale, opacity}, offsets from the art's centre.
    Q_INVOKABLE QVariantMap decoration(int index, bool shown, bool drifting) const;
    // Maps {x, y, angle}.
    Q_INVOKABLE QVariantMap backCard(bool shown) const;
    Q_INVOKABLE QVariantMap frontCard(bool shown) const;
};

} // namespace quillmoss
