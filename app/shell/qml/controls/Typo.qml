import QtQuick
import Corvanel

// Text in the application font with the Material 3 type scale by role name.
Text {
    property string role: "bodyMedium"
    readonly property var typeScale: ({
        "headlineSmall": [24, 32, Font.Normal], "titleLarge": [22, 28, Font.Normal],
        "titleMedium": [16, 24, Font.Medium], "titleSmall": [14, 20, Font.Medium],
        "bodyLarge": [16, 24, Font.Normal], "bodyMedium": [14, 20, Font.Normal],
        "bodySmall": [12, 16, Font.Normal], "labelLarge": [14, 20, Font.Medium],
        "labelMedium": [12, 16, Font.Medium], "labelSmall": [11, 16, Font.Medium]
    })
    font.family: Theme.fontFamily
    font.pixelSize: typeScale[role][0]
    font.weight: typeScale[role][2]
    lineHeight: typeScale[role][1]
    lineHeightMode: Text.FixedHeight
    color: Theme.onSurface
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Mirrored layouts start text at the right edge as well.
    horizontalAlignment: Text.AlignLeft
}
