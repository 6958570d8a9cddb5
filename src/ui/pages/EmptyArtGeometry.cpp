#include "ui/pages/EmptyArtGeometry.h"

#include <QMetaEnum>

namespace quillmoss {

namespace {

QVariantMap poseMap(const EmptyArtGeometry::Pose &pose)
{
    return {{QStringLiteral("x"), pose.offset.x()},
            {QStringLiteral("y"), pose.offset.y()},
            {QStringLiteral("angle"), pose.angle},
            {QStringLiteral("scale"), pose.scale},
            {QStringLiteral("opacity"), pose.opacity}};
}

} // namespace

const std::array<EmptyArtGeometry::Decoration, 4> EmptyArtGeometry::decorations = {{
    {Shape::disc, 10, {-52, -34}, {0, -4}, 0},
    {Shape::square, 7, {50, 34}, {3, 2}, 45},
    {Shape::ring, 9, {44, -44}, {-2, -3}, 0},
    {Shape::sparkle, 11, {-46, 38}, {2, 3}, 0},
}};

const std::array<QPointF, 3> EmptyArtGeometry::checkPath = {{{21, 33}, {29, 42}, {44, 24}}};

EmptyArtGeometry::Pose EmptyArtGeometry::decorationPose(const Decoration &decoration, bool shown, bool drifting)
{
    // Hidden decorations keep their place and only shrink, so they grow out of where they rest.
    Pose pose;
    pose.offset = drifting ? decoration.position + decoration.drift : decoration.position;
    pose.angle = decoration.baseAngle + (drifting ? 10 : 0);
    pose.scale = shown ? 1 : 0.2;
    pose.opacity = shown ? 1 : 0;
    return pose;
}

EmptyArtGeometry::Pose EmptyArtGeometry::backCardPose(bool shown)
{
    Pose pose;
    if (shown) {
        pose.offset = {14, -6};
        pose.angle = 12;
    }
    return pose;
}

EmptyArtGeometry::Pose EmptyArtGeometry::frontCardPose(bool shown)
{
    // The front card sits left of centre even at rest, so the back card peeks out once fanned.
    Pose pose;
    pose.offset = {-6, 0};
    pose.angle = shown ? -6 : 0;
    return pose;
}

EmptyArtGeometry::EmptyArtGeometry(QObject *parent)
    : QObject(parent)
{}

QVariantList EmptyArtGeometry::checkPathList() const
{
    QVariantList points;
    for (const QPointF &point : checkPath)
        points.append(point);
    return points;
}

QVariantMap EmptyArtGeometry::decoration(int index, bool shown, bool drifting) const
{
    if (index < 0 || index >= decorationCount())
        return {};
    const Decoration &decoration = decorations[std::size_t(index)];
    QVariantMap map = poseMap(decorationPose(decoration, shown, drifting));
    map.insert(QStringLiteral("shape"), QVariant::fromValue(decoration.shape));
    // Views tell the shapes apart by name: QML reads no enum value that starts in lower case.
    map.insert(QStringLiteral("shapeName"),
               QString::fromLatin1(QMetaEnum::fromType<Shape>().valueToKey(int(decoration.shape))));
    map.insert(QStringLiteral("size"), decoration.size);
    return map;
}

QVariantMap EmptyArtGeometry::backCard(bool shown) const
{
    return poseMap(backCardPose(shown));
}

QVariantMap EmptyArtGeometry::frontCard(bool shown) const
{
    return poseMap(frontCardPose(shown));
}

} // namespace quillmoss
