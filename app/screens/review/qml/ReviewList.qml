import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// Every flagged vendor in one virtualised list with sortable column headings. Keyboard: arrows and
// Page Up/Down move (Shift extends the selection), Space adds or removes a row, Ctrl+A selects all,
// C / N / O mark the selected vendors Confirmed, Not an issue or Open; Return opens the detail.
Rectangle {
    id: list
    objectName: "reviewList"
    // Decides from the keyboard with the page's note; the page supplies it.
    signal decide(string status)
    signal activated()
    readonly property alias view: listView
    // Column widths: severity, vendor (the rest), kinds, count, status; each at least its heading's.
    readonly property real severityWidth: Math.max(104, severityHeading.needed)
    readonly property real kindsWidth: Math.max(140, width * 0.3, kindsHeading.needed)
    readonly property real countWidth: Math.max(88, countHeading.needed)
    readonly property real statusWidth: Math.max(128, statusHeading.needed)
    readonly property real vendorWidth: Math.max(120, width - severityWidth - kindsWidth - countWidth - statusWidth - 2)
    radius: 10
    color: Theme.surface
    border.width: 1
    border.color: Theme.alpha(Theme.outlineVariant, 0.6)
    clip: true

    component Heading: T.AbstractButton {
        id: heading
        property string key
        objectName: "sort-" + key
        height: 40
        // Reached with Tab; Space or Return sorts (the same key again turns the direction round).
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: true
        hoverEnabled: true
        readonly property bool sorted: Review.sortKey === key
        // The width its label needs beside the sort arrow: columns are never narrower (German headings).
        readonly property real needed: headingLabel.implicitWidth + 48
        Accessible.role: Accessible.ColumnHeader
        Accessible.name: text
        // Said by a screen reader when the heading is sorted by (its description changes with it).
        Accessible.description: sorted ? (Review.descending ? qsTr("Sorted descending") : qsTr("Sorted ascending")) : ""
        Accessible.focusable: true
        Accessible.onPressAction: heading.clicked()
        Keys.onReturnPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) heading.clicked() }
        Keys.onEnterPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) heading.clicked() }
        onClicked: Review.sortBy(key)
        contentItem: Row {
            spacing: 4
            leftPadding: 12
            rightPadding: 12
            Text {
                id: headingLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, heading.width - 48)
                text: heading.text
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            Icon {
                visible: heading.sorted
                anchors.verticalCenter: parent.verticalCenter
                glyph: Review.descending ? "arrow_downward" : "arrow_upward"
                size: 16
                color: Theme.onSurfaceVariant
            }
        }
        background: Rectangle {
            color: heading.hovered ? Theme.alpha(Theme.onSurface, 0.06) : "transparent"
            border.width: heading.visualFocus ? 2 : 0
            border.color: Theme.primary
        }
    }

    Rectangle {
        id: header
        x: 1
        y: 1
        width: parent.width - 2
        height: 40
        color: Theme.surfaceContainerLow
        Accessible.role: Accessible.Row
        Row {
            anchors.fill: parent
            Heading { id: severityHeading; key: "severity"; width: list.severityWidth; text: qsTr("Severity") }
            Heading { key: "vendor"; width: list.vendorWidth; text: qsTr("Vendor") }
            Heading { id: kindsHeading; key: "kinds"; width: list.kindsWidth; text: qsTr("Issue kinds") }
            Heading { id: countHeading; key: "count"; width: list.countWidth; text: qsTr("Issues") }
            Heading { id: statusHeading; key: "status"; width: list.statusWidth; text: qsTr("Status") }
        }
    }

    ListView {
        id: listView
        objectName: "reviewRows"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        x: 1
        width: parent.width - 2
        clip: true
        focus: true
        activeFocusOnTab: true
        model: Review.rows
        currentIndex: Review.currentIndex
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        T.ScrollBar.vertical: ScrollBarThin {}
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Vendors with issues")
        // Keeps the current row in view as the keyboard moves it.
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        Keys.onPressed: function(event) {
            const shift = (event.modifiers & Qt.ShiftModifier) !== 0
            const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
            const page = Math.max(1, Math.floor(height / 44) - 1)
            event.accepted = true
            switch (event.key) {
            case Qt.Key_Down: Review.move(1, shift); break
            case Qt.Key_Up: Review.move(-1, shift); break
            case Qt.Key_PageDown: Review.move(page, shift); break
            case Qt.Key_PageUp: Review.move(-page, shift); break
            case Qt.Key_Home: Review.move(-count, shift); break
            case Qt.Key_End: Review.move(count, shift); break
            case Qt.Key_Space: if (Review.currentIndex >= 0) Review.toggle(Review.currentIndex); else Review.move(0); break
            case Qt.Key_Return:
            case Qt.Key_Enter: if (!event.isAutoRepeat) list.activated(); break
            case Qt.Key_C: if (!ctrl && !event.isAutoRepeat) list.decide("confirmed"); else event.accepted = false; break
            case Qt.Key_N: if (!ctrl && !event.isAutoRepeat) list.decide("not-an-issue"); else event.accepted = false; break
            case Qt.Key_O: if (!ctrl && !event.isAutoRepeat) list.decide("open"); else event.accepted = false; break
            case Qt.Key_A: if (ctrl) Review.selectAll(); else event.accepted = false; break
            // Ctrl+Z is the page's shortcut; the list takes it too when the shortcut does not see it.
            case Qt.Key_Z: if (ctrl && !event.isAutoRepeat) Review.undo(); else event.accepted = false; break
            default: event.accepted = false
            }
        }

        delegate: Rectangle {
            id: row
            required property int index
            required property int tableRow
            required property string severity
            required property string severityText
            required property string vendor
            required property var kinds
            required property int issueCount
            required property string status
            required property string statusText
            required property bool changed
            required property bool selected
            required property bool current
            objectName: "reviewRow"
            width: listView.width
            height: 44
            color: selected ? Theme.secondaryContainer
                            : hover.hovered ? Theme.alpha(Theme.onSurface, 0.04) : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: vendor + ", " + severityText + ", " + kinds.join(", ") + ", " + issueCount + ", " + statusText
                             + (changed ? ", " + qsTr("Changed since review") : "")
            Accessible.selectable: true
            Accessible.selected: selected
            Accessible.focusable: true
            Accessible.focused: current && listView.activeFocus

            HoverHandler { id: hover }
            TapHandler {
                onTapped: function(point) {
                    listView.forceActiveFocus()
                    if (point.modifiers & Qt.ShiftModifier) Review.extend(row.index)
                    else if (point.modifiers & Qt.ControlModifier) Review.toggle(row.index)
                    else Review.select(row.index)
                }
                onDoubleTapped: list.activated()
            }
            Rectangle {
                width: parent.width
                height: 1
                anchors.bottom: parent.bottom
                color: Theme.alpha(Theme.outlineVariant, 0.6)
            }
            Rectangle {  // the current row, for the keyboard
                anchors.fill: parent
                anchors.margins: 1
                color: "transparent"
                border.width: 2
                border.color: Theme.primary
                visible: row.current && listView.activeFocus
            }
            Row {
                anchors.fill: parent
                Item {
                    width: list.severityWidth
                    height: parent.height
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: list.LayoutMirroring.enabled ? parent.width - width - 12 : 12
                        spacing: 8
                        Rectangle {
                            width: 10; height: 10; radius: 5
                            anchors.verticalCenter: parent.verticalCenter
                            color: Theme.severityColor(row.severity)
                        }
                        Text {
                            text: row.severityText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.onSurface
                        }
                    }
                }
                Text {
                    width: list.vendorWidth
                    height: parent.height
                    leftPadding: 12
                    rightPadding: 12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL
                    text: row.vendor
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.onSurface
                }
                Item {
                    width: list.kindsWidth
                    height: parent.height
                    clip: true
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: list.LayoutMirroring.enabled ? parent.width - width - 8 : 8
                        spacing: 4
                        Repeater {
                            model: row.kinds
                            delegate: Rectangle {
                                required property string modelData
                                height: 22
                                radius: 6
                                width: chipText.implicitWidth + 12
                                color: "transparent"
                                border.width: 1
                                border.color: Theme.outlineVariant
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: modelData
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 11
                                    color: Theme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
                Text {
                    width: list.countWidth
                    height: parent.height
                    leftPadding: 12
                    rightPadding: 12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight  // mirrored in RTL
                    text: String(row.issueCount)  // Latin digits, as every count on screen
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.onSurface
                }
                Item {
                    width: list.statusWidth
                    height: parent.height
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        x: list.LayoutMirroring.enabled ? parent.width - width - 8 : 8
                        width: Math.min(statusLabel.implicitWidth + 16, parent.width - 16)
                        height: 24
                        radius: 12
                        color: row.status === "confirmed" ? Theme.alpha(Theme.bad, 0.14)
                             : row.status === "not-an-issue" ? Theme.alpha(Theme.good, 0.16)
                             : row.status === "mixed" ? Theme.alpha(Theme.warn, 0.16) : Theme.surfaceContainerHigh
                        Text {
                            id: statusLabel
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 16)
                            elide: Text.ElideRight
                            text: row.statusText + (row.changed ? " *" : "")
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Theme.onSurface
                        }
                    }
                }
            }
        }
    }
}
