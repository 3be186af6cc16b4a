/*
 * Blends the interface colours between a light and a dark set. One fraction, 0 for light and 1 for
 * dark, drives everything: setDark chooses the end to head for, the animation passes its steps to
 * apply, and apply recomputes the whole array and signals once. setInstance must run before
 * create, which hands that same object to QML.
 */
#include "theme.hpp"

#include "shell/color/theme.hpp"

#include <QJSEngine>

namespace corvanel::shell {
namespace {

Theme* g_instance = nullptr;

// Theme animation, as long as the toolkit's usual theme change.
constexpr int kAnimationMs = 200;

} // namespace

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgba(color::lerp(a.rgba(), b.rgba(), t));
}

Theme::Theme(bool dark, QObject* parent)
    : QObject(parent), dark_(dark), fraction_(dark ? 1.0 : 0.0) {
    apply(fraction_);
    animation_.setDuration(kAnimationMs);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
}

void Theme::setInstance(Theme* theme) { g_instance = theme; }

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    // With C++ ownership the QML engine never deletes the object.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void Theme::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    animation_.stop();
    // Starting from the current fraction avoids a jump when the theme is switched back midway: at
    // 0.4 on the way to dark, the colours run from 0.4 down to 0.
    animation_.setStartValue(fraction_);
    animation_.setEndValue(dark ? 1.0 : 0.0);
    animation_.start();
    emit darkChanged();
}

void Theme::finishAnimation() {
    animation_.stop();
    // Stopping leaves the colours at the last step reached, so the end value is applied here.
    apply(dark_ ? 1.0 : 0.0);
}

void Theme::apply(double fraction) {
    fraction_ = fraction;
    static const ThemeColors light = lightColors();
    static const ThemeColors darkSet = darkColors();
    for (size_t i = 0; i < colors_.size(); ++i) colors_[i] = lerpColor(light[i], darkSet[i], fraction);
    emit colorsChanged();
}

QColor Theme::brand() const { return QColor::fromRgba(color::kBrandColor); }

QColor Theme::severityColor(const QString& severity) const {
    if (severity == QLatin1String("high")) return bad();
    if (severity == QLatin1String("medium")) return warn();
    if (severity == QLatin1String("low")) return brand();
    if (severity == QLatin1String("info")) return onSurfaceVariant();
    // An unknown or empty name gives no visible colour, whereas toneColor falls back to onSurface.
    return QColor(Qt::transparent);
}

QColor Theme::toneColor(const QString& tone) const {
    if (tone == QLatin1String("good")) return good();
    if (tone == QLatin1String("warn")) return warn();
    if (tone == QLatin1String("bad")) return bad();
    return onSurface();
}

QColor Theme::alpha(const QColor& color, double opacity) const {
    QColor c = color;
    // Scales the alpha the colour already has: 0.5 at opacity 0.5 gives 0.25.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

} // namespace corvanel::shell
