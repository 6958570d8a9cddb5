#pragma once

#include "ui/foundation/ButtonLook.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class Palette;

// A push button's look for its view: the kind, enabled and hover state, and the optional
// title size, minimum width and progress the caller gave, turned into colours of the palette in
// the appearance and theme drawn now, sizes and padding. Every output signals `changed`.
class ButtonLookPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ButtonLook)
    Q_INTERFACES(QQmlParserStatus)
    // A raw value of QMButtonKind; anything else draws as primary, with a warning.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY changed)
    // Optional: undefined, or a number that is not above 0, is none.
    Q_PROPERTY(QVariant fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    Q_PROPERTY(QVariant minWidth READ minWidth WRITE setMinWidth NOTIFY changed)
    // Optional: undefined, or what is no number, is none.
    Q_PROPERTY(QVariant progress READ progress WRITE setProgress NOTIFY changed)

    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY changed)
    // Clear where there is none.
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor NOTIFY changed)
    Q_PROPERTY(bool glass READ glass NOTIFY changed)
    Q_PROPERTY(QColor glassTint READ glassTint NOTIFY changed)
    Q_PROPERTY(double glassTintOpacity READ glassTintOpacity CONSTANT)
    Q_PROPERTY(double radius READ radius CONSTANT)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY changed)
    Q_PROPERTY(double paddingVertical READ paddingVertical NOTIFY changed)
    Q_PROPERTY(double paddingHorizontal READ paddingHorizontal NOTIFY changed)
    Q_PROPERTY(double contentMinimumWidth READ contentMinimumWidth NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QColor progressColor READ progressColor NOTIFY changed)
    Q_PROPERTY(double titleShrinkScale READ titleShrinkScale CONSTANT)
public:
    // In QML the palette is that of the engine's foundation.
    explicit ButtonLookPresenter(QObject *parent = nullptr);
    // `palette` must outlive it.
    explicit ButtonLookPresenter(Palette &palette, QObject *parent = nullptr);

    QString kind() const { return rawValue(m_kind); }
    void setKind(const QString &kind);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    QVariant fontSize() const { return m_fontSize; }
    void setFontSize(const QVariant &size);
    QVariant minWidth() const { return m_minWidth; }
    void setMinWidth(const QVariant &width);
    QVariant progress() const { return m_progress; }
    void setProgress(const QVariant &progress);

    ButtonLook look() const { return ButtonLook(m_kind, m_enabled, m_hovering); }
    QColor labelColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;
    bool glass() const { return look().glass; }
    QColor glassTint() const;
    double glassTintOpacity() const { return ButtonLook::glassTintOpacity; }
    double radius() const { return ButtonLook::cornerRadius; }
    double titleSize() const;
    double paddingVertical() const { return look().paddingVertical; }
    double paddingHorizontal() const { return look().paddingHorizontal; }
    double contentMinimumWidth() const;
    bool hasProgress() const;
    double progressFraction() const;
    QColor progressColor() const { return color(look().label, ButtonLook::progressOpacity); }
    double titleShrinkScale() const { return ButtonLook::titleShrinkScale; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void use(Palette *palette);
    QColor color(std::optional<PaletteName> name, double opacity) const;

    QPointer<Palette> m_palette;
    QMButtonKind m_kind = QMButtonKind::primary;
    bool m_enabled = true;
    bool m_hovering = false;
    QVariant m_fontSize;
    QVariant m_minWidth;
    QVariant m_progress;
};

} // namespace quillmoss
