#include "ui/foundation/ButtonLook.h"
#include "FoundationHarness.h"
#include "ui/foundation/ButtonLookPresenter.h"
#include "ui/foundation/Palette.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoss;

namespace {

using P = PaletteName;
constexpr std::optional<PaletteName> none;

std::string describe(const ButtonLook &look)
{
    const auto name = [](std::optional<PaletteName> n) { return n ? rawValue(*n).toStdString() : "none"; };
    return "label " + name(look.label) + ", fill " + name(look.fill) + " at " + std::to_string(look.fillOpacity)
           + ", outline " + name(look.outline) + " at " + std::to_string(look.outlineOpacity) + ", glass "
           + (look.glass ? "on" : "off") + " tint " + name(look.glassTint) + ", title " + std::to_string(look.titleSize)
           + ", padding " + std::to_string(look.paddingVertical) + " / " + std::to_string(look.paddingHorizontal);
}

ButtonLook make(P label, std::optional<P> fill, double fillOpacity, std::optional<P> outline, double outlineOpacity,
                bool glass, std::optional<P> tint, double title, double vertical, double horizontal)
{
    ButtonLook look(QMButtonKind::primary, true, false);
    look.label = label;
    look.fill = fill;
    look.fillOpacity = fillOpacity;
    look.outline = outline;
    look.outlineOpacity = outlineOpacity;
    look.glass = glass;
    look.glassTint = tint;
    look.titleSize = title;
    look.paddingVertical = vertical;
    look.paddingHorizontal = horizontal;
    return look;
}

// `top` at its opacity times `opacity` over the opaque `below`, as the renderer blends.
SrgbColor over(const SrgbColor &top, double opacity, const SrgbColor &below)
{
    const double a = top.alpha * opacity;
    return {top.red * a + below.red * (1 - a), top.green * a + below.green * (1 - a),
            top.blue * a + below.blue * (1 - a), 1};
}

double luminance(const SrgbColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double contrast(const SrgbColor &a, const SrgbColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(ButtonLook, EveryKindEnabledAndUnderThePointer)
{
    const struct {
        QMButtonKind kind;
        ButtonLook rest;
        ButtonLook hovered;
    } cases[] = {
        {QMButtonKind::primary, make(P::canvas, none, 1, none, 1, true, P::inkSoft, 13.5, 13, 20),
         make(P::canvas, none, 1, none, 1, true, P::inkSoft, 13.5, 13, 20)},
        {QMButtonKind::secondary, make(P::ink, P::surface, 1, P::hairline, 1, false, none, 13.5, 13, 20),
         make(P::ink, P::control, 1, P::hairline, 1, false, none, 13.5, 13, 20)},
        {QMButtonKind::ghost, make(P::accent, none, 1, none, 1, false, none, 13, 2, 0),
         make(P::ink, none, 1, none, 1, false, none, 13, 2, 0)},
        {QMButtonKind::reverse, make(P::canvas, none, 1, none, 1, true, P::ink, 13.5, 13, 20),
         make(P::canvas, none, 1, none, 1, true, P::ink, 13.5, 13, 20)},
        {QMButtonKind::compact, make(P::ink, P::surface, 1, P::hairline, 1, false, none, 12.5, 6, 12),
         make(P::ink, P::control, 1, P::hairline, 1, false, none, 12.5, 6, 12)},
        {QMButtonKind::glassPrimary, make(P::canvas, none, 1, none, 1, true, P::inkSoft, 13.5, 13, 20),
         make(P::canvas, none, 1, none, 1, true, P::inkSoft, 13.5, 13, 20)},
        {QMButtonKind::glassAccent, make(P::ink, none, 1, P::accent, 0.6, true, none, 13.5, 13, 20),
         make(P::ink, none, 1, P::accent, 0.9, true, none, 13.5, 13, 20)},
        {QMButtonKind::glassCaution, make(P::onAlert, P::alert, 0.95, none, 1, true, P::alert, 13.5, 13, 20),
         make(P::onAlert, P::alert, 1, none, 1, true, P::alert, 13.5, 13, 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        const ButtonLook rest(c.kind, true, false);
        const ButtonLook hovered(c.kind, true, true);
        EXPECT_EQ(rest, c.rest) << describe(rest);
        EXPECT_EQ(hovered, c.hovered) << describe(hovered);

        // Disabled, every kind is secondary ink on a faint control fill without glass, with or
        // without the pointer; only the outline keeps its rules and its size and padding stay.
        for (const bool pointer : {false, true}) {
            SCOPED_TRACE(pointer ? "disabled under the pointer" : "disabled");
            ButtonLook expected = pointer ? c.hovered : c.rest;
            expected.label = P::inkSecondary;
            expected.fill = P::control;
            expected.fillOpacity = 0.5;
            expected.glass = false;
            expected.glassTint.reset();
            const ButtonLook disabled(c.kind, false, pointer);
            EXPECT_EQ(disabled, expected) << describe(disabled);
        }
    }
}

TEST(ButtonLook, EveryLabelReadsOnItsFaceInEitherAppearanceAndEveryTheme)
{
    for (const AppTheme theme : allCases<AppTheme>()) {
        for (const bool dark : {false, true}) {
            for (const QMButtonKind kind : allCases<QMButtonKind>()) {
                for (const bool hovering : {false, true}) {
                    SCOPED_TRACE(rawValue(theme).toStdString() + (dark ? " dark " : " light ")
                                 + rawValue(kind).toStdString() + (hovering ? " hovered" : ""));
                    const ButtonLook look(kind, true, hovering);
                    SrgbColor face = paletteColor(P::canvas, dark, theme);
                    if (look.glass && look.glassTint)
                        face = over(paletteColor(*look.glassTint, dark, theme), ButtonLook::glassTintOpacity, face);
                    if (look.glass)
                        face = over(paletteColor(P::surface, dark, theme), Palette::materialOpacity, face);
                    if (look.fill)
                        face = over(paletteColor(*look.fill, dark, theme), look.fillOpacity, face);
                    EXPECT_GE(contrast(paletteColor(look.label, dark, theme), face), 4.5);
                }
            }
        }
    }
}

TEST(ButtonLook, MinimumWidthAndProgress)
{
    EXPECT_EQ(ButtonLook::contentMinimumWidth(120), 80);
    EXPECT_EQ(ButtonLook::contentMinimumWidth(std::nullopt), 0);
    EXPECT_EQ(ButtonLook::contentMinimumWidth(20), 0);
    const struct {
        double progress;
        double fraction;
    } cases[] = {{-0.2, 0}, {0, 0}, {0.3, 0.3}, {1, 1}, {1.5, 1}, {NAN, 0}, {INFINITY, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(ButtonLook::progressFraction(c.progress), c.fraction) << c.progress;
}

TEST(ButtonLookPresenter, ColoursOfThePaletteDrawnNowAndWhatTheCallerGave)
{
    test::FoundationHarness harness;
    ButtonLookPresenter look(harness.foundation.palette());
    QSignalSpy changed(&look, &ButtonLookPresenter::changed);
    look.setKind(QStringLiteral("ghost"));
    look.setEnabled(false);
    EXPECT_EQ(look.labelColor(), paletteColor(P::inkSecondary, false, {}).toQColor());
    QColor faint = paletteColor(P::control, false, {}).toQColor();
    faint.setAlphaF(0.5);
    EXPECT_EQ(look.fillColor(), faint);
    EXPECT_EQ(look.outlineColor().alpha(), 0);
    EXPECT_FALSE(look.glass());
    EXPECT_EQ(look.titleSize(), 13);
    EXPECT_GE(changed.size(), 2);

    // The appearance and the theme recolour it.
    const qsizetype before = changed.size();
    harness.foundation.appearance().apply(Appearance::dark);
    EXPECT_GT(changed.size(), before);
    EXPECT_EQ(look.labelColor(), paletteColor(P::inkSecondary, true, {}).toQColor());
    look.setEnabled(true);
    look.setKind(QStringLiteral("secondary"));
    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("green"));
    EXPECT_EQ(look.fillColor(), paletteColor(P::surface, true, AppTheme::green).toQColor());

    // What the caller gave: a title size, a minimum width, a progress; none when not a number.
    look.setFontSize(20);
    EXPECT_EQ(look.titleSize(), 20);
    look.setFontSize(QVariant());
    EXPECT_EQ(look.titleSize(), 13.5);
    look.setMinWidth(120);
    EXPECT_EQ(look.contentMinimumWidth(), 80);
    EXPECT_FALSE(look.hasProgress());
    look.setProgress(-0.2);
    EXPECT_TRUE(look.hasProgress());
    EXPECT_EQ(look.progressFraction(), 0);
    look.setProgress(QStringLiteral("half"));
    EXPECT_FALSE(look.hasProgress());

    // A kind that is none of the eight draws as primary.
    look.setKind(QStringLiteral("Primary"));
    EXPECT_EQ(look.kind(), QStringLiteral("primary"));
}
