import QtQuick
import QtQuick.Templates as T
import Corvanel

// The outcome of the last run, or an invitation to run one.
Item {
    id: view
    objectName: "resultsView"

    Column {
        objectName: "emptyState"
        visible: !Audit.hasResult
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
        visible: Audit.hasResult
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

            Typo {
                objectName: "summary"
                width: parent.width
                role: "bodyLarge"
                text: Audit.summary
            }

            Flow {
                objectName: "outputButtons"
                width: parent.width
                spacing: 8
                OutlinedButton {
                    objectName: "reportButton"
                    iconName: "print"
                    text: "Printable report"
                    onClicked: Audit.saveReport(view)
                }
                OutlinedButton {
                    objectName: "csvButton"
                    visible: Audit.hasTables
                    iconName: "download"
                    text: "Export CSV"
                    onClicked: Audit.saveCsv(view)
                }
            }

            FindingsSection {
                visible: Audit.hasFindings
                width: parent.width
            }

            IssueTableSection {
                visible: Audit.hasTables
                width: parent.width
            }
        }
    }
}
