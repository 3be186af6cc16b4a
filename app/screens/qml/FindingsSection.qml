import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// Findings: severity chips with counts (a filter), then at most 300 findings; more than 20 are
// grouped under collapsed headings with their counts.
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
        // A finding's card, or (when there are many) a group's heading that opens and closes it.
        delegate: Item {
            id: entry
            required property string severity
            required property string title
            required property string detail
            required property string groupKey
            required property int groupCount
            required property string groupCountText
            required property bool expanded
            readonly property bool heading: groupCount > 0
            width: section.width
            height: heading ? groupButton.height : card.height

            T.Button {
                id: groupButton
                objectName: "findingGroup-" + entry.groupKey
                visible: entry.heading
                width: parent.width
                implicitHeight: 52
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                readonly property string countText: entry.groupCountText
                Accessible.role: Accessible.Button
                // A finding's own entry hides this button: it stays out of the accessibility tree.
                Accessible.ignored: !entry.heading
                Accessible.name: entry.heading ? entry.title + ", " + countText : ""
                // Qt 6.4 has no expanded state: an open group reads as a pressed toggle button.
                Accessible.checkable: true
                Accessible.checked: entry.expanded
                Accessible.onPressAction: groupButton.clicked()
                Keys.onReturnPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) groupButton.clicked() }
                Keys.onEnterPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) groupButton.clicked() }
                onClicked: Results.toggleFindingGroup(entry.groupKey)
                background: Rectangle {
                    radius: 14
                    color: Theme.surfaceContainerLow
                    border.width: groupButton.visualFocus ? 2 : 1
                    border.color: groupButton.visualFocus ? Theme.primary : Theme.alpha(Theme.outlineVariant, 0.6)
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.onSurface
                        opacity: groupButton.pressed ? 0.1 : groupButton.hovered ? 0.05 : 0
                    }
                }
                contentItem: Item {
                    Rectangle {
                        id: groupDot
                        width: 10
                        height: 10
                        radius: 5
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.severityColor(entry.severity)
                    }
                    Text {
                        anchors.left: groupDot.right
                        anchors.leftMargin: 12
                        anchors.right: badge.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.title
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.onSurface
                    }
                    Rectangle {
                        id: badge
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: countLabel.implicitWidth + 16
                        height: 24
                        radius: 12
                        color: Theme.secondaryContainer
                        Text {
                            id: countLabel
                            anchors.centerIn: parent
                            text: groupButton.countText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: Theme.onSecondaryContainer
                        }
                    }
                    Icon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: entry.expanded ? "expand_less" : "expand_more"
                        color: Theme.onSurfaceVariant
                    }
                }
            }

            Card {
                id: card
                objectName: "finding"
                readonly property string title: entry.title
                readonly property string detail: entry.detail
                visible: !entry.heading
                // One item for assistive technology: the title, then the detail.
                Accessible.role: Accessible.StaticText
                Accessible.name: entry.title
                Accessible.description: entry.detail
                // The findings of an opened group sit indented under its heading.
                x: entry.groupKey !== "" && !LayoutMirroring.enabled ? 24 : 0
                width: entry.groupKey !== "" ? section.width - 24 : section.width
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
                        color: Theme.severityColor(entry.severity)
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
                            text: entry.title
                            Accessible.ignored: true
                        }
                        Typo {
                            width: parent.width
                            role: "bodySmall"
                            color: Theme.onSurfaceVariant
                            text: entry.detail
                            Accessible.ignored: true
                        }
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
