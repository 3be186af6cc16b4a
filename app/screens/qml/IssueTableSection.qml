import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// The shown issue table: its title (or a table drop-down), the search box, at most 200 rows.
Column {
    id: section
    objectName: "issueTableSection"
    spacing: 12
    // Each column as wide as its widest text (at most 280); the last one, the details, also takes what
    // the others leave of the pane, so a wide window shows more of each row instead of empty space.
    readonly property var widths: {
        const measured = Results.columnWidths
        const w = []
        let others = 0
        for (let i = 0; i < measured.length; ++i) {
            w.push(measured[i])
            if (i < measured.length - 1) others += measured[i]
        }
        if (w.length > 0) w[w.length - 1] = Math.max(w[w.length - 1], width - 2 - others)
        return w
    }
    readonly property real tableWidth: {
        let w = 0
        for (let i = 0; i < widths.length; ++i) w += widths[i]
        return Math.max(w, width - 2)
    }

    Typo {
        objectName: "tableTitle"
        visible: Results.tableChoices.length === 1
        width: parent.width  // a column does not move its children to the start edge in RTL
        role: "titleMedium"
        font.weight: Font.Bold
        text: Results.tableTitle
    }
    DropDown {
        objectName: "tableChoice"
        visible: Results.tableChoices.length > 1
        anchors.left: parent.left  // the start edge, mirrored in RTL
        width: Math.min(parent.width, 360)
        label: ""
        model: Results.tableChoices
        currentIndex: Results.tableIndex
        Accessible.name: Results.tableTitle
        onActivated: function(index) {
            Results.selectTable(index)
            currentIndex = Qt.binding(function() { return Results.tableIndex })
        }
    }

    // Created anew, empty, whenever the shown table changes.
    Loader {
        id: search
        property string key: Results.searchKey
        anchors.left: parent.left  // the start edge, mirrored in RTL
        width: Math.min(parent.width, 320)
        sourceComponent: searchBox
        onKeyChanged: { active = false; active = true }
    }
    Component {
        id: searchBox
        SearchField {
            id: field
            objectName: "searchBox"
            placeholderText: qsTr("Search rows")
            onTextChanged: {
                if (Results.searchDelay > 0) pause.restart()
                else Results.setSearchQuery(text)
            }
            Keys.onReturnPressed: function(event) { pause.stop(); Results.setSearchQuery(text); event.accepted = false }
            Timer {
                id: pause
                interval: Results.searchDelay
                onTriggered: Results.setSearchQuery(field.text)
            }
        }
    }

    Rectangle {
        width: parent.width
        height: table.height + 2
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.alpha(Theme.outlineVariant, 0.6)
        clip: true

        Flickable {
            id: table
            objectName: "issueTable"
            x: 1
            y: 1
            width: parent.width - 2
            height: rowsColumn.height
            contentWidth: section.tableWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            T.ScrollBar.horizontal: ScrollBarThin {}
            // Mirrored layouts begin at the right edge of a table wider than the pane.
            onContentWidthChanged: if (LayoutMirroring.enabled) contentX = Math.max(0, contentWidth - width)

            Column {
                id: rowsColumn
                width: section.tableWidth
                Rectangle {
                    width: parent.width
                    height: 36
                    color: Theme.surfaceContainerLow
                    // Plain Texts are not in Qt 6.4's accessibility tree: headings and cells say what
                    // they are, so a screen reader reads the table row by row.
                    Accessible.role: Accessible.Row
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: Results.columnTitles
                            delegate: Text {
                                required property int index
                                required property string modelData
                                objectName: "columnHeading"
                                Accessible.role: Accessible.ColumnHeader
                                Accessible.name: modelData
                                width: section.widths[index] || 120
                                height: 36
                                leftPadding: 12
                                rightPadding: 12
                                verticalAlignment: Text.AlignVCenter
                                text: modelData
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL
                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.Bold
                                color: Theme.onSurface
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "noMatchingRows"
                    visible: Results.rows.count === 0 && Results.columnTitles.length > 0
                    width: rowsColumn.width
                    height: 52
                    color: "transparent"
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.alpha(Theme.outlineVariant, 0.6)
                    }
                    Typo {
                        objectName: "noMatchingRowsText"
                        // Over the part in view of a table wider than the pane, in either direction.
                        x: table.contentX
                        width: table.width
                        height: parent.height
                        leftPadding: 12
                        rightPadding: 12
                        verticalAlignment: Text.AlignVCenter
                        role: "bodyMedium"
                        color: Theme.onSurfaceVariant
                        elide: Text.ElideRight
                        text: qsTr("No matching rows")
                    }
                }
                Repeater {
                    objectName: "tableRows"
                    model: Results.rows
                    delegate: Rectangle {
                        id: row
                        required property var cells
                        required property string severity
                        objectName: "tableRow"
                        Accessible.role: Accessible.Row
                        width: rowsColumn.width
                        height: Math.min(52, Math.max(32, cellsRow.height + 12))
                        color: severity !== "" ? Theme.alpha(Theme.severityColor(severity), 0.08) : "transparent"
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.alpha(Theme.outlineVariant, 0.6)
                        }
                        Row {
                            id: cellsRow
                            // As wide as the heading row, so mirrored cells start at the same edge.
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            // One cell per column, its text bound to the row's cells: a row whose cells
                            // change (a search typed) keeps its cell items instead of building new ones.
                            Repeater {
                                model: Results.columnTitles.length
                                delegate: Text {
                                    required property int index
                                    readonly property string modelData: index < row.cells.length ? row.cells[index] : ""
                                    objectName: "tableCell"
                                    Accessible.role: Accessible.Cell
                                    Accessible.name: modelData
                                    width: section.widths[index] || 120
                                    leftPadding: 12
                                    rightPadding: 12
                                    text: modelData
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL
                font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    color: Theme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Typo {
        objectName: "rowsNote"
        visible: text !== ""
        width: parent.width
        role: "bodySmall"
        color: Theme.onSurfaceVariant
        text: Results.rowsNote
    }
}
