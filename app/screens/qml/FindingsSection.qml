import QtQuick
import Corvanel
import Corvanel.Screens

// Findings: severity chips with counts (a filter), then at most 300 findings.
Column {
    id: section
    objectName: "findingsSection"
    spacing: 12

    Typo {
        width: parent.width  // a column does not move its children to the start edge in RTL
        role: "titleMedium"
        font.weight: Font.Bold
        text: qsTr("Findings")
    }

    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: Results.chips
            delegate: FilterChip {
                required property string severity
                required property string label
                required property bool selected
                objectName: "chip-" + severity
                text: label
                dotColor: Theme.severityColor(severity)
                checked: selected
                onClicked: Results.toggleSeverity(severity)
            }
        }
    }

    Repeater {
        objectName: "findingList"
        model: Results.findings
        delegate: Card {
            id: card
            required property string severity
            required property string title
            required property string detail
            objectName: "finding"
            // One item for assistive technology: the title, then the detail.
            Accessible.role: Accessible.StaticText
            Accessible.name: card.title
            Accessible.description: card.detail
            width: section.width
            padding: 14
            Item {
                width: parent.width
                height: texts.height
                Rectangle {
                    id: dot
                    width: 10
                    height: 10
                    radius: 5
                    y: 5
                    anchors.left: parent.left
                    color: Theme.severityColor(card.severity)
                }
                Column {
                    id: texts
                    anchors.left: dot.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    spacing: 2
                    Typo {
                        width: parent.width
                        font.weight: Font.DemiBold
                        text: card.title
                        Accessible.ignored: true
                    }
                    Typo {
                        width: parent.width
                        role: "bodySmall"
                        color: Theme.onSurfaceVariant
                        text: card.detail
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    Typo {
        objectName: "findingsNote"
        visible: text !== ""
        width: parent.width
        role: "bodySmall"
        color: Theme.onSurfaceVariant
        text: Results.findingsNote
    }
}
