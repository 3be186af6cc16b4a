// The active theme as QML sees it: the Material 3 colour roles the components use, the ThemePalette
// (good, warn, bad) and the brand colour. Switching between light and dark animates every colour
// linearly, channel by channel, over the theme animation.
#pragma once
#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <array>

namespace corvanel::shell {

// Every colour the screens use, in one fixed order.
enum class Role {
    primary, onPrimary, primaryContainer, onPrimaryContainer,
    secondaryContainer, onSecondaryContainer,
    surface, onSurface, onSurfaceVariant,
    surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest,
    outline, outlineVariant, error, inverseSurface, inverseOnSurface, inversePrimary,
    background, good, warn, bad,
    count
};

using ThemeColors = std::array<QColor, static_cast<size_t>(Role::count)>;

// The light and dark colours: the generated scheme with the application's overrides.
ThemeColors lightColors();
ThemeColors darkColors();
// Linear interpolation, channel by channel.
QColor lerpColor(const QColor& a, const QColor& b, double t);

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor good READ good NOTIFY colorsChanged)
    Q_PROPERTY(QColor warn READ warn NOTIFY colorsChanged)
    Q_PROPERTY(QColor bad READ bad NOTIFY colorsChanged)

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor updateColor READ updateColor CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Theme(bool dark, QObject* parent = nullptr);

    static void setInstance(Theme* theme);
    static Theme* create(QQmlEngine*, QJSEngine*);

    QColor primary() const { return color(Role::primary); }
    QColor onPrimary() const { return color(Role::onPrimary); }
    QColor primaryContainer() const { return color(Role::primaryContainer); }
    QColor onPrimaryContainer() const { return color(Role::onPrimaryContainer); }
    QColor secondaryContainer() const { return color(Role::secondaryContainer); }
    QColor onSecondaryContainer() const { return color(Role::onSecondaryContainer); }
    QColor surface() const { return color(Role::surface); }
    QColor onSurface() const { return color(Role::onSurface); }
    QColor onSurfaceVariant() const { return color(Role::onSurfaceVariant); }
    QColor surfaceContainerLow() const { return color(Role::surfaceContainerLow); }
    QColor surfaceContainer() const { return color(Role::surfaceContainer); }
    QColor surfaceContainerHigh() const { return color(Role::surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return color(Role::surfaceContainerHighest); }
    QColor outline() const { return color(Role::outline); }
    QColor outlineVariant() const { return color(Role::outlineVariant); }
    QColor error() const { return color(Role::error); }
    QColor inverseSurface() const { return color(Role::inverseSurface); }
    QColor inverseOnSurface() const { return color(Role::inverseOnSurface); }
    QColor inversePrimary() const { return color(Role::inversePrimary); }
    QColor background() const { return color(Role::background); }
    QColor good() const { return color(Role::good); }
    QColor warn() const { return color(Role::warn); }
    QColor bad() const { return color(Role::bad); }
    QColor color(Role r) const { return colors_[static_cast<size_t>(r)]; }

    bool dark() const { return dark_; }
    // Starts the animation towards the other theme (no-op when already there).
    void setDark(bool dark);
    // Jumps to the end of a running animation (the first frame shows the final colours).
    void finishAnimation();
    QColor brand() const;
    QColor updateColor() const { return QColor(0xFF, 0x98, 0x00); }
    QString fontFamily() const { return QStringLiteral("Public Sans"); }
    // The colour of a severity or tone name as the results use it ("" for none).
    Q_INVOKABLE QColor severityColor(const QString& severity) const;
    Q_INVOKABLE QColor toneColor(const QString& tone) const;
    Q_INVOKABLE QColor alpha(const QColor& color, double opacity) const;
    // How far the colours are from light (0) to dark (1).
    double fraction() const { return fraction_; }

signals:
    void colorsChanged();
    void darkChanged();

private:
    void apply(double fraction);

    bool dark_;
    double fraction_;
    ThemeColors colors_;
    QVariantAnimation animation_;
};

} // namespace corvanel::shell
