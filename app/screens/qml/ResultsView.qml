import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// The outcome of the last run, or an invitation to run one.
Item {
    id: view
    objectName: "resultsView"

    Column {
        objectName: "emptyState"
        visible: !Results.hasResult
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "storefront"
            size: 64
            color: Theme.onSurfaceVariant
        }
        Typo {
            width: parent.width
            role: "titleLarge"
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Your results will appear here")
        }
        Typo {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: Theme.onSurfaceVariant
            text: qsTr("Add your file, check the options and run.\nTry \"Sample\" to see how it works.")
        }
    }

    Flickable {
        id: flick
        objectName: "resultsScroll"
        visible: Results.hasResult
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.height + 48
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarThin {}
        FocusScroller { flickable: flick }

        Column {
            id: content
            anchors.left: parent.left
            anchors.leftMargin: 24
            y: 24
            width: flick.width - 48
            spacing: 20

            MetricGrid {
                objectName: "metricGrid"
                width: parent.width
            }

            ReviewLine {
                width: parent.width
                onOpenReview: Reviews.openPage()
            }

            Typo {
                objectName: "summary"
                width: parent.width
                role: "bodyLarge"
                text: Results.summary
            }

            Flow {
                objectName: "outputButtons"
                width: parent.width
                spacing: 8
                OutlinedButton {
                    objectName: "reportButton"
                    iconName: "print"
                    text: qsTr("Printable report")
                    onClicked: SaveFlow.saveReport(view)
                }
                OutlinedButton {
                    objectName: "csvButton"
                    visible: Results.hasTables
                    iconName: "download"
                    text: qsTr("Export CSV")
                    onClicked: SaveFlow.saveCsv(view)
                }
            }

            FindingsSection {
                visible: Results.hasFindings
                width: parent.width
            }

            IssueTableSection {
                visible: Results.hasTables
                width: parent.width
            }
        }
    }
}
