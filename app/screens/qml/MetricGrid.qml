import QtQuick
import Corvanel
import Corvanel.Screens

// The headline metrics: 4 a row above 700 pixels (3 when the count is not a multiple of 4), else 2.
Flow {
    id: grid
    readonly property int columns: Results.metricColumns(width, Results.metrics.count)
    readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
    spacing: 8
    Repeater {
        model: Results.metrics
        delegate: Card {
            id: card
            required property string label
            required property string value
            required property string tone
            objectName: "metric"
            // One item for assistive technology, "Vendors: 6", instead of a label with no value.
            Accessible.role: Accessible.StaticText
            Accessible.name: card.label + ": " + card.value
            width: grid.cardWidth
            padding: 14
            Column {
                width: parent.width
                spacing: 4
                Typo {
                    width: parent.width
                    role: "labelMedium"
                    color: Theme.onSurfaceVariant
                    text: card.label
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    height: 36
                    text: card.value
                    font.family: Theme.fontFamily
                    font.pixelSize: 30
                    font.weight: Font.Bold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.toneColor(card.tone)
                    Accessible.ignored: true
                }
            }
        }
    }
}
